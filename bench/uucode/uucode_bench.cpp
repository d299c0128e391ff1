// One uuencode or uudecode for bench/uucode/run.sh:
//     uucode_bench encode INPUT NAME OUTPUT     uucode_bench decode INPUT (into the current directory)
#include "calbrin/uucode/uucode.h"
#include "common/report.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    SetMessageHandler([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    if (argc == 5 && std::strcmp(argv[1], "encode") == 0)
        return UuencodeFile(argv[2], argv[3], argv[4]) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "decode") == 0)
        return UudecodeFile(argv[2]) == 1 ? 0 : 1;
    return 2;
}
