// Times nothing itself: splits FILE in the current directory with split's core, by lines or by
// kilobytes, UNITS units per piece, pieces named from "xaa".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/report.h"
#include "vostel/split/split.h"

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[2], "lines") != 0 && std::strcmp(argv[2], "kb") != 0)) {
        std::fprintf(stderr, "usage: split_bench FILE lines|kb UNITS\n");
        return 2;
    }
    SetMessageHandler([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    CSplitOptions options;
    options.strFileName = argv[1];
    options.strExtension = "xaa";
    options.nType = SPLIT_SPLIT;
    options.nUnit = std::strcmp(argv[2], "lines") == 0 ? UNIT_LINES : UNIT_KILOBYTES;
    options.nUnitsPerFile = std::atoi(argv[3]);
    return RunSplit(options) ? 0 : 1;
}
