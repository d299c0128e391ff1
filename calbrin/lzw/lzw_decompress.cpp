// The .Z decoder: reads codes group by group, walks each code's prefix chain onto a stack that
// lives in the table memory, and stops with "corrupt" rather than growing the stack past it.
// Well-formed streams take a faster road with the same result: each code's string is kept as a
// copy when the code is made, so it is written with one copy instead of a walk.
#include "calbrin/lzw/lzw.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace lzw {

namespace {

constexpr std::int32_t CLEAR_CODE = 256;
constexpr std::size_t SUFFIX_BYTES = 65536;
constexpr std::size_t TABLE_BYTES = HASH_SLOTS * sizeof(std::int32_t);
// A push needs four bytes of table memory at its position, as the stack always has.
constexpr std::size_t STACK_BYTES = TABLE_BYTES - SUFFIX_BYTES - 3;
constexpr std::size_t CODE_COUNT = 1 << MAX_BITS;
constexpr std::uint32_t CACHE_BYTES = 16u << 20;
// The arena starts small and doubles as strings arrive, so a short file costs little memory.
constexpr std::uint32_t CACHE_START_BYTES = 256u << 10;
// Short strings are moved as one block of this size, so the arena has that much to spare.
constexpr std::uint32_t COPY_BLOCK = 16;

// Copies of the strings of the codes defined since the last clear, so that a code is written
// with one copy instead of a walk along its prefixes. Bounded: once the arena is full, newer
// codes have no copy and are walked. Without memory it simply holds nothing. Nothing is cleared
// up front: a code is only looked up once Define or Forget has set its place.
class CStringCache {
public:
    explicit CStringCache(bool bEnabled)
    {
        if (!bEnabled)
            return;
        m_pArena.reset(new (std::nothrow) std::uint8_t[CACHE_START_BYTES + COPY_BLOCK]);
        m_pPlace.reset(new (std::nothrow) CPlace[CODE_COUNT]);
        if (!m_pArena || !m_pPlace) {
            m_pArena.reset();
            return;
        }
        m_nCapacity = CACHE_START_BYTES;
        for (std::uint32_t v = 0; v < 256; v++) {
            m_pArena[v] = static_cast<std::uint8_t>(v);
            m_pPlace[v] = {v, 1};
        }
        Reset();
    }
    void Reset() { m_nUsed = 256; }
    void Forget(std::int32_t nCode)
    {
        if (m_pArena)
            m_pPlace[nCode].nLength = 0;
    }
    // nCode's string is nPrefix's string and nByte.
    void Define(std::int32_t nCode, std::int32_t nPrefix, std::uint8_t nByte)
    {
        if (!m_pArena)
            return;
        const CPlace prefix = m_pPlace[nPrefix];
        std::uint32_t nLength = prefix.nLength;
        if (nLength == 0 || (nLength + 1 > m_nCapacity - m_nUsed && !Grow(nLength + 1))) {
            m_pPlace[nCode].nLength = 0;
            return;
        }
        std::uint8_t* pDest = m_pArena.get() + m_nUsed;
        const std::uint8_t* pSource = m_pArena.get() + prefix.nOffset;
        // The block may run into the destination when the prefix was the last string stored;
        // memmove reads it whole first, and the bytes past nLength are overwritten later.
        if (nLength <= COPY_BLOCK)
            std::memmove(pDest, pSource, COPY_BLOCK);
        else
            std::memcpy(pDest, pSource, nLength);
        pDest[nLength] = nByte;
        m_pPlace[nCode] = {m_nUsed, nLength + 1};
        m_nUsed += nLength + 1;
    }
    const std::uint8_t* Find(std::int32_t nCode, std::size_t& nLength) const
    {
        if (!m_pArena)
            return nullptr;
        const CPlace place = m_pPlace[nCode];
        nLength = place.nLength;
        return nLength == 0 ? nullptr : m_pArena.get() + place.nOffset;
    }

private:
    struct CPlace {
        std::uint32_t nOffset;
        std::uint32_t nLength; // 0: no copy
    };

