// Times nothing itself: tail of FILE with LINES lines through tail's core, written to standard
// output, as one start of the program would.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/report.h"
#include "platform/dos_files.h"
#include "vostel/tail/tail.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tail_bench FILE LINES\n");
        return 2;
    }
    SetMessageHandler([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    platform::CFileStatus status;
    if (!platform::GetFileStatus(argv[1], status))
        return 1;
    bool bDone = TailOfFile(argv[1], status.nSize, std::atoi(argv[2]), [](const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    });
    return bDone ? 0 : 1;
}
