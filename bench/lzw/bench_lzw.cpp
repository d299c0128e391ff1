// Bench driver for the .Z coder: makes the inputs (-text or -random N FILE) and compresses (-c)
// or uncompresses (-d) IN into OUT through the same stream code as calbrin, writing the result
// even when it does not save space, so its bytes can be compared with the peer's.
#include "calbrin/lzw/lzw.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct CFile {
    std::FILE* pFile;
    explicit CFile(const char* pszPath, const char* pszMode) : pFile(std::fopen(pszPath, pszMode)) {}
    ~CFile()
    {
        if (pFile != nullptr)
            std::fclose(pFile);
    }
};

// Words of a fixed vocabulary drawn with a skewed distribution, in lines of about 70 characters.
bool MakeText(std::size_t nSize, std::FILE* pOut)
{
    std::mt19937 engine(1);
    std::vector<std::string> vecWords;
    for (int i = 0; i < 20000; i++) {
        std::string strWord;
        int nLength = 1 + static_cast<int>(engine() % 10);
        for (int k = 0; k < nLength; k++)
            strWord += static_cast<char>('a' + engine() % 26);
        vecWords.push_back(strWord);
    }
    std::geometric_distribution<int> pick(0.0015);
    std::string strLine;
    std::size_t nWritten = 0;
    while (nWritten < nSize) {
        strLine += vecWords[static_cast<std::size_t>(pick(engine)) % vecWords.size()];
        strLine += strLine.size() > 70 ? '\n' : ' ';
        if (strLine.back() != '\n')
            continue;
        std::size_t nTake = std::min(strLine.size(), nSize - nWritten);
        if (std::fwrite(strLine.data(), 1, nTake, pOut) != nTake)
            return false;
        nWritten += nTake;
        strLine.clear();
    }
    return true;
}

bool MakeRandom(std::size_t nSize, std::FILE* pOut)
{
    std::mt19937_64 engine(2);
    std::vector<std::uint64_t> vecBlock(8192);
    for (std::size_t nDone = 0; nDone < nSize;) {
        for (auto& n : vecBlock)
            n = engine();
        std::size_t nTake = std::min(vecBlock.size() * 8, nSize - nDone);
        if (std::fwrite(vecBlock.data(), 1, nTake, pOut) != nTake)
            return false;
        nDone += nTake;
    }
    return true;
}

int Code(bool bDecode, std::FILE* pIn, std::FILE* pOut)
{
    lzw::CLzwTables tables;
    if (!tables.Allocate())
        return 2;
    lzw::CLzwSource source(pIn);
    lzw::CLzwSink sink(pOut);
    if (!bDecode) {
        lzw::LzwResult eResult = lzw::LzwCompress(source, sink, tables, lzw::HASH_SLOTS);
        return eResult == lzw::LZW_OK || eResult == lzw::LZW_NO_SAVINGS ? 0 : 1;
    }
    lzw::CLzwHeader header;
    if (lzw::ReadLzwHeader(source, header) != lzw::LZW_OK)
        return 1;
    return lzw::LzwDecompress(source, sink, tables, header) == lzw::LZW_OK ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_lzw -c|-d IN OUT | -text|-random SIZE OUT\n");
        return 2;
    }
    CFile out(argv[3], "wb");
    if (out.pFile == nullptr)
        return 2;
    if (std::strcmp(argv[1], "-text") == 0)
        return MakeText(std::strtoull(argv[2], nullptr, 10), out.pFile) ? 0 : 1;
    if (std::strcmp(argv[1], "-random") == 0)
        return MakeRandom(std::strtoull(argv[2], nullptr, 10), out.pFile) ? 0 : 1;
    CFile in(argv[2], "rb");
    if (in.pFile == nullptr)
        return 2;
    return Code(std::strcmp(argv[1], "-d") == 0, in.pFile, out.pFile);
}
