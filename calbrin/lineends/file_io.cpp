// Whole-block file input and output for the converters, with the replace-through-temporary rule.
#include "calbrin/lineends/file_io.h"

#include "platform/regular_file.h"
#include "platform/temp_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace calbrin {

namespace {

constexpr std::size_t OUTPUT_BUFFER_SIZE = 1 << 20;
constexpr std::size_t DIRECT_WRITE_SIZE = 64 * 1024;

} // namespace

CInputFile::~CInputFile()
{
    if (m_nFd >= 0)
        close(m_nFd);
}

bool CInputFile::Open(const std::string& path)
{
    return Adopt(open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

bool CInputFile::OpenRegular(const std::string& path)
{
    return Adopt(platform::OpenRegularFile(path));
}

bool CInputFile::Adopt(int fd)
{
    if (fd < 0)
        return false;
    struct stat st {};
    // A directory opens read-only on POSIX but is no input file.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    m_nFd = fd;
    m_nMode = st.st_mode & 07777;
    m_nOwner = st.st_uid;
    m_nGroup = st.st_gid;
    m_nDevice = st.st_dev;
    m_nInode = st.st_ino;
    return true;
}

long CInputFile::Read(char* pBuffer, std::size_t nSize)
{
    for (;;) {
        ssize_t n = read(m_nFd, pBuffer, nSize);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR)
            return -1;
    }
}

COutputFile::~COutputFile()
{
    Discard();
}

bool COutputFile::OpenDirect(const std::string& path, bool bFromOutside)
{
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    m_strTarget = path;
    if (!bFromOutside) {
        m_nFd = open(path.c_str(), flags, 0666);
        return m_nFd >= 0;
    }
    // Without O_NONBLOCK the open of a pipe waits for a reader that may never come.
    int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return false;
    }
    m_nFd = fd;
    return true;
}

bool COutputFile::OpenReplacing(const std::string& path, const std::string& nameTemplate, const CInputFile& original)
{
    m_nFd = platform::CreateUniqueFile(DirectoryOf(path), nameTemplate, m_strTemporary);
    m_strTarget = path;
    m_nMode = original.Mode();
    m_nOwner = original.Owner();
    m_nGroup = original.Group();
    return m_nFd >= 0;
}

bool COutputFile::TakeOriginalAttributes()
{
    // A file rewritten by another user (root, say) stays its owner's. Where the owner cannot be
    // kept, the group may still be, and the file is replaced all the same.
    if (fchown(m_nFd, m_nOwner, m_nGroup) != 0) {
        [[maybe_unused]] int nResult = fchown(m_nFd, static_cast<uid_t>(-1), m_nGroup);
    }
    // After the owner: a change of owner clears the set-id bits.
    return fchmod(m_nFd, m_nMode) == 0;
}

bool COutputFile::WriteAll(const char* pData, std::size_t nSize)
{
    while (nSize > 0) {
        ssize_t n = write(m_nFd, pData, nSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nSize -= static_cast<std::size_t>(n);
    }
    return true;
}

bool COutputFile::Flush()
{
    if (m_nUsed > 0 && !m_bFailed && !WriteAll(m_buffer.data(), m_nUsed))
        m_bFailed = true;
    m_nUsed = 0;
    return !m_bFailed;
}

void COutputFile::Write(const char* pData, std::size_t nSize)
{
    if (m_bFailed || m_nFd < 0)
        return;
    // A large piece goes out as it is rather than through a copy.
    if (nSize >= DIRECT_WRITE_SIZE) {
        if (Flush())
            m_bFailed = !WriteAll(pData, nSize);
        return;
    }
    if (m_buffer.empty())
        m_buffer.resize(OUTPUT_BUFFER_SIZE);
    if (m_nUsed + nSize > m_buffer.size() && !Flush())
        return;
    std::memcpy(m_buffer.data() + m_nUsed, pData, nSize);
    m_nUsed += nSize;
}

OutputResult COutputFile::Commit()
{
    if (m_nFd < 0)
        return OUTPUT_WRITE_ERROR;
    bool bWritten = Flush();
    if (!m_strTemporary.empty() && bWritten && !TakeOriginalAttributes())
        bWritten = false;
    int fd = m_nFd;
    m_nFd = -1;
    if (close(fd) != 0)
        bWritten = false;
    if (!bWritten) {
        Discard();
        return OUTPUT_WRITE_ERROR;
    }
    if (m_strTemporary.empty())
        return OUTPUT_OK;
    // rename replaces the target in one step: there is no moment without either file.
    if (std::rename(m_strTemporary.c_str(), m_strTarget.c_str()) != 0) {
        Discard();
        return OUTPUT_REPLACE_ERROR;
    }
    m_strTemporary.clear();
    return OUTPUT_OK;
}

void COutputFile::Discard()
{
    if (m_nFd >= 0) {
        close(m_nFd);
        m_nFd = -1;
    }
    if (!m_strTemporary.empty()) {
        unlink(m_strTemporary.c_str());
        m_strTemporary.clear();
    }
}

bool IsSameFile(const std::string& path, const CInputFile& input)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    return st.st_dev == input.Device() && st.st_ino == input.Inode();
}

bool IsSameFile(const std::string& pathA, const std::string& pathB)
{
    struct stat a {};
    struct stat b {};
    if (stat(pathA.c_str(), &a) != 0 || stat(pathB.c_str(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string ReplacementTarget(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace calbrin
