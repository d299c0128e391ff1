// Fuzzes the .Z decoder on arbitrary bytes (no crash, no overrun, bounded output) and checks that
// compressing the same bytes, with the small hash table their size picks, decodes back to them.
#include "calbrin/lzw/lzw.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void DecodeAnything(const std::uint8_t* pData, std::size_t nSize, lzw::CLzwTables& tables)
{
    lzw::CLzwSource source(pData, nSize);
    lzw::CLzwHeader header;
    if (lzw::ReadLzwHeader(source, header) != lzw::LZW_OK)
        return;
    lzw::CLzwSink sink;
    lzw::LzwDecompress(source, sink, tables, header);
}

void CheckRoundTrip(const std::uint8_t* pData, std::size_t nSize, lzw::CLzwTables& tables)
{
    std::vector<std::uint8_t> vecCompressed;
    lzw::CLzwSource source(pData, nSize);
    lzw::CLzwSink sink(vecCompressed, nSize * 2 + 64);
    lzw::LzwResult eResult = lzw::LzwCompress(source, sink, tables, lzw::ChooseHashSize(nSize));
    if (eResult != lzw::LZW_OK && eResult != lzw::LZW_NO_SAVINGS)
        std::abort();
    if (nSize == 0)
        return;
    lzw::CLzwTables fresh;
    if (!fresh.Allocate())
        return;
    std::vector<std::uint8_t> vecRestored;
    lzw::CLzwSource packed(vecCompressed.data(), vecCompressed.size());
    lzw::CLzwHeader header;
    if (lzw::ReadLzwHeader(packed, header) != lzw::LZW_OK)
        std::abort();
    lzw::CLzwSink restored(vecRestored, nSize);
    if (lzw::LzwDecompress(packed, restored, fresh, header) != lzw::LZW_OK)
        std::abort();
    if (vecRestored != std::vector<std::uint8_t>(pData, pData + nSize))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    lzw::CLzwTables tables;
    if (!tables.Allocate())
        return 0;
    DecodeAnything(pData, nSize, tables);
    lzw::CLzwTables compressTables;
    if (compressTables.Allocate())
        CheckRoundTrip(pData, nSize, compressTables);
    return 0;
}