    // Room for nNeeded more bytes, up to CACHE_BYTES; places are offsets, so they stay valid.
    bool Grow(std::uint32_t nNeeded)
    {
        if (nNeeded > CACHE_BYTES - m_nUsed)
            return false;
        std::uint32_t nCapacity = m_nCapacity;
        while (nCapacity - m_nUsed < nNeeded)
            nCapacity *= 2;
        if (nCapacity > CACHE_BYTES)
            nCapacity = CACHE_BYTES;
        std::unique_ptr<std::uint8_t[]> pArena(
            new (std::nothrow) std::uint8_t[nCapacity + COPY_BLOCK]);
        if (!pArena)
            return false;
        std::memcpy(pArena.get(), m_pArena.get(), m_nUsed);
        m_pArena = std::move(pArena);
        m_nCapacity = nCapacity;
        return true;
    }

    std::unique_ptr<std::uint8_t[]> m_pArena;
    std::unique_ptr<CPlace[]> m_pPlace;
    std::uint32_t m_nCapacity = 0;
    std::uint32_t m_nUsed = 256;
};

// GetCode: a clear or a width change ends the group; an empty read size sends the next GetCode
// to LoadGroup, which is where both take effect.
class CLzwDecoder {
public:
    CLzwDecoder(CLzwSource& source, CLzwTables& tables, const CLzwHeader& header, bool bExactOnly);
    LzwResult Run(CLzwSink& sink);

private:
    std::int32_t GetCode()
    {
        if (m_nReadOffset >= m_nReadSize) [[unlikely]] {
            if (!LoadGroup())
                return -1;
        }
        const std::uint8_t* p = m_aReadGroup + (m_nReadOffset >> 3);
        std::uint32_t nBits = p[0] | (static_cast<std::uint32_t>(p[1]) << 8) |
                              (static_cast<std::uint32_t>(p[2]) << 16);
        std::int32_t nCode = static_cast<std::int32_t>((nBits >> (m_nReadOffset & 7)) &
                                                       ((1u << m_nCodeBits) - 1));
        m_nReadOffset += m_nCodeBits;
        return nCode;
    }
    bool LoadGroup();
    void AdvanceNextCode();
    bool StartClear(std::int32_t& nCode);
    std::uint8_t* ExpandCode(std::int32_t nCode, std::int32_t nOldCode, std::uint8_t& nFirstByte);
    bool RunCached(CLzwSink& sink, std::int32_t& nOldCode, std::uint8_t& nFirstByte,
                   std::int32_t& nPending, bool& bPendingAfterClear, bool& bCorrupt);
    bool RunExact(CLzwSink& sink, std::int32_t nCode, std::int32_t nOldCode,
                  std::uint8_t nFirstByte, bool bAfterClear);

