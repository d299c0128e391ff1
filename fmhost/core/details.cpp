// Details from lstat (a link shows its target's size and date, and the letter l), sorting, the
// line layout, and opening through the registration database.
#include "fmhost/core/details.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/dos_files.h"
#include "platform/program_start.h"
#include "platform/registry.h"

namespace {

// A folder becomes a listing in steps: ReadDetails collects the entries, SortDetails orders them,
// NameColumnWidth measures the names, and DetailsLine turns each entry into a line of padded
// fields. DetailsColumnWidths must agree with the padding in DetailsLine, or the header drifts
// away from the text. Opening a file is a separate path, from its extension through the registry
// to a command line, with the desktop's opener as the fallback. No state is kept between calls;
// FolderSignature gives the caller a string to compare later.
constexpr std::size_t COMMAND_CAPACITY = 1024;
constexpr const char* DESKTOP_OPENER = "xdg-open";
constexpr const char* FILE_PLACEHOLDER = "%1";

// For a link, st normally describes the target, so the link itself has to be told by bLink. The r
// looks at the owner's write bit alone, and x is left out for folders, where that bit means
// entering.
std::string Attributes(const std::string& name, const struct stat& st, bool bLink)
{
    std::string letters;
    if (S_ISDIR(st.st_mode))
        letters += 'd';
    if (bLink)
        letters += 'l';
    if ((st.st_mode & S_IWUSR) == 0)
        letters += 'r';
    if (!name.empty() && name[0] == '.' && name != "..")
        letters += 'h';
    if (!S_ISDIR(st.st_mode) && (st.st_mode & S_IXUSR) != 0)
        letters += 'x';
    return letters;
}

bool EntryOf(const std::string& dir, const std::string& name, CDetailsEntry& entry)
{
    std::string path = platform::JoinPath(dir, name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return false;
    bool bLink = S_ISLNK(st.st_mode);
    if (bLink) {
        struct stat target;
        // A link whose target cannot be reached keeps lstat's own figures, so it stays in the
        // listing.
        if (stat(path.c_str(), &target) == 0)
            st = target;
    }
    entry.m_strName = name;
    entry.m_bDirectory = S_ISDIR(st.st_mode);
    entry.m_nSize = entry.m_bDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
    entry.m_tModified = st.st_mtime;
    entry.m_strAttributes = Attributes(name, st, bLink);
    return true;
}

std::string Extension(const std::string& name)
{
    std::size_t dot = name.find_last_of('.');
    // "Photo.TAR.GZ" gives "gz"; a name whose only dot is the first character, as in ".profile",
    // or one ending in a dot gives an empty string.
    return dot == std::string::npos || dot == 0 ? std::string() : platform::AsciiLower(name.substr(dot + 1));
}

bool NameLess(const std::string& a, const std::string& b)
{
    std::string la = platform::AsciiLower(a), lb = platform::AsciiLower(b);
    // Names equal but for case are ordered by their bytes, so "README" comes before "readme"
    // whatever order the folder was read in.
    return la != lb ? la < lb : a < b;
}

std::size_t Utf8Length(const std::string& text)
{
    // Counts the bytes that do not continue a character (those not of the form 10xxxxxx), so a
    // two-byte "é" counts as one.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                  [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// An empty argument is quoted too, or it would vanish from the command line.
std::string CommandArgument(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::vector<CDetailsEntry> ReadDetails(const std::string& dir, bool bHidden)
{
    std::vector<CDetailsEntry> entries;
    DIR* pDir = opendir(dir.c_str());
    if (pDir == nullptr)
        return entries;
    CDetailsEntry entry;
    if (dir != "/" && EntryOf(dir, "..", entry))
        entries.push_back(entry);
    while (const dirent* pEntry = readdir(pDir)) {
        std::string name = pEntry->d_name;
        if (name == "." || name == ".." || (name[0] == '.' && !bHidden))
            continue;
        if (EntryOf(dir, name, entry))
            entries.push_back(entry);
    }
    closedir(pDir);
    return entries;
}

CDetailsOrder NextOrder(CDetailsOrder current, DetailsSort nSort)
{
    if (current.m_nSort == nSort)
        return {nSort, !current.m_bReversed};
    return {nSort, false};
}

int ColumnOfSort(DetailsSort nSort)
{
    switch (nSort) {
    case SORT_BY_NAME: return DETAILS_NAME_COLUMN;
    case SORT_BY_SIZE: return 1;
    case SORT_BY_DATE: return 2;
    default: return -1;
    }
}

bool SortOfColumn(int nColumn, DetailsSort& nSort)
{
    // Type is not tried, as its -1 would match a column number of -1. nSort is left alone when no
    // column matches.
    for (DetailsSort candidate : {SORT_BY_NAME, SORT_BY_SIZE, SORT_BY_DATE}) {
        if (ColumnOfSort(candidate) == nColumn) {
            nSort = candidate;
            return true;
        }
    }
    return false;
}

// For a nameWidth of 20 the widths are 20, 14, 18 and 12: the gap before a field counts into that
// field's column.
std::vector<int> DetailsColumnWidths(std::size_t nameWidth)
{
    // DetailsLine: the name, then two spaces before each of size (12), date (16) and attributes (5).
    return {static_cast<int>(nameWidth), 2 + 12, 2 + 16, 2 + 10};
}

namespace {

// Equal keys fall through to the name. Folders carry size 0, so a sort by size lists them by name
// among themselves.
bool InSortOrder(const CDetailsEntry& a, const CDetailsEntry& b, DetailsSort nSort)
{
    switch (nSort) {
    case SORT_BY_TYPE:
        if (Extension(a.m_strName) != Extension(b.m_strName))
            return NameLess(Extension(a.m_strName), Extension(b.m_strName));
        break;
    case SORT_BY_SIZE:
        if (a.m_nSize != b.m_nSize)
            return a.m_nSize > b.m_nSize;
        break;
    case SORT_BY_DATE:
        if (a.m_tModified != b.m_tModified)
            return a.m_tModified > b.m_tModified;
        break;
    default:
        break;
    }
    return NameLess(a.m_strName, b.m_strName);
}

} // namespace

void SortDetails(std::vector<CDetailsEntry>& entries, DetailsSort nSort, bool bReversed)
{
    std::stable_sort(entries.begin(), entries.end(), [nSort, bReversed](const CDetailsEntry& a, const CDetailsEntry& b) {
        if ((a.m_strName == "..") != (b.m_strName == ".."))
            return a.m_strName == "..";
        if (a.m_bDirectory != b.m_bDirectory)
            return a.m_bDirectory;
        // Reversing swaps the operands instead of negating the result, since a negated "less"
        // would call equal entries less than each other, which std::stable_sort does not allow.
        // Ties by name turn round as well.
        return bReversed ? InSortOrder(b, a, nSort) : InSortOrder(a, b, nSort);
    });
}

std::size_t NameColumnWidth(const std::vector<CDetailsEntry>& entries)
{
    std::size_t width = 4;
    // A folder's extra character is the '/' DetailsLine adds. The ".." entry gets none there, but
    // its 3 is below the minimum of 4 anyway.
    for (const CDetailsEntry& entry : entries)
        width = std::max(width, Utf8Length(entry.m_strName) + (entry.m_bDirectory ? 1 : 0));
    return std::min(width, MAX_NAME_COLUMN);
}

std::string DetailsLine(const CDetailsEntry& entry, std::size_t nameWidth)
{
    std::string name = entry.m_strName + (entry.m_bDirectory && entry.m_strName != ".." ? "/" : "");
    std::size_t length = Utf8Length(name);
    if (length < nameWidth)
        name.append(nameWidth - length, ' ');
    std::string size = entry.m_bDirectory ? std::string() : std::to_string(entry.m_nSize);
    if (size.size() < 12)
        size.insert(0, 12 - size.size(), ' ');
    char when[32] = "";
    struct tm local {};
    if (localtime_r(&entry.m_tModified, &local) != nullptr)
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    return name + "  " + size + "  " + when + "  " + entry.m_strAttributes;
}

// Rewriting a file's contents in place leaves the folder's own times alone, so that is not
// noticed. A folder that stat cannot reach gives an empty string.
std::string FolderSignature(const std::string& dir)
{
    struct stat st;
    if (stat(dir.c_str(), &st) != 0)
        return {};
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec) + ":" + std::to_string(st.st_nlink);
}

namespace {

// The desktop names the type of plain text where the old registry named its text-file class, which
// setup's text-file commands are written to: a text file opens through that class too.
constexpr const char* TEXT_TYPE = "text/plain";
constexpr const char* TEXT_CLASS = "txtfile";

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool ClassOpenCommand(const std::string& fileClass, std::string& command)
{
    platform::CRegKey classKey;
    return classKey.Open(fileClass + "\\shell\\open") && classKey.QueryValue("command", command, COMMAND_CAPACITY) &&
           !command.empty();
}

} // namespace

// For "/tmp/my notes.TXT" the key is ".txt". If its default value is "text/plain" and that class
// has no command, the one of txtfile is taken; edit %1 then becomes edit "/tmp/my notes.TXT". Only
// the first %1 is replaced, and commandLine is written on success alone.
bool RegisteredOpenCommand(const std::string& path, std::string& commandLine)
{
    std::size_t sep = path.find_last_of('/');
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    std::string extension = Extension(name);
    if (extension.empty())
        return false;
    platform::CRegKey key;
    std::string fileClass, command;
    if (!key.Open("." + extension) || !key.QueryValue("", fileClass, COMMAND_CAPACITY) || fileClass.empty())
        return false;
    if (!ClassOpenCommand(fileClass, command) &&
        !(EqualNoCase(fileClass, TEXT_TYPE) && ClassOpenCommand(TEXT_CLASS, command)))
        return false;
    std::string argument = CommandArgument(path);
    std::size_t at = command.find(FILE_PLACEHOLDER);
    if (at == std::string::npos)
        command += " " + argument;
    else
        command.replace(at, 2, argument);
    commandLine = command;
    return true;
}

int OpenFileAsFileManager(const std::string& path)
{
    std::string commandLine;
    // A registered command's result is final: the desktop's opener is not tried when starting it
    // fails.
    if (RegisteredOpenCommand(path, commandLine))
        return platform::StartProgram(commandLine);
    return platform::StartProgramWithArguments(DESKTOP_OPENER, {path});
}
