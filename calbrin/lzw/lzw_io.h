// Buffered byte streams for the LZW coder: a source over a C stream or a memory block, and a sink
// into a C stream, a memory block or nowhere (counting only). They remember the first read or
// write failure so the coder can finish its loop and the caller can tell a bad disk from bad data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace lzw {

class CLzwSource {
public:
    explicit CLzwSource(std::FILE* pFile);
    CLzwSource(const std::uint8_t* pData, std::size_t nSize);

    // Copies up to nWanted bytes; returns how many (0 at the end or after a read error).
    std::size_t Read(std::uint8_t* pDest, std::size_t nWanted);
    // The next byte, or -1 at the end.
    int ReadByte()
    {
        if (m_nPos == m_nEnd && !Refill())
            return -1;
        return m_pData[m_nPos++];
    }
    // A view of the buffered bytes, refilled when empty; nSize is 0 at the end.
    const std::uint8_t* Peek(std::size_t& nSize);
    void Skip(std::size_t nCount) { m_nPos += nCount; }
    bool Failed() const { return m_bFailed; }
    // Hears of the bytes read from the file so far at each refill (a progress window's hook).
    void SetReadHook(std::function<void(std::uint64_t nRead)> hook) { m_readHook = std::move(hook); }

private:
    bool Refill();

    static constexpr std::size_t BUFFER_SIZE = 1 << 16;

    std::FILE* m_pFile = nullptr;
    const std::uint8_t* m_pData = nullptr;
    std::size_t m_nPos = 0;
    std::size_t m_nEnd = 0;
    bool m_bFailed = false;
    std::uint64_t m_nRead = 0;
    std::function<void(std::uint64_t nRead)> m_readHook;
    std::uint8_t m_aBuffer[BUFFER_SIZE];
};

enum SinkKind { SINK_FILE, SINK_MEMORY, SINK_COUNT };

class CLzwSink {
public:
    explicit CLzwSink(std::FILE* pFile);
    // Memory sink; writes beyond nLimit bytes fail, so a hostile stream cannot exhaust memory.
    CLzwSink(std::vector<std::uint8_t>& vecOut, std::size_t nLimit);
    // Counts the bytes and drops them.
    CLzwSink();
    ~CLzwSink() = default;
    CLzwSink(const CLzwSink&) = delete;
    CLzwSink& operator=(const CLzwSink&) = delete;

    void Write(const std::uint8_t* pData, std::size_t nCount)
    {
        if (nCount <= BUFFER_SIZE - m_nUsed) {
            for (std::size_t i = 0; i < nCount; i++)
                m_aBuffer[m_nUsed + i] = pData[i];
            m_nUsed += nCount;
            return;
        }
        WriteSlow(pData, nCount);
    }
    // Like Write, for a source that may be read up to PAD_BYTES past a short string.
    void WritePadded(const std::uint8_t* pData, std::size_t nCount)
    {
        if (nCount <= PAD_BYTES && BUFFER_SIZE - m_nUsed >= PAD_BYTES) {
            std::memcpy(m_aBuffer + m_nUsed, pData, PAD_BYTES);
            m_nUsed += nCount;
            return;
        }
        Write(pData, nCount);
    }
    void WriteByte(std::uint8_t nByte)
    {
        if (m_nUsed == BUFFER_SIZE)
            Drain();
        m_aBuffer[m_nUsed++] = nByte;
    }
    // Hands the buffered bytes on (and fflush for a file); false once anything failed.
    bool Flush();
    bool Failed() const { return m_bFailed; }
    std::uint64_t BytesWritten() const { return m_nTotal + m_nUsed; }

    static constexpr std::size_t BUFFER_SIZE = 1 << 16;
    static constexpr std::size_t PAD_BYTES = 16;

private:
    void WriteSlow(const std::uint8_t* pData, std::size_t nCount);
    void Drain();

    SinkKind m_eKind;
    std::FILE* m_pFile = nullptr;
    std::vector<std::uint8_t>* m_pVector = nullptr;
    std::size_t m_nLimit = 0;
    std::size_t m_nUsed = 0;
    std::uint64_t m_nTotal = 0;
    bool m_bFailed = false;
    std::uint8_t m_aBuffer[BUFFER_SIZE];
};

} // namespace lzw