    CLzwSource& m_source;
    std::uint8_t* m_pSuffix;
    std::uint16_t* m_pPrefix;
    std::uint8_t* m_pStackBottom;
    std::uint8_t* m_pStackTop;
    std::unique_ptr<std::uint8_t[]> m_pFirst; // first byte of each code's string
    CStringCache m_cache;
    int m_nMaxBits;
    bool m_bBlockMode;
    std::int32_t m_nMaxMaxCode;
    int m_nCodeBits = 9;
    std::int32_t m_nMaxCode = 511;
    std::int32_t m_nNextCode;
    bool m_bClearPending = false;
    int m_nReadOffset = 0;
    int m_nReadSize = 0;
    // Three spare bytes so a code is always read as three whole bytes.
    std::uint8_t m_aReadGroup[MAX_BITS + 3] = {};
};

// The prefix walk alone needs none of the cached road's memory.
CLzwDecoder::CLzwDecoder(CLzwSource& source, CLzwTables& tables, const CLzwHeader& header,
                         bool bExactOnly)
    : m_source(source), m_pSuffix(reinterpret_cast<std::uint8_t*>(tables.HashTable())),
      m_pPrefix(tables.CodeTable()),
      m_pFirst(bExactOnly ? nullptr : new (std::nothrow) std::uint8_t[CODE_COUNT]()),
      m_cache(!bExactOnly), m_nMaxBits(header.nMaxBits), m_bBlockMode(header.bBlockMode),
      m_nMaxMaxCode(1 << header.nMaxBits), m_nNextCode(header.bBlockMode ? 257 : 256)
{
    m_pStackBottom = m_pSuffix + SUFFIX_BYTES;
    m_pStackTop = m_pStackBottom + STACK_BYTES;
    for (int v = 0; v < 256; v++) {
        m_pPrefix[v] = 0;
        m_pSuffix[v] = static_cast<std::uint8_t>(v);
        if (m_pFirst)
            m_pFirst[v] = static_cast<std::uint8_t>(v);
    }
}

// A new group starts after a clear, when the last one is used up, and when the width grows.
bool CLzwDecoder::LoadGroup()
{
    if (m_nNextCode > m_nMaxCode) {
        m_nCodeBits++;
        m_nMaxCode = m_nCodeBits == m_nMaxBits ? m_nMaxMaxCode : (1 << m_nCodeBits) - 1;
    }
    if (m_bClearPending) {
        m_nCodeBits = 9;
        m_nMaxCode = 511;
        m_bClearPending = false;
    }
    std::size_t nRead = m_source.Read(m_aReadGroup, static_cast<std::size_t>(m_nCodeBits));
    m_nReadOffset = 0;
    m_nReadSize = static_cast<int>(nRead * 8) - (m_nCodeBits - 1);
    // A tail too short for one whole code holds no code.
    return m_nReadSize > 0;
}

void CLzwDecoder::AdvanceNextCode()
{
    if (++m_nNextCode > m_nMaxCode)
        m_nReadSize = 0;
}

// After a clear code: the next code, or false at the end of the data.
bool CLzwDecoder::StartClear(std::int32_t& nCode)
{
    m_bClearPending = true;
    m_nReadSize = 0;
    m_nNextCode = 256;
    m_cache.Reset();
    nCode = GetCode();
    return nCode >= 0;
}

// Spells the code's string onto the stack, last byte deepest, and returns its first byte's
// position; nullptr when the stack would overflow (codes that loop). The stack grows downward
// so the string ends up in order.
std::uint8_t* CLzwDecoder::ExpandCode(std::int32_t nCode, std::int32_t nOldCode,
                                      std::uint8_t& nFirstByte)
{
    std::uint8_t* pSp = m_pStackTop;
    if (nCode >= m_nNextCode) {
        *--pSp = nFirstByte;
        nCode = nOldCode;
    }
    while (nCode >= 256) {
        if (pSp == m_pStackBottom)
            return nullptr;
        *--pSp = m_pSuffix[nCode];
        nCode = m_pPrefix[nCode];
    }
    if (pSp == m_pStackBottom)
        return nullptr;
    nFirstByte = m_pSuffix[nCode];
    *--pSp = nFirstByte;
    return pSp;
}

// The decoder for well-formed streams: every code names an entry made since the last clear (or
// the one being made), so strings come from the cache. The first code that does not returns
// false with it in nPending; RunExact takes over from there with the same tables.
bool CLzwDecoder::RunCached(CLzwSink& sink, std::int32_t& nOldCode, std::uint8_t& nFirstByte,
                            std::int32_t& nPending, bool& bPendingAfterClear, bool& bCorrupt)
{
    bool bAfterClear = false;
    std::int32_t nCode;
    while ((nCode = GetCode()) >= 0) {
        if (nCode == CLEAR_CODE && m_bBlockMode) {
            if (!StartClear(nCode))
                break;
            bAfterClear = true;
        }
        // Right after a clear only a byte is well formed: any other code reaches into the
        // previous table.
        if (nCode > m_nNextCode || (nCode == m_nNextCode && m_nNextCode >= m_nMaxMaxCode) ||
            (bAfterClear && nCode >= 256)) {
            nPending = nCode;
            bPendingAfterClear = bAfterClear;
            return false;
        }
        std::uint8_t nFirst = m_pFirst[nCode == m_nNextCode ? nOldCode : nCode];
        if (m_nNextCode < m_nMaxMaxCode) {
            m_pPrefix[m_nNextCode] = static_cast<std::uint16_t>(nOldCode);
            m_pSuffix[m_nNextCode] = nFirst;
            m_pFirst[m_nNextCode] = m_pFirst[nOldCode];
            // Right after a clear the previous code belongs to the old table.
            if (bAfterClear)
                m_cache.Forget(m_nNextCode);
            else
                m_cache.Define(m_nNextCode, nOldCode, nFirst);
            AdvanceNextCode();
        }
        bAfterClear = false;
        std::size_t nLength = 0;
        const std::uint8_t* pCached = m_cache.Find(nCode, nLength);
        if (pCached != nullptr) {
            sink.WritePadded(pCached, nLength);
        } else {
            std::uint8_t nWalked = nFirst;
            std::uint8_t* pString = ExpandCode(nCode, nOldCode, nWalked);
            if (pString == nullptr) {
                bCorrupt = true;
                return true;
            }
            sink.Write(pString, static_cast<std::size_t>(m_pStackTop - pString));
        }
        nFirstByte = nFirst;
        nOldCode = nCode;
    }
    return true;
}

// The decoder as the format defines it, for any stream: walks every code along its prefixes.
// bAfterClear: nCode is the one read right after a clear, so it is data even if it is 256.
bool CLzwDecoder::RunExact(CLzwSink& sink, std::int32_t nCode, std::int32_t nOldCode,
                           std::uint8_t nFirstByte, bool bAfterClear)
{
    do {
        if (nCode == CLEAR_CODE && m_bBlockMode && !bAfterClear) {
            if (!StartClear(nCode))
                break;
        }
        // Only the code being made may be used before it exists; anything past it was never
        // written by a compressor.
        if (nCode > m_nNextCode)
            return false;
        std::uint8_t* pString = ExpandCode(nCode, nOldCode, nFirstByte);
        if (pString == nullptr)
            return false;
        sink.Write(pString, static_cast<std::size_t>(m_pStackTop - pString));
        if (m_nNextCode < m_nMaxMaxCode) {
            m_pPrefix[m_nNextCode] = static_cast<std::uint16_t>(nOldCode);
            m_pSuffix[m_nNextCode] = nFirstByte;
            AdvanceNextCode();
        }
        nOldCode = nCode;
        bAfterClear = false;
    } while ((nCode = GetCode()) >= 0);
    return true;
}

LzwResult CLzwDecoder::Run(CLzwSink& sink)
{
    std::int32_t nCode = GetCode();
    // The first code has no string before it to extend: it can only be a byte.
    if (nCode < 0 || nCode > 255)
        return LZW_CORRUPT;
    std::int32_t nOldCode = nCode;
    std::uint8_t nFirstByte = static_cast<std::uint8_t>(nCode);
    sink.WriteByte(nFirstByte);
    bool bDone = false;
    bool bCorrupt = false;
    bool bAfterClear = false;
    if (m_pFirst)
        bDone = RunCached(sink, nOldCode, nFirstByte, nCode, bAfterClear, bCorrupt);
    else
        nCode = GetCode();
    if (!bDone && nCode >= 0)
        bCorrupt = !RunExact(sink, nCode, nOldCode, nFirstByte, bAfterClear);
    if (bCorrupt)
        return LZW_CORRUPT;
    bool bWritten = sink.Flush();
    if (m_source.Failed())
        return LZW_READ_ERROR;
    return bWritten ? LZW_OK : LZW_WRITE_ERROR;
}

} // namespace

