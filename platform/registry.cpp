// The registration database below HKEY_CLASSES_ROOT as a text file of ours: one key a line,
// "path\to\key = default value" or just "path\to\key", '#' or ';' comments. Key paths match
// without regard to ASCII case. A key exists when the file names it or a key below it. Keys the
// file does not hold are answered from the shared MIME database: ".ext" gives the type, the type
// gives its description. Only the file is ever written.
#include "platform/registry.h"

#include "platform/atomic_file.h"
#include "platform/desktop_programs.h"
#include "platform/dos_files.h"
#include "platform/mime_database.h"
#include "platform/profile.h"

#include <cstdlib>
#include <set>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t MAX_REGISTRY_BYTES = 16u << 20;
constexpr const char* REGISTRY_FILE = "registry.txt";

using CKeyPath = std::vector<std::string>; // components

struct CRegEntry {
    std::size_t m_nLine = 0;
    std::string m_strPath;  // as written
    CKeyPath m_vSpelled;    // components as written
    CKeyPath m_vKey;        // components in lower case
    bool m_bHasValue = false;
    std::string m_strValue;
};

struct CRegText {
    std::vector<std::string> m_vLines;
    std::vector<CRegEntry> m_vEntries;
    bool m_bUnreadable = false; // exists but could not be read: never to be overwritten
};

std::string Trim(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

// Components as written; empty ones (leading, trailing or doubled '\\') are dropped.
CKeyPath SpelledKeyPath(const std::string& text)
{
    CKeyPath key;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t sep = text.find('\\', pos);
        if (sep == std::string::npos)
            sep = text.size();
        std::string component = Trim(std::string_view(text).substr(pos, sep - pos));
        if (!component.empty())
            key.push_back(component);
        pos = sep + 1;
    }
    return key;
}

CKeyPath LowerKeyPath(const CKeyPath& spelled)
{
    CKeyPath key;
    for (const std::string& component : spelled)
        key.push_back(AsciiLower(component));
    return key;
}

bool ParseEntry(const std::string& line, CRegEntry& entry)
{
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';')
        return false;
    std::size_t equals = trimmed.find('=');
    entry.m_strPath = Trim(std::string_view(trimmed).substr(0, equals));
    entry.m_vSpelled = SpelledKeyPath(entry.m_strPath);
    entry.m_vKey = LowerKeyPath(entry.m_vSpelled);
    entry.m_bHasValue = equals != std::string::npos;
    entry.m_strValue = entry.m_bHasValue ? Trim(std::string_view(trimmed).substr(equals + 1)) : std::string();
    return !entry.m_vKey.empty();
}

CRegText LoadRegistry()
{
    CRegText reg;
    std::string content;
    std::string path = RegistryPath();
    if (!ReadWholeFile(path, content, MAX_REGISTRY_BYTES)) {
        reg.m_bUnreadable = access(path.c_str(), F_OK) == 0;
        return reg;
    }
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string::npos)
            end = content.size();
        reg.m_vLines.push_back(content.substr(pos, end - pos));
        CRegEntry entry;
        if (ParseEntry(reg.m_vLines.back(), entry)) {
            entry.m_nLine = reg.m_vLines.size() - 1;
            reg.m_vEntries.push_back(std::move(entry));
        }
        pos = end + 1;
    }
    return reg;
}

bool StartsWith(const CKeyPath& key, const CKeyPath& prefix)
{
    if (key.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (key[i] != prefix[i])
            return false;
    }
    return true;
}

bool FileHoldsKey(const CRegText& reg, const CKeyPath& key)
{
    for (const CRegEntry& entry : reg.m_vEntries) {
        if (StartsWith(entry.m_vKey, key))
            return true;
    }
    return false;
}

const CRegEntry* FindEntryWithValue(const CRegText& reg, const CKeyPath& key)
{
    for (const CRegEntry& entry : reg.m_vEntries) {
        if (entry.m_vKey == key && entry.m_bHasValue)
            return &entry;
    }
    return nullptr;
}

