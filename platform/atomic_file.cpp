// Whole-file reads and atomic replacement: a reader sees either the old file or the new one, never
// a half-written one, and a failed write leaves the old file as it was.
#include "platform/atomic_file.h"

#include "platform/dos_files.h"
#include "platform/temp_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace platform {

namespace {

// Owns one descriptor and closes it when the scope ends; a negative value means there is nothing
// to close.
struct CFdCloser {
    int m_nFd;
    ~CFdCloser()
    {
        if (m_nFd >= 0)
            close(m_nFd);
    }
};

// Loops because write may take only part of the data. An interrupted call is retried, while a
// result of 0 counts as failure so that the loop cannot spin without progress.
bool WriteAll(int fd, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Creates dir and its missing parents (mode 0777 less the umask).
bool MakeDirectories(const std::string& dir)
{
    if (dir.empty())
        return true;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Parents come first: for "a/b/c" the call recurses to "a/b", then "a". A slash at position 0
    // ends the recursion, since the root needs no creating.
    std::size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash)))
        return false;
    // EEXIST is success because another process may create the directory between the stat above
    // and this call.
    return mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

// Returns path itself when it is missing, is no link, or is a link that cannot be resolved.
std::string FollowLink(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

mode_t NewFileMode(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    // The umask can only be read by setting it, hence the second call that puts it back. With a
    // umask of 022 a new file gets 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable; a failure here loses nothing that the rename did not.
void SyncDirectory(const std::string& dir)
{
    int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& content, std::size_t limit)
{
    content.clear();
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // Checked before appending, so content never grows beyond limit; a file of exactly limit
        // bytes is accepted.
        if (content.size() + got > limit)
            return false;
        content.append(buffer, got);
    }
    return std::ferror(file.get()) == 0;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content)
{
    std::string target = FollowLink(path);
    std::size_t sep = target.find_last_of('/');
    // A separator at 0 keeps the slash, so "/x" gives "/" and not an empty dir, which would mean
    // the current directory.
    std::string dir = sep == std::string::npos ? std::string() : target.substr(0, sep == 0 ? 1 : sep);
    std::string base = sep == std::string::npos ? target : target.substr(sep + 1);
    if (base.empty() || !MakeDirectories(dir))
        return false;
    std::string tempPath;
    // The temporary file sits beside the target because rename replaces atomically only within one
    // file system.
    CFdCloser fd{CreateUniqueFile(dir, "." + base + ".XXXXXX", tempPath)};
    if (fd.m_nFd < 0)
        return false;
    // Content, permissions and fsync all come before the rename, so the name never refers to a
    // file that is incomplete or has the wrong mode.
    bool bOk = WriteAll(fd.m_nFd, content) && fchmod(fd.m_nFd, NewFileMode(target)) == 0 && fsync(fd.m_nFd) == 0;
    if (bOk && close(fd.m_nFd) != 0)
        bOk = false;
    fd.m_nFd = -1;
    if (bOk && std::rename(tempPath.c_str(), target.c_str()) == 0) {
        SyncDirectory(dir);
        return true;
    }
    unlink(tempPath.c_str());
    return false;
}

} // namespace platform
