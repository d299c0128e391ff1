// DOS file services on POSIX: directory search with wildcards and attributes, file status,
// current directory, cluster size, case-insensitive path resolution. No Qt.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Attribute bits as DOS reports them. Hidden: name starts with '.'; system: neither a regular
// file nor a directory; read-only: the owner may not write.
enum FileAttribute : unsigned {
    ATTR_NORMAL = 0x00,
    ATTR_READONLY = 0x01,
    ATTR_HIDDEN = 0x02,
    ATTR_SYSTEM = 0x04,
    ATTR_DIRECTORY = 0x10,
    ATTR_ARCHIVE = 0x20,
};

struct CFindEntry {
    std::string strName;      // bare name as the host has it, no directory
    unsigned nAttributes = 0; // FileAttribute bits
    std::uint64_t nSize = 0;
    std::time_t tModified = 0;
};

// DOS wildcard match of a bare name: '?' one character, '*' the rest of the name part or of the
// extension part (split at the last '.'), "*.*" every name, "*." names without extension;
// letters compared without regard to case.
bool MatchDosWildcard(std::string_view pattern, std::string_view name);

// Like findfirst/findnext: the entries of the pattern's directory (the part before the last '/'
// or '\\', else the current directory) whose names match its last component, in the order the
// host returns them. Ordinary files (read-only and archived included) are always eligible; hidden,
// system and directory entries only when their bit is in nAttributes. "." and ".." are listed
// as directories when ATTR_DIRECTORY is asked for.
std::vector<CFindEntry> FindFiles(const std::string& pattern, unsigned nAttributes);

struct CFileStatus {
    std::uint64_t nSize = 0;
    std::time_t tModified = 0;
    unsigned nMode = 0;       // POSIX st_mode
    unsigned nAttributes = 0; // FileAttribute bits
    bool bDirectory = false;
    bool bRegular = false;
};

// Status of a path (symbolic links followed, as DOS has none). False when it does not exist.
bool GetFileStatus(const std::string& path, CFileStatus& status);
// The same without following a final symbolic link (for walks that must not loop).
bool GetLinkStatus(const std::string& path, CFileStatus& status, bool& bSymlink);

// Clears every write bit of the file.
bool MakeReadOnly(const std::string& path);

std::string GetCurrentDir();
bool ChangeDir(const std::string& path);

// Fundamental block size of the file system that holds the path (statvfs f_frsize); 0 on failure.
std::uint32_t GetClusterSize(const std::string& path);

// A path the suite opens: when it does not exist as written, each component is looked up again
// without regard to case. Returns the existing spelling, or the path unchanged.
std::string ResolvePathNoCase(const std::string& path);

// Lower-cases ASCII A-Z only, so UTF-8 names stay intact.
std::string AsciiLower(std::string_view text);

// Joins a directory and a name with '/', without doubling a separator at the end of the directory.
std::string JoinPath(const std::string& dir, const std::string& name);

// Position of the last '/' or '\\' in the text, or npos.
std::size_t LastSeparator(std::string_view text);

} // namespace platform
