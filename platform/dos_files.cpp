// DOS file services on POSIX: wildcard matching and directory search with the DOS attribute rules,
// file status, current directory, cluster size, and case-insensitive resolution of opened paths.
#include "platform/dos_files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <memory>

namespace platform {

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed opendir needs no special
// care.
struct CDirCloser {
    void operator()(DIR* pDir) const { closedir(pDir); }
};
using CDirHandle = std::unique_ptr<DIR, CDirCloser>;

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// unaltered.
char LowerChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "." and ".." have no extension; every other name splits at its last '.'.
void SplitNameParts(std::string_view name, std::string_view& base, std::string_view& ext, bool& bHasDot)
{
    // Only the last dot counts: "a.tar.gz" splits into "a.tar" and "gz", and ".profile" into an
    // empty base and "profile".
    std::size_t dot = name.rfind('.');
    if (name == "." || name == ".." || dot == std::string_view::npos) {
        base = name;
        ext = {};
        bHasDot = false;
        return;
    }
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
    bHasDot = true;
}

// One part of a DOS pattern against one part of a name: '?' takes exactly one character,
// '*' takes whatever is left of the part, so characters after it are never compared.
bool MatchPart(std::string_view pattern, std::string_view part)
{
    std::size_t i = 0;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == '*')
            return true;
        // Each '?' needs a character, so "a?" does not match "a"; a '*' at this point has already
        // returned, so it may stand for nothing.
        if (i >= part.size())
            return false;
        if (pattern[i] != '?' && LowerChar(pattern[i]) != LowerChar(part[i]))
            return false;
    }
    // Without a '*' the pattern must use up the whole part: "ab" does not match "abc".
    return i == part.size();
}

// Derives the DOS attributes from mode and name. Only the owner's write bit decides about
// read-only, and a leading dot means hidden. It always returns true, so callers can return its
// result directly.
bool StatusFromStat(const struct stat& st, const std::string& name, CFileStatus& status)
{
    status.nSize = static_cast<std::uint64_t>(st.st_size);
    status.tModified = st.st_mtime;
    status.nMode = st.st_mode;
    status.bDirectory = S_ISDIR(st.st_mode);
    status.bRegular = S_ISREG(st.st_mode);
    unsigned attributes = 0;
    if (status.bDirectory)
        attributes |= ATTR_DIRECTORY;
    if (!status.bDirectory && !status.bRegular)
        attributes |= ATTR_SYSTEM;
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= ATTR_READONLY;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attributes |= ATTR_HIDDEN;
    status.nAttributes = attributes;
    return true;
}

// Status of an entry relative to its open directory (no path lookup per entry); a dangling link
// is neither a file nor a directory, so it is a system entry.
bool StatusInDir(int dirFd, const std::string& name, CFileStatus& status)
{
    struct stat st;
    // The first call follows a link and describes its target. The second describes the link
    // itself, which keeps a dangling link in the listing; false is left for entries that cannot be
    // read at all, such as one deleted meanwhile.
    if (fstatat(dirFd, name.c_str(), &st, 0) != 0 && fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return StatusFromStat(st, name, status);
}

// Trailing slashes are ignored, so "/a/.b/" gives ".b" and is still seen as hidden. The root gives
// an empty name, which StatusFromStat accepts.
std::string BareName(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// lstat makes a dangling link count as existing, so its name is taken as written.
bool PathExists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The name in dir that equals name without regard to ASCII case, in host order; empty if none.
std::string FindNameNoCase(const std::string& dir, const std::string& name)
{
    CDirHandle pDir(opendir(dir.empty() ? "." : dir.c_str()));
    if (!pDir)
        return {};
    std::string lowered = AsciiLower(name);
    while (dirent* pEntry = readdir(pDir.get())) {
        // The name is copied into the returned string before the handle closes the directory,
        // after which d_name is no longer valid.
        if (AsciiLower(pEntry->d_name) == lowered)
            return pEntry->d_name;
    }
    return {};
}

} // namespace

bool MatchDosWildcard(std::string_view pattern, std::string_view name)
{
    if (pattern.empty() || name.empty())
        return false;
    // Needs its own case, because matching part by part cannot tell it from other patterns in
    // intent: as in DOS it means every name, with or without a dot. A lone "*" goes through the
    // parts and matches only names without an extension.
    if (pattern == "*.*")
        return true;
    std::string_view patternBase, patternExt, nameBase, nameExt;
    bool bPatternDot = false, bNameDot = false;
    SplitNameParts(pattern, patternBase, patternExt, bPatternDot);
    SplitNameParts(name, nameBase, nameExt, bNameDot);
    // A pattern without a dot has an empty extension part, so like "*." it wants no extension.
    return MatchPart(patternBase, nameBase) && MatchPart(patternExt, nameExt);
}

// Entries come in the order the host returns them, unsorted. An empty name pattern or an
// unreadable directory gives an empty list, not an error.
std::vector<CFindEntry> FindFiles(const std::string& pattern, unsigned nAttributes)
{
    std::vector<CFindEntry> entries;
    std::size_t sep = LastSeparator(pattern);
    std::string dir = sep == std::string::npos ? std::string(".") : pattern.substr(0, sep == 0 ? 1 : sep);
    std::string namePattern = sep == std::string::npos ? pattern : pattern.substr(sep + 1);
    if (namePattern.empty())
        return entries;
    dir = ResolvePathNoCase(dir);
    CDirHandle pDir(opendir(dir.c_str()));
    if (!pDir)
        return entries;
    const unsigned special = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY;
    while (dirent* pEntry = readdir(pDir.get())) {
        std::string name = pEntry->d_name;
        if (!MatchDosWildcard(namePattern, name))
            continue;
        // Hidden needs no status to be left out.
        bool bHidden = name[0] == '.' && name != "." && name != "..";
        if (bHidden && (nAttributes & ATTR_HIDDEN) == 0)
            continue;
        CFileStatus status;
        if (!StatusInDir(dirfd(pDir.get()), name, status))
            continue;
        // Hidden, system and directory entries appear only when asked for, and asking adds them to
        // the plain files. With nAttributes 0 a subdirectory leaves its directory bit set here and
        // is skipped; with ATTR_DIRECTORY the bit is masked out and it is listed. Read-only is not
        // in special, so it never excludes an entry.
        if ((status.nAttributes & special & ~nAttributes) != 0)
            continue;
        entries.push_back({name, status.nAttributes, status.nSize, status.tModified});
    }
    return entries;
}

// Follows links, so size and type are those of the target, while hidden depends on the name in
// path.
bool GetFileStatus(const std::string& path, CFileStatus& status)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return false;
    return StatusFromStat(st, BareName(path), status);
}

