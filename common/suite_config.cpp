// The suite's settings: one table row per reader (key, default, capacity), so every program reads
// a key the same way. Nothing is cached; each call reads winfile.ini afresh.
#include "common/suite_config.h"

#include "platform/profile.h"

namespace config {

namespace {

// The capacities go to the profile read as its size limit; the extension's readers have a larger
// one than the other programs.
constexpr std::size_t EXTENSION_CAPACITY = 280;
constexpr std::size_t PROGRAM_CAPACITY = 260;

// The path is read and written under two spellings that differ in case, so reading back a written
// value relies on key names matching without regard to case.
constexpr const char* KEY_LOADPATH_READ = "LoadPath";
constexpr const char* KEY_LOADPATH_WRITTEN = "Loadpath";
constexpr const char* KEY_EDITOR = "Editor";
constexpr const char* KEY_SHELL = "Shell";
constexpr const char* KEY_GZIP = "Gzip";
constexpr const char* KEY_SHOWPRINT = "ShowPrint";

// The readers fill this by position: key, default, capacity. It holds bare pointers, which is fine
// for the string literals they pass.
struct CReaderSpec {
    const char* m_pszKey;
    const char* m_pszDefault;
    std::size_t m_nCapacity;
};

// Section and file are fixed here, so a reader chooses nothing but its row.
std::string ReadKey(const CReaderSpec& spec)
{
    return platform::GetProfileString(SECTION_CORVANE, spec.m_pszKey, spec.m_pszDefault, spec.m_nCapacity,
                                      PROFILE_FILE);
}

// An empty string and a missing value are different requests: the first is passed on as a value,
// the second deletes the key.
bool WriteKey(const char* key, const std::optional<std::string>& value)
{
    return platform::WriteProfileString(SECTION_CORVANE, key, value, PROFILE_FILE);
}

} // namespace

std::string ExtensionLoadPath() { return ReadKey({KEY_LOADPATH_READ, "c:/corvane", EXTENSION_CAPACITY}); }
std::string ExtensionEditor() { return ReadKey({KEY_EDITOR, "notepad.exe", EXTENSION_CAPACITY}); }
std::string ExtensionShell() { return ReadKey({KEY_SHELL, "command.com", EXTENSION_CAPACITY}); }

// Same key as ExtensionLoadPath, but with backslashes in the default and the smaller capacity, so
// the two can differ when the key is unset.
std::string ViewerLoadPath() { return ReadKey({KEY_LOADPATH_READ, "c:\\corvane", PROGRAM_CAPACITY}); }

std::string GzipCommand() { return ReadKey({KEY_GZIP, "", PROGRAM_CAPACITY}); }

// The empty defaults let setup see that a key is unset, where the extension's readers would return
// a usable program or path.
std::string SetupLoadPath() { return ReadKey({KEY_LOADPATH_READ, "", PROGRAM_CAPACITY}); }
std::string SetupEditor() { return ReadKey({KEY_EDITOR, "", PROGRAM_CAPACITY}); }
std::string SetupShell() { return ReadKey({KEY_SHELL, "", PROGRAM_CAPACITY}); }
std::string SetupGzip() { return ReadKey({KEY_GZIP, "", PROGRAM_CAPACITY}); }

bool WriteLoadPath(const std::optional<std::string>& value) { return WriteKey(KEY_LOADPATH_WRITTEN, value); }
bool WriteEditor(const std::optional<std::string>& value) { return WriteKey(KEY_EDITOR, value); }
bool WriteShell(const std::optional<std::string>& value) { return WriteKey(KEY_SHELL, value); }
bool WriteGzip(const std::optional<std::string>& value) { return WriteKey(KEY_GZIP, value); }
// This key has no reader here and is never given a value; it can just be removed.
bool DeleteShowPrint() { return WriteKey(KEY_SHOWPRINT, std::nullopt); }

// Goes past WriteKey because that always writes to the Corvane section.
bool WriteAddOn(const std::optional<std::string>& value)
{
    return platform::WriteProfileString(SECTION_ADDONS, ADDON_KEY, value, PROFILE_FILE);
}

} // namespace config
