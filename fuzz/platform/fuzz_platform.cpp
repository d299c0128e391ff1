// Feeds arbitrary text to the platform's parsers: wildcard matching, command-line splitting, the
// profile store, the registration database file, the MIME glob and package files, and the input
// file list. None may crash, hang or grow without bound; the first byte picks the parser.
#include "common/input_files.h"
#include "platform/dos_files.h"
#include "platform/mime_database.h"
#include "platform/profile.h"
#include "platform/program_start.h"
#include "platform/registry.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A plain buffer, so the clean-up at exit never meets an already destroyed string.
char g_szRoot[] = "/tmp/corvane-fuzz-platform-XXXXXX";

// The root is made on the first call and the same path comes back on each later one, because the
// static initialiser runs once per process. Inputs therefore share one tree, and files left by one
// input stay until a later one overwrites them.
std::string FuzzRoot()
{
    static const bool bMade = [] {
        // mkdtemp replaces the X's inside g_szRoot itself, so the array must stay writable and
        // holds the real path from here on.
        if (mkdtemp(g_szRoot) == nullptr)
            return false;
        std::string made = g_szRoot;
        for (const char* sub : {"/win", "/mime", "/mime/packages", "/mime/text", "/files"})
            mkdir((made + sub).c_str(), 0700);
        for (const char* name : {"/files/a.txt", "/files/B.TXT", "/files/readme", "/files/.hidden"})
            std::ofstream(made + name) << "x";
        setenv("CORVANE_WINDIR", (made + "/win").c_str(), 1);
        setenv("CORVANE_REGISTRY", (made + "/win/registry.txt").c_str(), 1);
        setenv("CORVANE_MIME_DIR", (made + "/mime").c_str(), 1);
        // atexit takes a plain function pointer, so this lambda can capture nothing and reads the
        // path from the global. The error_code overload keeps a failed removal from throwing
        // during exit.
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(g_szRoot, error);
        });
        return true;
    }();
    return bMade ? g_szRoot : "/tmp";
}

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the caller starts a parser on it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void FuzzWildcard(const std::string& text)
{
    std::size_t cut = text.find('\n');
    std::string pattern = text.substr(0, cut);
    // Without a newline the whole text serves as both pattern and name; "a*\nabc" gives the
    // pattern "a*" and the name "abc".
    std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
    platform::MatchDosWildcard(pattern, name);
    platform::SplitCommandArguments(text);
    platform::AsciiLower(text);
    platform::LastSeparator(text);
}

void FuzzProfile(const std::string& text)
{
    WriteText(FuzzRoot() + "/win/winfile.ini", text);
    // An opening bracket is kept: "abc=1" gives the section "abc", but "[abc]" gives "[abc".
    std::string section = text.substr(0, text.find_first_of("\n]="));
    platform::GetProfileString(section, "key", "default", 260, "winfile.ini");
    platform::GetProfileString("Corvane", "LoadPath", "", 280, "winfile.ini");
    platform::WriteProfileString(section, "Key", std::string("value"), "winfile.ini");
    platform::WriteProfileString("Corvane", "Editor", std::nullopt, "winfile.ini");
    platform::GetProfileString(section, "KEY", "", 10, "winfile.ini");
    platform::GetProfileSection(section, "winfile.ini");
}

void FuzzRegistry(const std::string& text)
{
    WriteText(FuzzRoot() + "/win/registry.txt", text);
    platform::CRegKey root;
    if (!root.Open(""))
        return;
    std::string name, value;
    // The limit of 64 keys bounds the work on a large file, and SetValue comes after the loop so
    // that the enumeration isn't disturbed by a write.
    for (std::size_t i = 0; i < 64 && root.EnumKey(i, name); ++i) {
        root.QueryValue(name, value, 80);
        platform::CRegKey sub;
        if (sub.Open(name))
            sub.EnumKey(0, value);
    }
    root.SetValue(text.substr(0, 40), "v");
}

// The text holds globs2, then after a NUL a package file.
void FuzzMime(const std::string& text)
{
    std::size_t cut = text.find('\0');
    WriteText(FuzzRoot() + "/mime/globs2", text.substr(0, cut));
    // The package is rewritten even when there is no NUL, so an earlier input's package can't
    // carry over into this one.
    WriteText(FuzzRoot() + "/mime/packages/fuzz.xml", cut == std::string::npos ? "" : text.substr(cut + 1));
    std::string type, comment;
    // The break at the end of the body means that just the first extension is looked up.
    for (const std::string& extension : platform::MimeExtensions()) {
        if (platform::LookupMimeType(extension, type))
            platform::LookupMimeComment(type + std::to_string(text.size()), comment);
        break;
    }
    platform::IsKnownMimeType(text.substr(0, 30));
}

void FuzzInputFiles(const std::string& text)
{
    // The working directory belongs to the whole process, so it is put back for the next input.
    std::string previous = platform::GetCurrentDir();
    if (!platform::ChangeDir(FuzzRoot() + "/files"))
        return;
    ExpandArchiveInputFiles(text.c_str());
    platform::ChangeDir(previous);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize == 0 || nSize > 65536)
        return 0;
    std::string text(reinterpret_cast<const char*>(pData) + 1, nSize - 1);
    static void (*const parsers[])(const std::string&) = {FuzzWildcard, FuzzProfile, FuzzRegistry, FuzzMime,
                                                          FuzzInputFiles};
    // Byte 7 gives 7 % 5 = 2, which is FuzzRegistry. Reordering or adding entries changes which
    // parser a saved input reaches.
    parsers[pData[0] % (sizeof parsers / sizeof parsers[0])](text);
    return 0;
}
