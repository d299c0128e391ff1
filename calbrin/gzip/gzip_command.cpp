// Gzip delegation: builds the command from the setting and the From names and starts it without
// a shell.
#include "calbrin/gzip/gzip_command.h"

#include "common/companions.h"
#include "common/report.h"
#include "common/suite_config.h"
#include "platform/dos_files.h"
#include "platform/program_start.h"

#include <sys/stat.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The end of the next word at or after start, and the start of the word after it.
std::size_t WordEnd(const std::string& text, std::size_t start)
{
    while (start < text.size() && !IsBlank(text[start]))
        ++start;
    return start;
}

std::size_t SkipBlanks(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

// A name that starts like an option is given a directory part, which every gzip reads as a file.
std::string AsFileArgument(const std::string& name)
{
    return !name.empty() && name[0] == '-' ? "./" + name : name;
}

} // namespace

std::vector<std::string> GzipNameArguments(const std::string& from)
{
    std::vector<std::string> names;
    std::size_t pos = SkipBlanks(from, 0);
    while (pos < from.size()) {
        std::size_t firstEnd = WordEnd(from, pos);
        std::size_t nameEnd = firstEnd;
        std::string name = from.substr(pos, firstEnd - pos);
        // The longest run of words that names a file on disk is one name ("sp ace.txt").
        for (std::size_t end = firstEnd; end < from.size();) {
            end = WordEnd(from, SkipBlanks(from, end));
            std::string candidate = platform::ResolvePathNoCase(from.substr(pos, end - pos));
            if (Exists(candidate)) {
                nameEnd = end;
                name = candidate;
            }
        }
        if (nameEnd == firstEnd)
            name = platform::ResolvePathNoCase(name);
        names.push_back(AsFileArgument(name));
        pos = SkipBlanks(from, nameEnd);
    }
    return names;
}

bool RunGzip(bool bDecompress, const std::string& from)
{
    std::string setting = config::GzipCommand();
    if (setting.empty()) {
        ReportMessage("Gzip not set - rerun Corvane setup");
        return false;
    }
    // The setting is a command line of its own; the names go as arguments, never split again.
    std::string command = companions::GzipProgramCommand(setting, bDecompress, "");
    if (platform::StartProgramWithArguments(command, GzipNameArguments(from)) < 32) {
        ReportMessage("cant execute GZIP program");
        return false;
    }
    return true;
}
