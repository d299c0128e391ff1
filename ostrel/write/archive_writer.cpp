// The buffered archive writer.
#include "ostrel/write/archive_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t PIECE_SIZE = 512;

// write may take only part of the bytes, so the loop moves on by what was taken. A return of 0
// counts as failure, or the loop could spin without progress.
bool WriteAll(int nFd, const char* pBytes, std::size_t nBytes)
{
    while (nBytes > 0) {
        ssize_t nWritten = write(nFd, pBytes, nBytes);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        pBytes += nWritten;
        nBytes -= static_cast<std::size_t>(nWritten);
    }
    return true;
}

// Reads up to nWanted bytes; fewer only at the end of the input or on an error.
std::size_t ReadSome(int nFd, char* pBytes, std::size_t nWanted)
{
    std::size_t nGot = 0;
    while (nGot < nWanted) {
        ssize_t nRead = read(nFd, pBytes + nGot, nWanted - nGot);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            break;
        nGot += static_cast<std::size_t>(nRead);
    }
    return nGot;
}

} // namespace

// The vector keeps its full size from here on and m_nUsed marks the filled part. There is no
// destructor that writes, so the caller must call Flush before closing the descriptor.
CArchiveWriter::CArchiveWriter(int nFd) : m_vecBuffer(BUFFER_SIZE), m_nFd(nFd)
{
}

bool CArchiveWriter::Flush()
{
    bool bOk = WriteAll(m_nFd, m_vecBuffer.data(), m_nUsed);
    // Emptied even on failure, so a later Flush does not write the same bytes a second time.
    m_nUsed = 0;
    return bOk;
}

bool CArchiveWriter::Append(const char* pBytes, std::size_t nBytes)
{
    while (nBytes > 0) {
        // A full buffer is written only when more bytes arrive, which also keeps nStep above zero.
        if (m_nUsed == m_vecBuffer.size() && !Flush())
            return false;
        std::size_t nStep = std::min(nBytes, m_vecBuffer.size() - m_nUsed);
        std::memcpy(m_vecBuffer.data() + m_nUsed, pBytes, nStep);
        m_nUsed += nStep;
        pBytes += nStep;
        nBytes -= nStep;
    }
    return true;
}

DataResult CArchiveWriter::AppendFile(int nInput, std::uint64_t nSize, std::size_t nBlock, const BytesFn& showBytes)
{
    std::uint64_t nLeft = nSize;
    std::size_t nInBuffer = 0; // bytes of this file still in the buffer
    while (nLeft > 0) {
        if (m_nUsed == m_vecBuffer.size()) {
            if (!Flush())
                return DATA_WRITE_FAILED;
            nInBuffer = 0;
            if (showBytes)
                showBytes(nSize - nLeft, nSize);
        }
        std::size_t nRoom = m_vecBuffer.size() - m_nUsed;
        // Compared in 64 bits first, so the cast cannot cut off a large nLeft. Input beyond nSize
        // is never read, which keeps the data in step with the size in the header.
        std::size_t nWanted = nLeft < nRoom ? static_cast<std::size_t>(nLeft) : nRoom;
        std::size_t nGot = ReadSome(nInput, m_vecBuffer.data() + m_nUsed, nWanted);
        m_nUsed += nGot;
        nInBuffer += nGot;
        nLeft -= nGot;
        if (nGot < nWanted) {
            // A piece that came only in part is not kept.
            std::size_t nPartial = static_cast<std::size_t>((nSize - nLeft) % PIECE_SIZE);
            // With 1300 bytes read, 1300 % 512 = 276 are dropped and 1024 stay. The limit
            // nInBuffer stops the step back from reaching bytes that precede this file's data in
            // the buffer; bytes already flushed cannot be taken back.
            m_nUsed -= std::min(nPartial, nInBuffer);
            return DATA_INPUT_SHORT;
        }
    }
    // 1000 bytes in blocks of 512 leave 488 over, so 24 zeros follow. An nBlock of 0 or 1 means no
    // padding and skips the division.
    std::size_t nPad = nBlock > 1 && nSize % nBlock != 0 ? nBlock - static_cast<std::size_t>(nSize % nBlock) : 0;
    static const char ZEROS[PIECE_SIZE] = {};
    while (nPad > 0) {
        std::size_t nStep = std::min(nPad, sizeof ZEROS);
        if (!Append(ZEROS, nStep))
            return DATA_WRITE_FAILED;
        nPad -= nStep;
    }
    return DATA_OK;
}
