// The profile store: INI text files read and written with the Windows profile-call semantics.
// Section and key names match without regard to ASCII case; the first matching section and key
// win; a write keeps every other line (comments, order, other sections) as it was and replaces
// the file atomically.
#include "platform/profile.h"

#include "platform/atomic_file.h"
#include "platform/dos_files.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace platform {

namespace {

// Reads and changes INI files as a list of lines, with line indexes serving as positions. Each
// public call maps the name with ProfilePath, reads the file afresh and parses it; nothing is kept
// between calls. Reads then go through FindSection and the key lines up to SectionEnd. A write
// checks its input first, edits the list in ApplyWrite and hands the joined text to
// ReplaceFileAtomically.
constexpr std::size_t MAX_PROFILE_BYTES = 16u << 20;
// Test for this before doing arithmetic on an index: adding one wraps to 0, and a scan would start
// at the top of the file.
constexpr std::size_t NO_LINE = static_cast<std::size_t>(-1);

// Lines are held without their endings; one flag for the whole file says which ending JoinIni puts
// back.
struct CIniText {
    std::vector<std::string> m_vLines;
    bool m_bCrlf = false;
};

std::string Trim(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

CIniText ParseIni(const std::string& content)
{
    CIniText ini;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        // A final line without a newline ends the loop without adding an empty one, so "a\nb" and
        // "a\nb\n" both give two lines.
        std::size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            // The list is still empty only at the first line, so that line alone decides the
            // ending for the whole file.
            if (ini.m_vLines.empty())
                ini.m_bCrlf = true;
        }
        ini.m_vLines.push_back(std::move(line));
        pos = next;
    }
    return ini;
}

std::string JoinIni(const CIniText& ini)
{
    std::string text;
    const char* eol = ini.m_bCrlf ? "\r\n" : "\n";
    for (const std::string& line : ini.m_vLines)
        text += line + eol;
    return text;
}

bool ParseSectionHeader(const std::string& line, std::string& name)
{
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '[')
        return false;
    // Text after the first bracket is ignored, so "[ Main ] x" names the section "Main". A line
    // with no closing bracket is not a header and does not end the section before it.
    std::size_t close = trimmed.find(']');
    if (close == std::string::npos)
        return false;
    name = Trim(std::string_view(trimmed).substr(1, close - 1));
    return true;
}

bool ParseKeyLine(const std::string& line, std::string& key, std::string& value)
{
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#' || trimmed[0] == '[')
        return false;
    // The first equals sign splits the line: "a=b=c" gives the key "a" and the value "b=c". Quotes
    // and a later semicolon stay part of the value.
    std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
        return false;
    key = Trim(std::string_view(trimmed).substr(0, equals));
    value = Trim(std::string_view(trimmed).substr(equals + 1));
    return true;
}

std::size_t FindSection(const CIniText& ini, const std::string& section)
{
    std::string name;
    for (std::size_t i = 0; i < ini.m_vLines.size(); ++i) {
        if (ParseSectionHeader(ini.m_vLines[i], name) && SameName(name, section))
            return i;
    }
    return NO_LINE;
}

// Gives the index one past the section's last line, which is the next header or the end of the
// file. A header repeating the same name ends it too, so entries under the repeat are not seen.
std::size_t SectionEnd(const CIniText& ini, std::size_t header)
{
    std::string name;
    std::size_t i = header + 1;
    while (i < ini.m_vLines.size() && !ParseSectionHeader(ini.m_vLines[i], name))
        ++i;
    return i;
}

// The value doubles as scratch space: after a failed search it may hold the value of some other
// key, so callers must look at the returned index first.
std::size_t FindKey(const CIniText& ini, std::size_t header, const std::string& key, std::string& value)
{
    std::size_t end = SectionEnd(ini, header);
    std::string name;
    for (std::size_t i = header + 1; i < end; ++i) {
        if (ParseKeyLine(ini.m_vLines[i], name, value) && SameName(name, key))
            return i;
    }
    return NO_LINE;
}