CKeyPath Append(const CKeyPath& key, const std::string& subKey)
{
    CKeyPath full = key;
    for (std::string& component : SpelledKeyPath(subKey))
        full.push_back(std::move(component));
    return full;
}

// The MIME database answers one-component keys only: ".ext" and "type/subtype".
bool MimeHoldsKey(const CKeyPath& key)
{
    if (key.size() != 1)
        return false;
    std::string type;
    if (key[0][0] == '.')
        return LookupMimeType(key[0], type);
    return IsKnownMimeType(key[0]);
}

bool MimeValue(const CKeyPath& key, std::string& value)
{
    if (key.size() != 1)
        return false;
    if (key[0][0] == '.')
        return LookupMimeType(key[0], value);
    if (!IsKnownMimeType(key[0]))
        return false;
    if (!LookupMimeComment(key[0], value))
        value.clear();
    return true;
}

// The text-file class as the desktop's default application for text/plain gives it, for a
// database that holds none of its own: the class, its open and print verbs and their commands.
constexpr const char* TEXT_CLASS = "txtfile";
constexpr const char* TEXT_TYPE = "text/plain";
constexpr const char* FILE_PLACEHOLDER = "%1";

// One argument of a command line as program start splits it back.
std::string CommandArgument(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The default application's command with "%1" where the file goes; empty when there is none.
std::string DesktopTextCommand()
{
    std::vector<std::string> argv = DesktopEntryCommand(DefaultApplicationEntry(TEXT_TYPE), {FILE_PLACEHOLDER});
    std::string line;
    for (const std::string& arg : argv)
        line += (line.empty() ? "" : " ") + (arg == FILE_PLACEHOLDER ? arg : CommandArgument(arg));
    return line;
}

// txtfile, txtfile\shell, txtfile\shell\open|print and their command keys.
bool IsTextClassKey(const CKeyPath& key)
{
    if (key.empty() || key[0] != TEXT_CLASS || key.size() > 4)
        return false;
    if (key.size() >= 2 && key[1] != "shell")
        return false;
    if (key.size() >= 3 && key[2] != "open" && key[2] != "print")
        return false;
    return key.size() < 4 || key[3] == "command";
}

bool DesktopHoldsKey(const CKeyPath& key)
{
    return IsTextClassKey(key) && !DesktopTextCommand().empty();
}

bool DesktopValue(const CKeyPath& key, std::string& value)
{
    if (!IsTextClassKey(key))
        return false;
    std::string command = DesktopTextCommand();
    if (command.empty())
        return false;
    if (key.size() == 4)
        value = command; // the editor prints from its own window, so print opens it too
    else if (key.size() != 1 || !LookupMimeComment(TEXT_TYPE, value))
        value.clear();
    return true;
}

// A key that its line would not read back as itself cannot be written: '=' ends the path, a
// line break ends the line, '#' and ';' start a comment.
bool IsWritableKey(const CKeyPath& key)
{
    if (key.empty() || key[0][0] == '#' || key[0][0] == ';')
        return false;
    for (const std::string& component : key) {
        if (component.find_first_of("=\r\n") != std::string::npos)
            return false;
    }
    return true;
}

std::string SpellKey(const CKeyPath& key)
{
    std::string text;
    for (const std::string& component : key)
        text += (text.empty() ? "" : "\\") + component;
    return text;
}

// The subkey names of key: the file's, in file order, spelled as first written; below the root
// also the MIME extensions the file does not hold, sorted.
std::vector<std::string> ChildNames(const CRegText& reg, const CKeyPath& key)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const CRegEntry& entry : reg.m_vEntries) {
        if (entry.m_vKey.size() <= key.size() || !StartsWith(entry.m_vKey, key))
            continue;
        if (seen.insert(entry.m_vKey[key.size()]).second)
            names.push_back(entry.m_vSpelled[key.size()]);
    }
    if (!key.empty())
        return names;
    for (const std::string& extension : MimeExtensions()) {
        if (seen.insert(extension).second)
            names.push_back(extension);
    }
    return names;
}

} // namespace

