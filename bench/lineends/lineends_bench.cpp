// One line-end conversion of a file into another, for bench/lineends/run.sh:
//     lineends_bench unix2dos|dos2unix INPUT OUTPUT
#include "calbrin/lineends/line_endings.h"
#include "common/report.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    SetMessageHandler([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    LineEndingDirection eDirection = std::strcmp(argv[1], "unix2dos") == 0 ? TO_DOS : TO_UNIX;
    return ConvertLineEndings(eDirection, argv[2], argv[3]) == 1 ? 0 : 1;
}