LzwResult ReadLzwHeader(CLzwSource& source, CLzwHeader& header)
{
    int nMagic1 = source.ReadByte();
    int nMagic2 = source.ReadByte();
    if (nMagic1 != 0x1F || nMagic2 != 0x9D)
        return source.Failed() ? LZW_READ_ERROR : LZW_NOT_COMPRESSED;
    int nFlags = source.ReadByte();
    if (nFlags < 0)
        return source.Failed() ? LZW_READ_ERROR : LZW_CORRUPT;
    header.nMaxBits = nFlags & 0x1F;
    header.bBlockMode = (nFlags & BLOCK_MODE) != 0;
    return header.nMaxBits > MAX_BITS ? LZW_TOO_MANY_BITS : LZW_OK;
}

LzwResult LzwDecompress(CLzwSource& source, CLzwSink& sink, CLzwTables& tables,
                        const CLzwHeader& header)
{
    if (header.nMaxBits > MAX_BITS || header.nMaxBits < 0)
        return LZW_TOO_MANY_BITS;
    CLzwDecoder decoder(source, tables, header, false);
    return decoder.Run(sink);
}

LzwResult LzwDecompressExact(CLzwSource& source, CLzwSink& sink, CLzwTables& tables,
                             const CLzwHeader& header)
{
    if (header.nMaxBits > MAX_BITS || header.nMaxBits < 0)
        return LZW_TOO_MANY_BITS;
    CLzwDecoder decoder(source, tables, header, true);
    return decoder.Run(sink);
}

} // namespace lzw