struct CRegKey::CImpl {
    CKeyPath m_vSpelled;
    // Names taken at index 0 and used for the rest of that enumeration, so listing n keys
    // reads the database once, not n times.
    std::vector<std::string> m_vEnumNames;
};

CRegKey::CRegKey() = default;
CRegKey::~CRegKey() = default;
CRegKey::CRegKey(CRegKey&&) noexcept = default;
CRegKey& CRegKey::operator=(CRegKey&&) noexcept = default;

bool CRegKey::Open(const std::string& keyPath)
{
    Close();
    CKeyPath spelled = SpelledKeyPath(keyPath);
    CKeyPath key = LowerKeyPath(spelled);
    if (!key.empty() && !FileHoldsKey(LoadRegistry(), key) && !MimeHoldsKey(key) && !DesktopHoldsKey(key))
        return false;
    m_pImpl = std::make_unique<CImpl>();
    m_pImpl->m_vSpelled = std::move(spelled);
    return true;
}

void CRegKey::Close()
{
    m_pImpl.reset();
}

bool CRegKey::IsOpen() const
{
    return m_pImpl != nullptr;
}

bool CRegKey::QueryValue(const std::string& subKey, std::string& value, std::size_t capacity) const
{
    value.clear();
    if (!m_pImpl)
        return false;
    CKeyPath full = LowerKeyPath(Append(m_pImpl->m_vSpelled, subKey));
    CRegText reg = LoadRegistry();
    std::string found;
    if (const CRegEntry* pEntry = FindEntryWithValue(reg, full))
        found = pEntry->m_strValue;
    else if (!full.empty() && !FileHoldsKey(reg, full) && !MimeValue(full, found) && !DesktopValue(full, found))
        return false;
    // A key that exists without a default value (and the root) reads as empty.
    if (capacity > 0)
        value = found.substr(0, capacity - 1);
    return true;
}

bool CRegKey::SetValue(const std::string& subKey, const std::string& value)
{
    if (!m_pImpl || value.find_first_of("\r\n") != std::string::npos)
        return false;
    CKeyPath spelled = Append(m_pImpl->m_vSpelled, subKey);
    CKeyPath full = LowerKeyPath(spelled);
    if (!IsWritableKey(spelled))
        return false;
    CRegText reg = LoadRegistry();
    if (reg.m_bUnreadable)
        return false;
    bool bReplaced = false;
    for (const CRegEntry& entry : reg.m_vEntries) {
        if (entry.m_vKey == full && !bReplaced) {
            reg.m_vLines[entry.m_nLine] = entry.m_strPath + " = " + Trim(value);
            bReplaced = true;
        }
    }
    if (!bReplaced)
        reg.m_vLines.push_back(SpellKey(spelled) + " = " + Trim(value));
    m_pImpl->m_vEnumNames.clear();
    std::string content;
    for (const std::string& text : reg.m_vLines)
        content += text + "\n";
    return ReplaceFileAtomically(RegistryPath(), content);
}

bool CRegKey::EnumKey(std::size_t index, std::string& name) const
{
    name.clear();
    if (!m_pImpl)
        return false;
    std::vector<std::string>& names = m_pImpl->m_vEnumNames;
    if (index == 0 || names.empty())
        names = ChildNames(LoadRegistry(), LowerKeyPath(m_pImpl->m_vSpelled));
    if (index >= names.size())
        return false;
    name = names[index];
    return true;
}

std::string RegistryPath()
{
    const char* own = std::getenv("CORVANE_REGISTRY");
    if (own != nullptr && *own != '\0')
        return own;
    return JoinPath(WindowsDirectory(), REGISTRY_FILE);
}

} // namespace platform
