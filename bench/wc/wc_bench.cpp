// Counts each named file the way vostel's wc does and prints "lines words bytes name".
#include "vostel/wc/wc.h"

#include <cinttypes>
#include <cstdio>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        CWcCounts counts;
        struct stat status {};
        if (::stat(argv[i], &status) != 0 || !CountWcText(argv[i], counts)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        std::printf("%" PRId64 " %" PRId64 " %lld %s\n", counts.nLines, counts.nWords,
                    static_cast<long long>(status.st_size), argv[i]);
    }
    return 0;
}
