// The archive as the writing walk fills it: one large buffer over the archive's descriptor,
// written out in pieces of at least 64 KiB, with each file's data read straight into it.
#pragma once

#include "ostrel/base/archive_member.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CArchiveWriter {
public:
    static constexpr std::size_t BUFFER_SIZE = 256 * 1024;

    explicit CArchiveWriter(int nFd); // the descriptor stays the caller's
    CArchiveWriter(const CArchiveWriter&) = delete;
    CArchiveWriter& operator=(const CArchiveWriter&) = delete;

    // false when a write of the archive failed.
    bool Append(const char* pBytes, std::size_t nBytes);
    // nSize bytes of the input, then zeros up to a whole number of nBlock bytes. When the input
    // gives fewer, the whole 512-byte pieces read so far stay and DATA_INPUT_SHORT is returned.
    // showBytes (when set) hears of the bytes done each time the buffer is written out midway.
    DataResult AppendFile(int nInput, std::uint64_t nSize, std::size_t nBlock, const BytesFn& showBytes = nullptr);
    // Writes out what is buffered; false when that fails.
    bool Flush();

private:
    std::vector<char> m_vecBuffer;
    std::size_t m_nUsed = 0;
    int m_nFd;
};
