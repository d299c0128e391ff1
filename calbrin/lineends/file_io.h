// Whole-block file input and output for the converters: an input read in large pieces, and an
// output written either directly or through a temporary that takes the place of the file it
// replaces only once everything was written and closed without error. No byte-at-a-time I/O.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace calbrin {

class CInputFile {
public:
    CInputFile() = default;
    ~CInputFile();
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    bool Open(const std::string& path);
    // Only a regular file, through the suite's shared open: for work in place, since a pipe or a
    // device is no file to replace (and the open never waits for a pipe's writer).
    bool OpenRegular(const std::string& path);
    // Up to nSize bytes; 0 at the end, -1 on a read error.
    long Read(char* pBuffer, std::size_t nSize);
    bool IsOpen() const { return m_nFd >= 0; }
    // Permission bits (low 12 bits of the mode), owner, device and inode of the open file.
    unsigned Mode() const { return m_nMode; }
    uid_t Owner() const { return m_nOwner; }
    gid_t Group() const { return m_nGroup; }
    dev_t Device() const { return m_nDevice; }
    ino_t Inode() const { return m_nInode; }

private:
    bool Adopt(int fd);

    int m_nFd = -1;
    unsigned m_nMode = 0;
    uid_t m_nOwner = 0;
    gid_t m_nGroup = 0;
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
};

enum OutputResult { OUTPUT_OK, OUTPUT_WRITE_ERROR, OUTPUT_REPLACE_ERROR };

class COutputFile {
public:
    COutputFile() = default;
    ~COutputFile(); // an output never committed is closed; its temporary is removed
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // Creates or truncates path. A name from outside (bFromOutside) may end in no symbolic link
    // and name nothing but a regular file.
    bool OpenDirect(const std::string& path, bool bFromOutside = false);
    // Creates a temporary from nameTemplate (such as "ovXXXXXX") in path's directory; Commit gives
    // it the owner (where allowed) and permission bits of original and renames it to path.
    bool OpenReplacing(const std::string& path, const std::string& nameTemplate, const CInputFile& original);

    // Buffered; the first error sticks and is returned by Commit.
    void Write(const char* pData, std::size_t nSize);
    OutputResult Commit();

    const std::string& TemporaryPath() const { return m_strTemporary; }

private:
    bool Flush();
    bool WriteAll(const char* pData, std::size_t nSize);
    void Discard();
    bool TakeOriginalAttributes();

    int m_nFd = -1;
    bool m_bFailed = false;
    unsigned m_nMode = 0;
    uid_t m_nOwner = 0;
    gid_t m_nGroup = 0;
    std::string m_strTarget;
    std::string m_strTemporary;
    std::vector<char> m_buffer;
    std::size_t m_nUsed = 0;
};

// True when path names the same file as the open input (also through another name or a link).
bool IsSameFile(const std::string& path, const CInputFile& input);

// True when both paths name one file that exists.
bool IsSameFile(const std::string& pathA, const std::string& pathB);

// The file that a replacement of path must take the place of: links are followed to the file
// itself, so a link is never turned into a copy while its target keeps the old content.
std::string ReplacementTarget(const std::string& path);

// The directory part of a path ("." when it has none), split at the last '/'.
std::string DirectoryOf(const std::string& path);

} // namespace calbrin
