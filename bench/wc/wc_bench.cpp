// Counts each named file the way vostel's wc does and prints "lines words bytes name".
// With --make PATH EOL it writes the benchmark's 200 MiB text instead (EOL "lf" or "crlf").
#include "vostel/wc/wc.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::size_t TEXT_SIZE = std::size_t{200} << 20;

// Lines of up to 14 words from a fixed vocabulary, separated by one or two blanks or a tab.
std::string MakeBlock(const char* pszEnd)
{
    std::mt19937 random(7);
    std::vector<std::string> words(5000);
    for (std::string& word : words) {
        const int nLength = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < nLength; ++i)
            word += static_cast<char>('a' + random() % 26);
    }
    static const char* const SEPARATORS[] = {" ", "  ", "\t"};
    std::string block;
    for (int nLine = 0; nLine < 20000; ++nLine) {
        const char* pszSeparator = SEPARATORS[random() % 3];
        const int nWords = static_cast<int>(random() % 15);
        for (int i = 0; i < nWords; ++i) {
            if (i > 0)
                block += pszSeparator;
            block += words[random() % words.size()];
        }
        block += pszEnd;
    }
    return block;
}

int MakeText(const char* pszPath, const char* pszEol)
{
    const std::string block = MakeBlock(std::strcmp(pszEol, "crlf") == 0 ? "\r\n" : "\n");
    std::FILE* pFile = std::fopen(pszPath, "wb");
    if (pFile == nullptr)
        return 1;
    for (std::size_t nWritten = 0; nWritten < TEXT_SIZE;) {
        std::size_t nPiece = std::min(block.size(), TEXT_SIZE - nWritten);
        nPiece = block.rfind('\n', nPiece - 1) + 1; // whole lines, so every counter sees the same lines
        std::fwrite(block.data(), 1, nPiece, pFile);
        nWritten += nPiece;
        if (nPiece < block.size())
            break;
    }
    return std::fclose(pFile) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0)
        return MakeText(argv[2], argv[3]);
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
