// Bench driver for csplit and the pattern engine:
//   vostel_csplit_bench csplit FILE PREFIX DIGITS ARG...   cuts FILE as the dialog would
//   vostel_csplit_bench search PATTERN FILE                prints how many lines match
#include "common/report.h"
#include "vostel/csplit/csplit.h"
#include "vostel/regex/regex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int RunCut(int argc, char** argv)
{
    CCsplitRequest request{argv[2], "", argv[3], std::atoi(argv[4])};
    for (int n = 5; n < argc; ++n)
        request.strArguments += std::string(n > 5 ? " " : "") + argv[n];
    SetMessageHandler([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    return RunCsplit(request) ? 0 : 1;
}

int RunSearch(const char* pszPattern, const char* pszFile)
{
    unsigned char aCode[256] = {};
    const std::string strPattern = std::string(pszPattern) + '\n';
    if (RegexCompile(strPattern.c_str(), aCode, aCode + sizeof aCode, '\n') == nullptr) {
        std::fprintf(stderr, "bad pattern\n");
        return 2;
    }
    std::FILE* pFile = std::fopen(pszFile, "rb");
    if (pFile == nullptr)
        return 2;
    // 1 MiB blocks; the partial line at the end of a block moves to the front of the next
    std::vector<char> block(1 << 20);
    std::size_t nKept = 0;
    long nCount = 0;
    for (;;) {
        const std::size_t nRead = std::fread(block.data() + nKept, 1, block.size() - nKept - 1, pFile);
        const std::size_t nFill = nKept + nRead;
        if (nRead == 0 && nKept > 0)
            block[nFill] = '\n'; // the last line without its line feed
        char* p = block.data();
        char* const pEnd = block.data() + nFill + (nRead == 0 && nKept > 0 ? 1 : 0);
        for (char* pLineEnd; (pLineEnd = static_cast<char*>(std::memchr(p, '\n', pEnd - p))) != nullptr;
             p = pLineEnd + 1) {
            *pLineEnd = '\0';
            nCount += RegexSearch(p, aCode);
        }
        if (nRead == 0)
            break;
        nKept = static_cast<std::size_t>(block.data() + nFill - p);
        if (nKept + 1 >= block.size())
            nKept = 0; // a line longer than the block is not counted
        std::memmove(block.data(), p, nKept);
    }
    std::fclose(pFile);
    std::printf("%ld\n", nCount);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 6 && std::strcmp(argv[1], "csplit") == 0)
        return RunCut(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "search") == 0)
        return RunSearch(argv[2], argv[3]);
    std::fprintf(stderr, "usage: csplit FILE PREFIX DIGITS ARG... | search PATTERN FILE\n");
    return 2;
}
