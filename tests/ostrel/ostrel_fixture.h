// Shared pieces of the archive-format tests: a recorder for the messages the modules show, memory
// streams over byte strings, and whole-archive read and write helpers built on the dispatch
// table's operations.
#pragma once

#include "common/report.h"
#include "ostrel/base/archive_member.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ostrel_test {

// Collects every message shown while it lives.
class CMessageRecorder {
public:
    CMessageRecorder()
    {
        m_previous = SetMessageHandler([this](const std::string& text) { m_vecMessages.push_back(text); });
    }
    ~CMessageRecorder() { SetMessageHandler(m_previous); }
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    const std::vector<std::string>& Messages() const { return m_vecMessages; }

private:
    std::vector<std::string> m_vecMessages;
    MessageHandler m_previous;
};

// A read-only stream over a copy of the bytes, closed when it goes.
class CMemoryStream {
public:
    explicit CMemoryStream(const std::string& strBytes) : m_strBytes(strBytes)
    {
        // fmemopen refuses a zero size; an empty stream is one byte that is never reached.
        if (m_strBytes.empty())
            m_pFile = std::fopen("/dev/null", "rb");
        else
            m_pFile = fmemopen(m_strBytes.data(), m_strBytes.size(), "rb");
    }
    ~CMemoryStream()
    {
        if (m_pFile != nullptr)
            std::fclose(m_pFile);
    }
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    std::FILE* Get() const { return m_pFile; }
    long Position() const { return std::ftell(m_pFile); }

private:
    std::string m_strBytes;
    std::FILE* m_pFile = nullptr;
};

// A stream that gathers what is written to it.
class CCaptureStream {
public:
    CCaptureStream() { m_pFile = open_memstream(&m_pBuffer, &m_nSize); }
    ~CCaptureStream()
    {
        if (m_pFile != nullptr)
            std::fclose(m_pFile);
        std::free(m_pBuffer);
    }
    CCaptureStream(const CCaptureStream&) = delete;
    CCaptureStream& operator=(const CCaptureStream&) = delete;

    std::FILE* Get() const { return m_pFile; }
    std::string Bytes()
    {
        std::fflush(m_pFile);
        return std::string(m_pBuffer, m_nSize);
    }

private:
    char* m_pBuffer = nullptr;
    std::size_t m_nSize = 0;
    std::FILE* m_pFile = nullptr;
};

inline CMemberStatus FileStatus(std::uint32_t nMode, std::uint64_t nSize, std::int64_t tModified)
{
    CMemberStatus status;
    status.nMode = 0100000 | nMode;
    status.nLinks = 1;
    status.nSize = nSize;
    status.tModified = tModified;
    return status;
}

inline CMemberStatus DirectoryStatus(std::uint32_t nMode, std::int64_t tModified)
{
    CMemberStatus status;
    status.nMode = 040000 | nMode;
    status.nLinks = 2;
    status.tModified = tModified;
    status.bDirectory = true;
    return status;
}

inline std::string Repeat(char c, std::size_t nCount)
{
    return std::string(nCount, c);
}

} // namespace ostrel_test
