// Times nothing itself: walks DIR the given number of times with du's core (directories only,
// 1024-byte units, the file system's cluster size) and writes the last report to standard output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/report.h"
#include "vostel/du/du.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: du_bench DIR [REPEAT]\n");
        return 2;
    }
    int nRepeat = argc > 2 ? std::atoi(argv[2]) : 1;
    SetMessageHandler([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    std::string report;
    for (int i = 0; i < nRepeat; ++i) {
        report.clear();
        ReportDiskUsage(argv[1], CDuOptions{},
                        [&report](const std::string& line) { report += line; });
    }
    std::fwrite(report.data(), 1, report.size(), stdout);
    return 0;
}
