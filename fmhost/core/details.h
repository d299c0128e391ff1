// The listing as a file manager's details view: each entry with its size, date and time and
// attributes, sorted by one of the columns, as fixed-width lines; and what double-clicking a file
// starts: the registration database's open command for its extension, else the desktop's opener.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

enum DetailsSort { SORT_BY_NAME, SORT_BY_TYPE, SORT_BY_SIZE, SORT_BY_DATE };

// The listing's order: a column and whether it runs against that column's own direction.
struct CDetailsOrder {
    DetailsSort m_nSort = SORT_BY_NAME;
    bool m_bReversed = false;
    bool operator==(const CDetailsOrder&) const = default;
};
// Sorting by the column already sorted by reverses it; another column starts in its own direction.
// The View menu and the header both go through this.
CDetailsOrder NextOrder(CDetailsOrder current, DetailsSort nSort);

// The header's columns: name, size, date and time, attributes. The header column of a sort (-1 for
// type, which has none) and the sort of a header column (false for attributes).
inline constexpr int DETAILS_NAME_COLUMN = 0;
inline constexpr int DETAILS_ATTRIBUTES_COLUMN = 3;
int ColumnOfSort(DetailsSort nSort);
bool SortOfColumn(int nColumn, DetailsSort& nSort);
// Each column's width in characters, matching DetailsLine's layout.
std::vector<int> DetailsColumnWidths(std::size_t nameWidth);

struct CDetailsEntry {
    std::string m_strName;   // ".." for the parent
    bool m_bDirectory = false;
    std::uint64_t m_nSize = 0;
    std::time_t m_tModified = 0;
    std::string m_strAttributes; // letters of d (directory), l (link), r (read-only), h (hidden), x (executable)
};

// The entries of dir: ".." first (except at the root), then the rest; names starting with '.'
// only with bHidden. Unreadable: empty.
std::vector<CDetailsEntry> ReadDetails(const std::string& dir, bool bHidden);

// ".." first, folders before files, then by the column: name and type (the extension) in list
// order, size and date largest and newest first; ties by name.
// Reversed turns the order within the folders and within the files around; ".." and the folders
// stay first.
void SortDetails(std::vector<CDetailsEntry>& entries, DetailsSort nSort, bool bReversed = false);

// One line: the name (a folder's with a '/' after it) padded to nameWidth characters, the size
// right-aligned (blank for folders), "YYYY-MM-DD hh:mm" in local time, the attributes.
std::string DetailsLine(const CDetailsEntry& entry, std::size_t nameWidth);
// The name column's width for these entries: the longest name, at most MAX_NAME_COLUMN.
std::size_t NameColumnWidth(const std::vector<CDetailsEntry>& entries);
inline constexpr std::size_t MAX_NAME_COLUMN = 48;

// A signature of the folder that changes when entries are added, removed or renamed.
std::string FolderSignature(const std::string& dir);

// The command line of the registration database's open command for the file's extension
// (".ext" names a class whose shell\open\command is set; "%1" stands for the file, which is
// appended when the command has none). False when there is none.
bool RegisteredOpenCommand(const std::string& path, std::string& commandLine);

// Opens the file as a file manager does: the registered command, else the desktop's opener
// (xdg-open) with the path as one argument. The start result (32 and above: started).
int OpenFileAsFileManager(const std::string& path);
