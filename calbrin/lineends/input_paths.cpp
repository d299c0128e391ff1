// Expansion of the From text pattern by pattern, keeping each pattern's directory.
#include "calbrin/lineends/input_paths.h"

#include "common/input_files.h"
#include "common/report.h"
#include "platform/dos_files.h"

namespace calbrin {

namespace {

// The patterns as the input list splits them: a blank separates, and blanks and tabs after that
// blank belong to the same separator.
std::vector<std::string> SplitPatterns(const std::string& from)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    for (;;) {
        std::size_t blank = from.find(' ', start);
        patterns.push_back(from.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            return patterns;
        start = from.find_first_not_of(" \t", blank + 1);
        if (start == std::string::npos)
            start = from.size();
    }
}

} // namespace

int ExpandInputPaths(const std::string& from, std::vector<std::string>& paths)
{
    paths.clear();
    for (const std::string& pattern : SplitPatterns(from)) {
        if (pattern.empty() || !ExpandArchiveInputFiles(pattern.c_str()))
            continue;
        std::size_t separator = platform::LastSeparator(pattern);
        std::string directory = separator == std::string::npos ? "" : pattern.substr(0, separator + 1);
        for (int i = 0; i < InputFileCount && paths.size() < MAX_INPUT_FILES; ++i)
            paths.push_back(directory + InputFiles[static_cast<std::size_t>(i)]);
    }
    if (paths.empty())
        ReportMessage("Cant open specified input file");
    return static_cast<int>(paths.size());
}

} // namespace calbrin
