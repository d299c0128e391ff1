// An archive read through a stdio stream over its mapped bytes: header walks and passes over data
// then cost no system call, and a member's data can be handed on straight from the mapping.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/stat.h>

class CMappedStream {
public:
    // Not open when the file is not a regular, non-empty file that can be mapped; the caller then
    // reads it as an ordinary stream.
    explicit CMappedStream(const std::string& strPath);
    ~CMappedStream();
    CMappedStream(const CMappedStream&) = delete;
    CMappedStream& operator=(const CMappedStream&) = delete;

    std::FILE* Get() const { return m_pFile; }
    bool IsOpen() const { return m_pFile != nullptr; }

    struct CView;

private:
    CView* m_pView = nullptr;
    std::FILE* m_pFile = nullptr;
};

// Whether pStream reads a mapping (as PeekMappedBytes would tell, without asking for the position).
bool IsMappedStream(std::FILE* pStream);
// The bytes pStream would read next, without reading them: nullptr when pStream is no mapped
// stream, else the address with nAvailable set to what is left before the end (0 past it).
const char* PeekMappedBytes(std::FILE* pStream, std::size_t& nAvailable);

// The status of the file an archive stream reads, mapped or not; false when it cannot be had.
bool ArchiveFileStatus(std::FILE* pStream, struct stat& info);
