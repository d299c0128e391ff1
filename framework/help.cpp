// Help command lines: the viewer's path and the topic as one quoted argument each, so that
// folders with blanks or quotes reach the viewer whole.
#include "framework/help.h"

#include "common/companions.h"
#include "framework/app.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// HelpCommandLine drives the rest: it looks for an executable viewer in the program's folder and
// quotes the viewer's path and the topic from HelpTopicOf. Otherwise it hands FileUrlOf the help
// file, with the context number as the fragment.
bool IsRunnable(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

std::string HelpTopicOf(const std::string& helpFile, unsigned nCommand, std::uint32_t nContext)
{
    return nCommand == HELP_CONTEXT ? helpFile + "#" + std::to_string(nContext) : helpFile;
}

std::string FileUrlOf(const std::string& path, const std::string& fragment)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : path) {
        // Unsigned, so that a UTF-8 byte above 0x7F shifts to a table index from 8 to 15 and not
        // to a negative one.
        auto byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            url += c;
        } else {
            // High half first: a blank, 0x20, becomes "%20".
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
    return fragment.empty() ? url : url + "#" + fragment;
}

std::string HelpCommandLine(const std::string& programFolder, const std::string& helpFile, unsigned nCommand,
                            std::uint32_t nContext)
{
    std::string viewer = programFolder + "/winhelp";
    if (IsRunnable(viewer))
        return companions::QuoteArgument(viewer) + " " +
               companions::QuoteArgument(HelpTopicOf(helpFile, nCommand, nContext));
    // The path needs no quoting here: encoding has already replaced its blanks, quotes and other
    // characters special to a shell.
    return "xdg-open " + FileUrlOf(helpFile, nCommand == HELP_CONTEXT ? std::to_string(nContext) : std::string());
}
