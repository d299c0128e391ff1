// The input file list: the text is cut into patterns at blanks (a run of blanks and tabs after a
// blank is one separator; a tab alone separates nothing), each pattern cut to 13 characters and
// searched for ordinary files, each pattern's matches sorted by byte order, 1024 names at most.
#include "common/input_files.h"

#include "common/report.h"
#include "platform/dos_files.h"

#include <algorithm>
#include <cstring>
#include <new>

std::vector<std::string> InputFiles;
std::int16_t InputFileCount = 0;

namespace {

constexpr std::size_t MAX_PATTERN_CHARS = 13;

enum ExpandResult { EXPAND_DONE, EXPAND_NO_MEMORY };

// The 13-character limit of a DOS pattern applies to the name; a directory part before it stays
// whole, or a path such as sub/file.txt would be cut into another name.
std::string CutPattern(const std::string& token)
{
    std::size_t separator = platform::LastSeparator(token);
    std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    return token.substr(0, nameStart + std::min(token.size() - nameStart, MAX_PATTERN_CHARS));
}

// The next pattern from cursor; cursor is null afterwards when no blank followed it.
std::string NextPattern(const char*& cursor)
{
    const char* blank = std::strchr(cursor, ' ');
    std::size_t length = blank != nullptr ? static_cast<std::size_t>(blank - cursor) : std::strlen(cursor);
    std::string pattern = CutPattern(std::string(cursor, length));
    if (blank == nullptr) {
        cursor = nullptr;
        return pattern;
    }
    ++blank;
    while (*blank == ' ' || *blank == '\t')
        ++blank;
    cursor = blank;
    return pattern;
}

// A pattern's directory part stays on its names: callers open them relative to the current
// directory, and a bare name would there mean another file (one that an in-place rewrite would hit).
std::string DirectoryPart(const std::string& pattern)
{
    std::size_t separator = platform::LastSeparator(pattern);
    return separator == std::string::npos ? std::string() : pattern.substr(0, separator + 1);
}

ExpandResult AddMatches(const std::string& pattern)
{
    std::size_t start = static_cast<std::size_t>(InputFileCount);
    std::string directory = DirectoryPart(pattern);
    for (const platform::CFindEntry& entry : platform::FindFiles(pattern, platform::ATTR_NORMAL)) {
        if (InputFileCount >= MAX_INPUT_FILES)
            break;
        try {
            InputFiles.push_back(directory + entry.strName);
        } catch (const std::bad_alloc&) {
            // The standard library's way of saying the allocation failed; the names so far stay.
            return EXPAND_NO_MEMORY;
        }
        ++InputFileCount;
    }
    std::sort(InputFiles.begin() + static_cast<std::ptrdiff_t>(start), InputFiles.end());
    return EXPAND_DONE;
}

bool BuildList(const char* patterns, bool& bOutOfMemory)
{
    InputFiles.clear();
    InputFileCount = 0;
    bOutOfMemory = false;
    const char* cursor = patterns != nullptr ? patterns : "";
    // Once the list is full, later patterns add nothing.
    while (cursor != nullptr && InputFileCount < MAX_INPUT_FILES) {
        std::string pattern = NextPattern(cursor);
        if (AddMatches(pattern) == EXPAND_NO_MEMORY) {
            bOutOfMemory = true;
            return false;
        }
    }
    return InputFileCount > 0;
}

} // namespace

int ExpandInputFiles(const char* patterns)
{
    bool bOutOfMemory = false;
    if (BuildList(patterns, bOutOfMemory))
        return 1;
    ReportMessage(bOutOfMemory ? "Out of memory" : "Cant open specified input file");
    return 0;
}

std::vector<std::string> SplitInputPatterns(const char* patterns)
{
    std::vector<std::string> result;
    const char* cursor = patterns != nullptr ? patterns : "";
    while (cursor != nullptr)
        result.push_back(NextPattern(cursor));
    return result;
}

int ExpandArchiveInputFiles(const char* patterns)
{
    bool bOutOfMemory = false;
    if (BuildList(patterns, bOutOfMemory))
        return 1;
    if (bOutOfMemory)
        ReportMessage("Out of memory");
    return 0;
}