// Describes a link itself: being neither directory nor regular file, it gets ATTR_SYSTEM. bSymlink
// is set only when the call succeeds.
bool GetLinkStatus(const std::string& path, CFileStatus& status, bool& bSymlink)
{
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0)
        return false;
    bSymlink = S_ISLNK(st.st_mode);
    return StatusFromStat(st, BareName(path), status);
}

bool MakeReadOnly(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return false;
    // Clears the write bits of owner, group and others and keeps the rest: 0644 becomes 0444 and
    // 0755 becomes 0555.
    return chmod(path.c_str(), st.st_mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH) & 07777) == 0;
}

std::string GetCurrentDir()
{
    std::string buffer(256, '\0');
    // The buffer doubles from 256 bytes while getcwd reports it as too small, up to 1 MiB. Any
    // other error, such as a removed directory, gives an empty string at once.
    while (buffer.size() <= (1u << 20)) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

bool ChangeDir(const std::string& path)
{
    if (path.empty())
        return false;
    return chdir(ResolvePathNoCase(path).c_str()) == 0;
}

std::uint32_t GetClusterSize(const std::string& path)
{
    struct statvfs info;
    if (statvfs(path.empty() ? "." : path.c_str(), &info) != 0)
        return 0;
    // Some file systems may leave f_frsize at zero, and then the block size is used. A result of 0
    // from this function means the size is unknown.
    unsigned long size = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return static_cast<std::uint32_t>(size);
}

std::string ResolvePathNoCase(const std::string& path)
{
    // An exact match wins, so a name in the given case is preferred to others that differ only in
    // case.
    if (path.empty() || PathExists(path))
        return path;
    std::string resolved = path[0] == '/' ? "/" : "";
    std::size_t pos = path[0] == '/' ? 1 : 0;
    bool bFound = true;
    // Resolves one component at a time against the part already resolved. If the disk holds
    // /data/readme.txt, then "/Data/README.TXT" first becomes "/data", and the file name is then
    // looked up in that directory.
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        std::string component = path.substr(pos, end - pos);
        std::string candidate = resolved + component;
        // Once one component is missing, the rest is kept as written.
        if (bFound && !component.empty() && component != "." && component != ".." && !PathExists(candidate)) {
            std::string match = FindNameNoCase(resolved.empty() ? "." : resolved, component);
            // A missing name is no error: the directories before it are still corrected, so the
            // result can serve to create a new file there.
            if (match.empty())
                bFound = false;
            else
                candidate = resolved + match;
        }
        resolved = candidate;
        if (slash == std::string::npos)
            break;
        resolved += '/';
        pos = slash + 1;
    }
    return resolved;
}

std::string AsciiLower(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = LowerChar(c);
    return lowered;
}

std::string JoinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    // Either kind of separator at the end of dir is enough, so none is doubled.
    if (dir.back() == '/' || dir.back() == '\\')
        return dir + name;
    return dir + "/" + name;
}

std::size_t LastSeparator(std::string_view text)
{
    std::size_t slash = text.rfind('/');
    std::size_t backslash = text.rfind('\\');
    // npos is the largest value of its type, so each missing separator must be ruled out before
    // the later of the two is chosen.
    if (slash == std::string_view::npos)
        return backslash;
    if (backslash == std::string_view::npos)
        return slash;
    return slash > backslash ? slash : backslash;
}

} // namespace platform
