// Buffered byte streams for the LZW coder (see lzw_io.h).
#include "calbrin/lzw/lzw_io.h"

#include <cstring>

namespace lzw {

// Both classes work through a 64 KiB buffer of their own. The source serves the bytes between
// m_nPos and m_nEnd and refills once the two meet; the sink gathers bytes until its buffer is
// full, then drains it. A failure flag, once set, stays set. The sink's destructor drains nothing,
// so Flush must come after the last write.
CLzwSource::CLzwSource(std::FILE* pFile) : m_pFile(pFile), m_pData(m_aBuffer) {}

// The block is not copied and must outlive the source. With m_pFile null, Refill fails and the
// block's end is the end of input.
CLzwSource::CLzwSource(const std::uint8_t* pData, std::size_t nSize)
    : m_pData(pData), m_nEnd(nSize)
{
}

bool CLzwSource::Refill()
{
    if (m_pFile == nullptr || m_bFailed)
        return false;
    m_nPos = 0;
    m_nEnd = std::fread(m_aBuffer, 1, BUFFER_SIZE, m_pFile);
    // An error that still brought bytes is not flagged here; those bytes are served first.
    if (m_nEnd == 0 && std::ferror(m_pFile))
        m_bFailed = true;
    m_nRead += m_nEnd;
    if (m_readHook)
        m_readHook(m_nRead);
    return m_nEnd > 0;
}

const std::uint8_t* CLzwSource::Peek(std::size_t& nSize)
{
    if (m_nPos == m_nEnd && !Refill()) {
        nSize = 0;
        return nullptr;
    }
    nSize = m_nEnd - m_nPos;
    return m_pData + m_nPos;
}

std::size_t CLzwSource::Read(std::uint8_t* pDest, std::size_t nWanted)
{
    std::size_t nDone = 0;
    while (nDone < nWanted) {
        std::size_t nAvail = 0;
        const std::uint8_t* pAvail = Peek(nAvail);
        if (nAvail == 0)
            break;
        // With 40 bytes buffered and 100 wanted, this takes 40, then 60 after a refill.
        std::size_t nTake = nAvail < nWanted - nDone ? nAvail : nWanted - nDone;
        std::memcpy(pDest + nDone, pAvail, nTake);
        m_nPos += nTake;
        nDone += nTake;
    }
    return nDone;
}

CLzwSink::CLzwSink(std::FILE* pFile) : m_eKind(SINK_FILE), m_pFile(pFile) {}

CLzwSink::CLzwSink(std::vector<std::uint8_t>& vecOut, std::size_t nLimit)
    : m_eKind(SINK_MEMORY), m_pVector(&vecOut), m_nLimit(nLimit)
{
}

CLzwSink::CLzwSink() : m_eKind(SINK_COUNT) {}

void CLzwSink::Drain()
{
    if (!m_bFailed && m_nUsed > 0) {
        if (m_eKind == SINK_FILE) {
            if (std::fwrite(m_aBuffer, 1, m_nUsed, m_pFile) != m_nUsed)
                m_bFailed = true;
        } else if (m_eKind == SINK_MEMORY) {
            // The limit includes what the vector already held, and a block that would pass it is
            // refused whole.
            if (m_pVector->size() + m_nUsed > m_nLimit)
                m_bFailed = true;
            else
                m_pVector->insert(m_pVector->end(), m_aBuffer, m_aBuffer + m_nUsed);
        }
    }
    // Even after a failure the buffer is emptied and counted, so writers always find room.
    m_nTotal += m_nUsed;
    m_nUsed = 0;
}

void CLzwSink::WriteSlow(const std::uint8_t* pData, std::size_t nCount)
{
    while (nCount > 0) {
        if (m_nUsed == BUFFER_SIZE)
            Drain();
        // With 65530 bytes used, a 20-byte write puts in 6, drains, then puts in 14.
        std::size_t nTake = BUFFER_SIZE - m_nUsed < nCount ? BUFFER_SIZE - m_nUsed : nCount;
        std::memcpy(m_aBuffer + m_nUsed, pData, nTake);
        m_nUsed += nTake;
        pData += nTake;
        nCount -= nTake;
    }
}

bool CLzwSink::Flush()
{
    Drain();
    // Errors that stdio's own buffering held back show up here.
    if (!m_bFailed && m_eKind == SINK_FILE && std::fflush(m_pFile) != 0)
        m_bFailed = true;
    return !m_bFailed;
}

} // namespace lzw
