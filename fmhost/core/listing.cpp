// Directory listing and entry names for the host window.
#include "fmhost/core/listing.h"

#include <algorithm>

#include "platform/dos_files.h"

namespace {

// Turns a directory into list entries and turns entries back into paths. ListDirectory marks
// directories with brackets, and EntryPath and EnteredDirectory rely on that marking alone,
// without asking the file system. ResolveOpenPath starts from a given path instead and splits it
// into the directory to list and the name to select.
bool IsDirectoryEntry(const std::string& entry)
{
    return entry.size() >= 2 && entry.front() == '[' && entry.back() == ']';
}

bool ListLessNoCase(const std::string& a, const std::string& b)
{
    std::string la = platform::AsciiLower(a), lb = platform::AsciiLower(b);
    // Names that differ only in case, such as "README" and "Readme", fall back to byte order,
    // which gives them a fixed place.
    return la != lb ? la < lb : a < b;
}

std::string ParentOf(const std::string& dir)
{
    std::size_t sep = dir.find_last_of('/');
    // "/a/b" gives "/a"; for "/a" the separator is at 0 and cutting there would leave an empty
    // path, so the root is answered.
    if (sep == std::string::npos || sep == 0)
        return "/";
    return dir.substr(0, sep);
}

} // namespace

std::vector<std::string> ListDirectory(const std::string& dir)
{
    std::vector<std::string> dirs, files;
    for (const platform::CFindEntry& entry : platform::FindFiles(platform::JoinPath(dir, "*.*"), platform::ATTR_DIRECTORY)) {
        if (entry.strName.empty() || entry.strName[0] == '.')
            continue; // ".", ".." and hidden names
        if (entry.nAttributes & platform::ATTR_DIRECTORY)
            dirs.push_back(entry.strName);
        else
            files.push_back(entry.strName);
    }
    std::sort(dirs.begin(), dirs.end(), ListLessNoCase);
    std::sort(files.begin(), files.end(), ListLessNoCase);
    std::vector<std::string> entries;
    if (dir != "/")
        entries.push_back("[..]");
    for (const std::string& name : dirs)
        entries.push_back("[" + name + "]");
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

bool EntryPath(const std::string& dir, const std::string& entry, std::string& path)
{
    // Checked before the brackets are stripped, or "[..]" would give a path ending in "..".
    if (entry == "[..]" || entry.empty())
        return false;
    std::string name = IsDirectoryEntry(entry) ? entry.substr(1, entry.size() - 2) : entry;
    path = platform::JoinPath(dir, name);
    return true;
}

bool EnteredDirectory(const std::string& dir, const std::string& entry, std::string& target)
{
    if (!IsDirectoryEntry(entry))
        return false;
    target = entry == "[..]" ? ParentOf(dir) : platform::JoinPath(dir, entry.substr(1, entry.size() - 2));
    return true;
}

bool ResolveOpenPath(const std::string& path, std::string& dir, std::string& selectName)
{
    platform::CFileStatus status;
    if (path.empty() || !platform::GetFileStatus(path, status))
        return false;
    std::string absolute = path[0] == '/' ? path : platform::JoinPath(platform::GetCurrentDir(), path);
    // Drops trailing slashes, so "/home/docs/" becomes "/home/docs"; the size check keeps the
    // root's only slash.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    selectName.clear();
    if (status.bDirectory) {
        dir = absolute;
        return true;
    }
    std::size_t sep = absolute.find_last_of('/');
    dir = sep == 0 ? "/" : absolute.substr(0, sep);
    selectName = absolute.substr(sep + 1);
    return true;
}
