// Fuzzes the .Z decoder on arbitrary bytes (no crash, no overrun, bounded output, the cached and
// the plain decoder agreeing) and checks that compressing the same bytes, with the small hash
// table their size picks, decodes back to them, and that with the full table the fast dictionary
// writes the bytes of the hash table alone.
#include "calbrin/lzw/lzw.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t OUTPUT_LIMIT = 4u << 20;

// One set of tables for all runs, zero-filled before each use as a fresh allocation is: under the
// sanitizer, allocating them four times a run was most of the fuzzer's time.
lzw::CLzwTables* SharedTables()
{
    static lzw::CLzwTables* pTables = [] {
        auto* pNew = new lzw::CLzwTables;
        if (!pNew->Allocate())
            std::abort();
        return pNew;
    }();
    pTables->Clear();
    return pTables;
}

// Decodes with the cached decoder and with the plain prefix walk; both must agree.
void DecodeAnything(const std::uint8_t* pData, std::size_t nSize)
{
    std::vector<std::uint8_t> aOutputs[2];
    lzw::LzwResult aResults[2];
    for (int nPass = 0; nPass < 2; nPass++) {
        lzw::CLzwTables& tables = *SharedTables();
        lzw::CLzwSource source(pData, nSize);
        lzw::CLzwHeader header;
        if (lzw::ReadLzwHeader(source, header) != lzw::LZW_OK)
            return;
        lzw::CLzwSink sink(aOutputs[nPass], OUTPUT_LIMIT);
        aResults[nPass] = nPass == 0 ? lzw::LzwDecompress(source, sink, tables, header)
                                     : lzw::LzwDecompressExact(source, sink, tables, header);
    }
    if (aResults[0] != aResults[1] || aOutputs[0] != aOutputs[1])
        std::abort();
}

void CheckRoundTrip(const std::uint8_t* pData, std::size_t nSize)
{
    std::vector<std::uint8_t> vecCompressed;
    lzw::CLzwSource source(pData, nSize);
    lzw::CLzwSink sink(vecCompressed, nSize * 2 + 64);
    lzw::LzwResult eResult =
        lzw::LzwCompress(source, sink, *SharedTables(), lzw::ChooseHashSize(nSize));
    if (eResult != lzw::LZW_OK && eResult != lzw::LZW_NO_SAVINGS)
        std::abort();
    if (nSize == 0)
        return;
    lzw::CLzwTables& fresh = *SharedTables();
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

std::vector<std::uint8_t> CompressFull(bool bExact, const std::uint8_t* pData, std::size_t nSize)
{
    std::vector<std::uint8_t> vecOut;
    lzw::CLzwSource source(pData, nSize);
    lzw::CLzwSink sink(vecOut, nSize * 2 + 64);
    if (bExact)
        lzw::LzwCompressExact(source, sink, *SharedTables(), lzw::HASH_SLOTS);
    else
        lzw::LzwCompress(source, sink, *SharedTables(), lzw::HASH_SLOTS);
    return vecOut;
}

void CheckFastCompressor(const std::uint8_t* pData, std::size_t nSize)
{
    if (CompressFull(false, pData, nSize) != CompressFull(true, pData, nSize))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    DecodeAnything(pData, nSize);
    CheckRoundTrip(pData, nSize);
    CheckFastCompressor(pData, nSize);
    return 0;
}
