// split and unsplit: cut one file into pieces of so many lines, bytes, kilobytes or megabytes,
// named after the file with a three-letter extension that counts up ("xaa", xab ... zzz), and
// join such pieces back. Writes files only; reports nothing but its messages. No Qt.
#pragma once

#include <cstdint>
#include <string>

enum SplitType { SPLIT_SPLIT = 0, SPLIT_UNSPLIT = 1 };
enum SplitUnit { UNIT_LINES = 0, UNIT_BYTES = 1, UNIT_KILOBYTES = 2, UNIT_MEGABYTES = 3 };

// The dialog's values.
struct CSplitOptions {
    std::string strFileName;
    std::string strExtension;
    int nType = -1;                 // SplitType
    int nUnit = -1;                 // SplitUnit; anything else counts lines
    std::int32_t nUnitsPerFile = 0; // 0 or negative: everything goes into the first piece
};

// The line read of lines mode: up to and including a line feed, at most this many bytes.
constexpr std::size_t SPLIT_LINE_CHUNK = 1023;
// The block of kilobytes and megabytes mode.
constexpr std::size_t SPLIT_BLOCK = 1024;

// The OK checks of the dialog: the message for the first field that fails, else empty.
std::string CheckSplitFields(const CSplitOptions& options);

// The file name without its extension (the part from the last '.' of its last component on).
std::string SplitBaseName(const std::string& fileName);

// Counts the last three characters of the name up by one, 'z' wrapping to 'a' with a carry.
// False (after "Too many output files.\r\nUse larger units.") when the first one passes 'z'.
bool AdvancePieceName(std::string& name);

// Cuts the file into the pieces base.ext, base.ext+1 ... nUnitSize is 0 for lines, else the
// bytes of one unit; a new piece starts as soon as one holds nUnitsPerFile units. False after a
// message when the split stopped early.
bool SplitFile(const std::string& fileName, const std::string& base, const std::string& ext,
               std::size_t nUnitSize, std::int64_t nUnitsPerFile);

// Joins base.ext, base.ext+1 ... up to the first missing piece (or directory) into the file.
// The file is replaced only once the join is complete. False after a message when nothing was
// joined; the file is then as it was.
bool UnsplitFile(const std::string& fileName, const std::string& base, const std::string& ext);

// The utility's run with the dialog's values (megabytes count as 1024 blocks of 1024 bytes).
bool RunSplit(const CSplitOptions& options);