// New keys go after the section's last non-blank line, so a blank line before the next
// section stays where it was.
std::size_t InsertPosition(const CIniText& ini, std::size_t header)
{
    std::size_t end = SectionEnd(ini, header);
    // With a header at 4, a key at 5, a blank at 6 and the next header at 7, the result is 6. The
    // lower bound keeps an empty section's first key below its header.
    while (end > header + 1 && Trim(ini.m_vLines[end - 1]).empty())
        --end;
    return end;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Refuses what would not read back as written: a bracket would cut the section name short, an
// equals sign would move the split, a line break would add lines, and a key starting like a
// comment or header would not be seen as a key. Values may contain equals signs. Deletions pass
// the same checks.
bool IsValidEntry(const std::string& section, const std::string& key, const std::optional<std::string>& value)
{
    if (section.empty() || HasLineBreak(section) || section.find(']') != std::string::npos)
        return false;
    std::string trimmedKey = Trim(key);
    if (trimmedKey.empty() || HasLineBreak(key) || key.find('=') != std::string::npos)
        return false;
    if (trimmedKey[0] == ';' || trimmedKey[0] == '#' || trimmedKey[0] == '[')
        return false;
    return !value || !HasLineBreak(*value);
}

// Returns whether the lines changed. False comes only from deleting a key or section that is not
// there, and WriteProfileString relies on that.
bool ApplyWrite(CIniText& ini, const std::string& section, const std::string& key,
                const std::optional<std::string>& value)
{
    std::string line = Trim(key) + "=" + (value ? Trim(*value) : std::string());
    std::size_t header = FindSection(ini, section);
    if (header == NO_LINE) {
        if (!value)
            return false;
        // Sets the new section off with a blank line, unless the file is empty or already ends in
        // one.
        if (!ini.m_vLines.empty() && !Trim(ini.m_vLines.back()).empty())
            ini.m_vLines.push_back("");
        ini.m_vLines.push_back("[" + section + "]");
        ini.m_vLines.push_back(line);
        return true;
    }
    std::string oldValue;
    std::size_t at = FindKey(ini, header, key, oldValue);
    if (!value) {
        if (at == NO_LINE)
            return false;
        // Only the key's line goes; the section header stays even when no keys are left under it.
        ini.m_vLines.erase(ini.m_vLines.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    std::string writtenKey;
    // Parsing the line again recovers the key as the file spells it. Blanks around the parts are
    // dropped: writing 7 to "  Width = 5" under the key "width" gives "Width=7".
    if (at != NO_LINE && ParseKeyLine(ini.m_vLines[at], writtenKey, oldValue))
        ini.m_vLines[at] = writtenKey + "=" + Trim(*value); // the key keeps its spelling
    else
        ini.m_vLines.insert(ini.m_vLines.begin() + static_cast<std::ptrdiff_t>(InsertPosition(ini, header)), line);
    return true;
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return home;
    // Without HOME, the user's entry in the password database supplies the directory, and the root
    // is the last resort.
    const passwd* pEntry = getpwuid(getuid());
    return (pEntry != nullptr && pEntry->pw_dir != nullptr) ? pEntry->pw_dir : "/";
}

bool IsWindowsDirPrefix(const std::string& file, std::size_t& rest)
{
    static const char* const prefixes[] = {"c:/windows/", "c:\\windows\\", "c:\\windows/", "c:/windows\\"};
    std::string lowered = AsciiLower(file);
    for (const char* prefix : prefixes) {
        std::string_view p(prefix);
        if (lowered.compare(0, p.size(), p) == 0) {
            // Lower-casing ASCII keeps the length, so the offset also fits the original spelling:
            // "C:\WINDOWS\app.ini" gives 11, and the text from there is "app.ini".
            rest = p.size();
            return true;
        }
    }
    return false;
}

} // namespace

std::string WindowsDirectory()
{
    const char* windir = std::getenv("CORVANE_WINDIR");
    if (windir != nullptr && *windir != '\0')
        return windir;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, since it would make the profile location depend on
    // the current directory.
    if (config != nullptr && config[0] == '/')
        return JoinPath(config, "corvane");
    return JoinPath(HomeDirectory(), ".config/corvane");
}

std::string ProfilePath(const std::string& file)
{
    std::size_t rest = 0;
    // This test must come before the separator test, because prefixed names contain separators and
    // would otherwise be taken as ordinary host paths. Folders after the prefix are kept, so
    // "c:/windows/sub/x.ini" means sub/x.ini in the Windows directory.
    if (IsWindowsDirPrefix(file, rest))
        return ResolvePathNoCase(JoinPath(WindowsDirectory(), file.substr(rest)));
    if (LastSeparator(file) == std::string::npos)
        return ResolvePathNoCase(JoinPath(WindowsDirectory(), file));
    return ResolvePathNoCase(file);
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, std::size_t capacity,
                             const std::string& file)
{
    // The default stands unless the key is actually found. A key present with an empty value gives
    // an empty string, not the default.
    std::string result = defaultValue;
    std::string content;
    if (ReadWholeFile(ProfilePath(file), content, MAX_PROFILE_BYTES)) {
        CIniText ini = ParseIni(content);
        std::size_t header = FindSection(ini, section);
        std::string value;
        if (header != NO_LINE && FindKey(ini, header, key, value) != NO_LINE)
            result = value;
    }
    // The capacity counts a terminating zero, as a Windows buffer does, so 8 leaves 7 bytes. Zero
    // is handled first because the subtraction below would wrap. The cut applies to the default as
    // well.
    if (capacity == 0)
        return {};
    if (result.size() > capacity - 1)
        result.resize(capacity - 1);
    return result;
}

std::vector<std::pair<std::string, std::string>> GetProfileSection(const std::string& section,
                                                                   const std::string& file)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::string content;
    if (!ReadWholeFile(ProfilePath(file), content, MAX_PROFILE_BYTES))
        return entries;
    CIniText ini = ParseIni(content);
    std::size_t header = FindSection(ini, section);
    if (header == NO_LINE)
        return entries;
    std::size_t end = SectionEnd(ini, header);
    std::unordered_set<std::string> seen; // lower-case names, so a large section stays linear
    std::string key, value;
    for (std::size_t i = header + 1; i < end; ++i) {
        // The set refuses a name already seen in any case, so the first spelling and value win,
        // the same line FindKey would pick.
        if (ParseKeyLine(ini.m_vLines[i], key, value) && seen.insert(AsciiLower(key)).second)
            entries.emplace_back(key, value);
    }
    return entries;
}

std::vector<std::string> GetProfileKeys(const std::string& section, const std::string& file)
{
    std::vector<std::string> keys;
    // The returned list is a temporary that lives until the loop ends, so the names can be moved
    // out of it.
    for (auto& entry : GetProfileSection(section, file))
        keys.push_back(std::move(entry.first));
    return keys;
}

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::optional<std::string>& value, const std::string& file)
{
    if (!IsValidEntry(section, key, value))
        return false;
    std::string path = ProfilePath(file);
    std::string content;
    // A file that exists but cannot be read stops the write; going on with empty content would
    // replace it with just the new entry. A missing file is fine and starts out empty.
    if (!ReadWholeFile(path, content, MAX_PROFILE_BYTES) && access(path.c_str(), F_OK) == 0)
        return false;
    CIniText ini = ParseIni(content);
    // Deleting what is not there leaves the file alone.
    if (!ApplyWrite(ini, section, key, value))
        return !value;
    return ReplaceFileAtomically(path, JoinIni(ini));
}

} // namespace platform
