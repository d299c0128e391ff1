// The .Z decoder: reads codes group by group, walks each code's prefix chain onto a stack that
// lives in the table memory, and stops with "corrupt" rather than growing the stack past it.
#include "calbrin/lzw/lzw.h"

namespace lzw {

namespace {

constexpr std::int32_t CLEAR_CODE = 256;
constexpr std::size_t SUFFIX_BYTES = 65536;
constexpr std::size_t TABLE_BYTES = HASH_SLOTS * sizeof(std::int32_t);
// A push needs four bytes of table memory at its position, as the stack always has.
constexpr std::size_t STACK_BYTES = TABLE_BYTES - SUFFIX_BYTES - 3;

class CLzwDecoder {
public:
    CLzwDecoder(CLzwSource& source, CLzwTables& tables, const CLzwHeader& header);
    LzwResult Run(CLzwSink& sink);

private:
    std::int32_t GetCode();
    bool LoadGroup();
    std::uint8_t* ExpandCode(std::int32_t nCode, std::int32_t nOldCode, std::uint8_t& nFirstByte);

    CLzwSource& m_source;
    std::uint8_t* m_pSuffix;
    std::uint16_t* m_pPrefix;
    std::uint8_t* m_pStackBottom;
    std::uint8_t* m_pStackTop;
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

CLzwDecoder::CLzwDecoder(CLzwSource& source, CLzwTables& tables, const CLzwHeader& header)
    : m_source(source), m_pSuffix(reinterpret_cast<std::uint8_t*>(tables.HashTable())),
      m_pPrefix(tables.CodeTable()), m_nMaxBits(header.nMaxBits), m_bBlockMode(header.bBlockMode),
      m_nMaxMaxCode(1 << header.nMaxBits), m_nNextCode(header.bBlockMode ? 257 : 256)
{
    m_pStackBottom = m_pSuffix + SUFFIX_BYTES;
    m_pStackTop = m_pStackBottom + STACK_BYTES;
    for (int v = 0; v < 256; v++) {
        m_pPrefix[v] = 0;
        m_pSuffix[v] = static_cast<std::uint8_t>(v);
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

std::int32_t CLzwDecoder::GetCode()
{
    if (m_bClearPending || m_nReadOffset >= m_nReadSize || m_nNextCode > m_nMaxCode) {
        if (!LoadGroup())
            return -1;
    }
    const std::uint8_t* p = m_aReadGroup + (m_nReadOffset >> 3);
    std::uint32_t nBits = p[0] | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16);
    std::int32_t nCode =
        static_cast<std::int32_t>((nBits >> (m_nReadOffset & 7)) & ((1u << m_nCodeBits) - 1));
    m_nReadOffset += m_nCodeBits;
    return nCode;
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

LzwResult CLzwDecoder::Run(CLzwSink& sink)
{
    std::int32_t nCode = GetCode();
    if (nCode < 0)
        return LZW_CORRUPT;
    std::int32_t nOldCode = nCode;
    std::uint8_t nFirstByte = static_cast<std::uint8_t>(nCode);
    sink.WriteByte(nFirstByte);
    while ((nCode = GetCode()) >= 0) {
        if (nCode == CLEAR_CODE && m_bBlockMode) {
            m_bClearPending = true;
            m_nNextCode = 256;
            if ((nCode = GetCode()) < 0)
                break;
        }
        std::uint8_t* pString = ExpandCode(nCode, nOldCode, nFirstByte);
        if (pString == nullptr)
            return LZW_CORRUPT;
        sink.Write(pString, static_cast<std::size_t>(m_pStackTop - pString));
        if (m_nNextCode < m_nMaxMaxCode) {
            m_pPrefix[m_nNextCode] = static_cast<std::uint16_t>(nOldCode);
            m_pSuffix[m_nNextCode] = nFirstByte;
            m_nNextCode++;
        }
        nOldCode = nCode;
    }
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
    CLzwDecoder decoder(source, tables, header);
    return decoder.Run(sink);
}

} // namespace lzw
