// file: tells what kind of file each name is, from three tests in a fixed order (or with the
// first two swapped): the description registered for its extension, the built-in table of magic
// numbers near the start of the file, and a last test that calls a file text when none of its
// first 512 bytes has the top bit set. Also the two debugging listings: the registered extensions
// and the magic table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Receives each finished report piece.
using FileTypeAppend = std::function<void(const std::string& text)>;

struct MagicEntry {
    std::int16_t nOffset;   // position of the pattern in the file; -1 ends the table
    std::uint16_t nLength;  // bytes in the pattern
    const char* pPattern;   // the bytes, zero-terminated (the terminator is not part of it)
    const char* pDescription;
};

constexpr std::size_t MAGIC_ENTRY_COUNT = 28;
// The 28 entries in test order, then the terminating entry.
extern const MagicEntry MagicTable[MAGIC_ENTRY_COUNT + 1];

constexpr std::size_t MAGIC_BUFFER_SIZE = 512;

// What the first bytes of a file hold: unread bytes keep the value FF.
struct CFileHead {
    unsigned char aBytes[MAGIC_BUFFER_SIZE];
    std::size_t nRead = 0;
};

// The description registered for the extension of name (from its last '.'), else its class;
// false when the extension is not registered or the name has none.
bool FindRegisteredType(const std::string& name, std::string& result);

// Fills head with FF and reads up to 512 bytes of the file; false when it cannot be opened.
bool ReadFileHead(const std::string& path, CFileHead& head);
// The description of the first table entry whose pattern the head holds, or nullptr.
const char* MatchMagic(const CFileHead& head);
// "ASCII text file" when every byte read is below 80 (hex), else "data file".
const char* ClassifyText(const CFileHead& head);

// The result for one file (opened relative to the current directory).
std::string FindFileType(const std::string& name, bool bMagicFirst);
// The report line for one file: the name in 24 columns, the result, CR LF.
std::string IdentifyFile(const std::string& name, bool bMagicFirst);

// One line per registered extension. Returns the number of lines; 0 after a message when the
// database cannot be opened.
int ListRegisteredTypes(const FileTypeAppend& append);
// One line per magic table entry. Returns the number of lines.
int ListMagicNumbers(const FileTypeAppend& append);
// The pattern column of ListMagicNumbers: the text when printable, else "0x" and hex digits.
std::string FormatMagicPattern(const MagicEntry& entry);

// The dialog's debug modes, in the order of its radio buttons.
enum FileTypeDebug { FTDEBUG_NONE = 0, FTDEBUG_REGISTRATION = 1, FTDEBUG_MAGIC = 2 };

// The whole report: each file that the patterns name (in lower case), or one of the listings.
// Returns the number of lines reported.
int ReportFileTypes(int nDebugMode, const std::string& patterns, bool bMagicFirst,
                    const FileTypeAppend& append);

// The utility's run in directory (the current directory): the report goes to the results text.
// Returns the number of lines reported.
int RunFileType(const std::string& directory, int nDebugMode, const std::string& patterns,
                bool bMagicFirst);
