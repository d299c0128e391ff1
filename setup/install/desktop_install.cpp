// The file managers' menus, each in its own format, from the extension's own command table and
// popups, and the record of what was added. Dolphin and Thunar know one level of submenu per
// item, so the inner popups become submenus of their own beside "Corvane"; Nautilus nests folders;
// Nemo lists its actions in one level, named after their popup.
#include "setup/install/desktop_install.h"

#include "platform/atomic_file.h"
#include "platform/dos_files.h"
#include "platform/profile.h"
#include "platform/xdg_dirs.h"
#include "tessel/core/command_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <sstream>

namespace {

// Writes the suite's commands into up to four file managers, registers the text viewer, and takes
// it all out again. The menu installers format one shared list of leaves from MenuLeaves; their
// files go through WriteOwnFile, while a user's own uca.xml and mimeapps.list are edited in place.
// CRecord links install and uninstall: it loads the earlier record, changes are added to it, and
// Save must run before another CRecord is built, or those additions are lost.
constexpr std::size_t MAX_FILE_BYTES = 16u << 20;
constexpr const char* RECORD_FILE = "desktop-install.txt";
constexpr const char* MENU_TITLE = "Corvane";
constexpr const char* THUNAR_ID_PREFIX = "corvane-";
constexpr const char* THUNAR_BLOCK_BEGIN = "<!-- Corvane menu: begin -->\n";
constexpr const char* THUNAR_BLOCK_END = "<!-- Corvane menu: end -->\n";
constexpr std::size_t MAX_SHEBANG = 255;

// The kinds run in enum order, and InstallFileManagerMenus indexes its installers by kind, so a
// new file manager needs an entry in the enum, here and there, plus a case in IsFolderOf.
const CFileManagerInfo FILE_MANAGERS[] = {
    {FILEMANAGER_DOLPHIN, "Dolphin", "dolphin"},
    {FILEMANAGER_NAUTILUS, "Nautilus", "nautilus"},
    {FILEMANAGER_THUNAR, "Thunar", "thunar"},
    {FILEMANAGER_NEMO, "Nemo", "nemo"},
};

// One command of the menu with the popups that hold it, outermost first (empty: the main popup).
struct CMenuLeaf {
    int m_nNumber;
    std::string m_strText;
    std::vector<std::string> m_submenus;
};

std::string PlainText(const char* pszText)
{
    std::string text;
    for (const char* p = pszText; *p != '\0'; ++p) {
        if (*p != '&')
            text += *p;
    }
    return text;
}

std::string SubmenuTitle(const char* pszText)
{
    std::string text = PlainText(pszText);
    if (text.size() > 3 && text.ends_with("..."))
        text.resize(text.size() - 3);
    return text;
}

// Walks the popup depth first, so leaves come out in menu order. path is shared down the
// recursion: a title is pushed before a nested popup and popped after it, and each leaf takes a
// copy of the path as it stands. Popups must not contain each other in a circle, and a command
// number in a layout must be in the command table, since the lookup result is dereferenced
// directly.
void CollectLeaves(PopupKind nPopup, std::vector<std::string>& path, std::vector<CMenuLeaf>& leaves)
{
    for (const CMenuLayoutEntry& entry : PopupLayout(nPopup)) {
        if (entry.m_nKind == LAYOUT_COMMAND) {
            leaves.push_back({entry.m_nValue, PlainText(FindMenuCommand(entry.m_nValue)->m_pszMenuText), path});
        } else if (entry.m_nKind == LAYOUT_POPUP) {
            path.push_back(SubmenuTitle(entry.m_pszText));
            CollectLeaves(static_cast<PopupKind>(entry.m_nValue), path, leaves);
            path.pop_back();
        }
    }
}

std::vector<CMenuLeaf> MenuLeaves()
{
    std::vector<CMenuLeaf> leaves;
    std::vector<std::string> path;
    CollectLeaves(POPUP_MAIN, path, leaves);
    return leaves;
}

// "Corvane" or "Corvane eXchange": the one level of submenu Dolphin and Thunar give.
std::string FlatSubmenu(const CMenuLeaf& leaf)
{
    return leaf.m_submenus.empty() ? MENU_TITLE : std::string(MENU_TITLE) + " " + leaf.m_submenus.back();
}

// lstat looks at the path itself, so even a dangling symbolic link counts as existing, and
// WriteOwnFile then leaves it alone unless it is recorded.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The record: one "kind<TAB>path" a line, in the order things were added.
class CRecord {
public:
    CRecord() { Load(); }

    // A repeated line is dropped, so installing twice keeps the first position. The order matters
    // because removal walks the record backwards.
    void Add(const std::string& kind, const std::string& path)
    {
        std::pair<std::string, std::string> line{kind, path};
        if (std::find(m_lines.begin(), m_lines.end(), line) == m_lines.end())
            m_lines.push_back(line);
    }
    bool Holds(const std::string& kind, const std::string& path) const
    {
        return std::find(m_lines.begin(), m_lines.end(), std::make_pair(kind, path)) != m_lines.end();
    }
    std::vector<std::pair<std::string, std::string>>& Lines() { return m_lines; }

    bool Save() const
    {
        std::string path = DesktopRecordPath();
        if (m_lines.empty())
            return unlink(path.c_str()) == 0 || errno == ENOENT;
        std::string text;
        for (const auto& [kind, target] : m_lines)
            text += kind + "\t" + target + "\n";
        return platform::ReplaceFileAtomically(path, text);
    }

private:
    void Load()
    {
        std::string text;
        if (!platform::ReadWholeFile(DesktopRecordPath(), text, MAX_FILE_BYTES))
            return;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // Splits at the first tab only; a mimeapps line keeps its further tabs in the second
            // part, where UnescapeFields separates them. Lines without a tab are skipped and
            // vanish at the next save.
            std::size_t tab = line.find('\t');
            if (tab != std::string::npos)
                m_lines.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
    }

    std::vector<std::pair<std::string, std::string>> m_lines;
};

// Makes dir and the folders above it that are missing, recording each one made.
bool MakeFolders(const std::string& dir, CRecord& record)
{
    if (IsDirectory(dir))
        return true;
    std::size_t sep = dir.find_last_of('/');
    // Parents come first: for /a/b/c with only /a there, the record gets /a/b and then /a/b/c, and
    // removal in reverse takes the inner folder before the outer. The check sep > 0 ends the
    // recursion at the root.
    if (sep != std::string::npos && sep > 0 && !MakeFolders(dir.substr(0, sep), record))
        return false;
    if (mkdir(dir.c_str(), 0755) != 0)
        return false;
    record.Add("dir", dir);
    return true;
}

// Writes a file of ours; an existing file that is not ours is left alone and counts as a failure.
bool WriteOwnFile(const std::string& path, const std::string& content, mode_t mode, CRecord& record)
{
    std::size_t sep = path.find_last_of('/');
    if (!MakeFolders(path.substr(0, sep), record))
        return false;
    // The record is the proof of ownership: a file written by an earlier install is replaced,
    // another one of the same name is not.
    if (Exists(path) && !record.Holds("file", path))
        return false;
    if (!platform::ReplaceFileAtomically(path, content) || chmod(path.c_str(), mode) != 0)
        return false;
    record.Add("file", path);
    return true;
}

// One service menu file holds the leaves whose flat submenu equals submenu; the rest belong to
// other files. Each leaf gives an id in the Actions key and a group of that id, so leaf 8 yields
// "corvane8;" and [Desktop Action corvane8]. The two must agree, as a desktop entry finds an
// action's group by its id.
std::string DolphinMenu(const std::string& submenu, const std::vector<CMenuLeaf>& leaves, const std::string& runner)
{
    std::string actions, groups;
    for (const CMenuLeaf& leaf : leaves) {
        if (FlatSubmenu(leaf) != submenu)
            continue;
        std::string id = "corvane" + std::to_string(leaf.m_nNumber);
        actions += id + ";";
        groups += "\n[Desktop Action " + id + "]\nName=" + leaf.m_strText + "\nExec=" + DesktopExecArgument(runner) +
                  " " + std::to_string(leaf.m_nNumber) + " %F\n";
    }
    return "[Desktop Entry]\nType=Service\nMimeType=all/all;\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
           "X-KDE-Submenu=" + submenu + "\nActions=" + actions + "\n" + groups;
}

bool InstallDolphin(const std::string& runner, CRecord& record)
{
    std::vector<CMenuLeaf> leaves = MenuLeaves();
    std::vector<std::string> submenus;
    for (const CMenuLeaf& leaf : leaves) {
        if (std::find(submenus.begin(), submenus.end(), FlatSubmenu(leaf)) == submenus.end())
            submenus.push_back(FlatSubmenu(leaf));
    }
    std::string dir = platform::JoinPath(platform::UserDataHome(), "kio/servicemenus");
    for (std::size_t i = 0; i < submenus.size(); ++i) {
        // corvane.desktop, corvane-exchange.desktop, ...
        std::string name = platform::AsciiLower(submenus[i]);
        for (char& c : name)
            c = c == ' ' ? '-' : c;
        std::string path = platform::JoinPath(dir, name + ".desktop");
        // Dolphin runs a service menu of the user's own folder only when it is executable.
        if (!WriteOwnFile(path, DolphinMenu(submenus[i], leaves, runner), 0755, record))
            return false;
    }
    return true;
}

// A script Nautilus runs with the selected paths; its first line starts the runner itself.
std::string NautilusScript(const std::string& runner, int nNumber)
{
    // The path is quoted because env -S splits the rest of the line at blanks. Without an
    // apostrophe, single quotes are used; with one, double quotes, where a double quote, backslash
    // or dollar sign gets a backslash, so /o'b/$r becomes "/o'b/\$r".
    std::string quoted;
    if (runner.find('\'') == std::string::npos) {
        quoted = "'" + runner + "'";
    } else {
        quoted = "\"";
        for (char c : runner) {
            if (c == '"' || c == '\\' || c == '$')
                quoted += '\\';
            quoted += c;
        }
        quoted += "\"";
    }
    return "#!/usr/bin/env -S " + quoted + " --script " + std::to_string(nNumber) + "\n";
}

bool InstallNautilus(const std::string& runner, CRecord& record)
{
    std::string base = platform::JoinPath(platform::UserDataHome(), std::string("nautilus/scripts/") + MENU_TITLE);
    for (const CMenuLeaf& leaf : MenuLeaves()) {
        std::string script = NautilusScript(runner, leaf.m_nNumber);
        // Linux reads only a limited length of the #! line, so a longer script, its newline
        // included, is refused here and not left to fail when started. Scripts written before it
        // stay and remain in the record.
        if (script.size() > MAX_SHEBANG)
            return false;
        std::string dir = base;
        for (const std::string& submenu : leaf.m_submenus)
            dir = platform::JoinPath(dir, submenu);
        if (!WriteOwnFile(platform::JoinPath(dir, leaf.m_strText), script, 0755, record))
            return false;
    }
    return true;
}

std::string NemoAction(const CMenuLeaf& leaf, const std::string& runner)
{
    std::string name = FlatSubmenu(leaf) + ": " + leaf.m_strText;
    return "[Nemo Action]\nName=" + name + "\nComment=" + name + "\nExec=" + DesktopExecArgument(runner) +
           " --dir %P " + std::to_string(leaf.m_nNumber) + " %F\nSelection=any\nExtensions=any;\n";
}

bool InstallNemo(const std::string& runner, CRecord& record)
{
    std::string dir = platform::JoinPath(platform::UserDataHome(), "nemo/actions");
    for (const CMenuLeaf& leaf : MenuLeaves()) {
        // Two digits at least, so command 8 gives corvane-08.nemo_action. An int of up to 11
        // characters makes 8 + 11 + 12 = 31 characters plus the terminator, which fits in 40.
        char name[40];
        std::snprintf(name, sizeof name, "corvane-%02d.nemo_action", leaf.m_nNumber);
        if (!WriteOwnFile(platform::JoinPath(dir, name), NemoAction(leaf, runner), 0644, record))
            return false;
    }
    return true;
}

// Builds the marked block with one action per leaf. The command is quoted for the shell first and
// the result then escaped for XML, because the XML reader undoes the outer layer first: the path
// /a&b reaches the file as '/a&amp;b'. The unique-id prefix is what RemoveThunarActions looks for
// once the markers are gone.
std::string ThunarActions(const std::string& runner)
{
    std::string block = THUNAR_BLOCK_BEGIN;
    for (const CMenuLeaf& leaf : MenuLeaves()) {
        block += "<action>\n\t<icon>corvane-fmhost</icon>\n\t<name>" + XmlEscaped(leaf.m_strText) + "</name>\n\t<submenu>" +
                 XmlEscaped(FlatSubmenu(leaf)) + "</submenu>\n\t<unique-id>" + THUNAR_ID_PREFIX +
                 std::to_string(leaf.m_nNumber) + "</unique-id>\n\t<command>" +
                 XmlEscaped(ShellQuoted(runner) + " " + std::to_string(leaf.m_nNumber) + " %F") +
                 "</command>\n\t<description>" + XmlEscaped(FlatSubmenu(leaf) + ": " + leaf.m_strText) +
                 "</description>\n\t<range>*</range>\n\t<patterns>*</patterns>\n\t<directories/>\n\t<audio-files/>\n"
                 "\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n\t<video-files/>\n</action>\n";
    }
    return block + THUNAR_BLOCK_END;
}

// The actions go in as one block before </actions>, so taking the block out again gives back the
// user's file byte for byte.
bool InstallThunar(const std::string& runner, CRecord& record)
{
    std::string path = platform::JoinPath(platform::UserConfigHome(), "Thunar/uca.xml");
    std::string text;
    // With no file there, or one recorded as written by setup, the full uca.xml is written and
    // recorded as "file", so uninstall deletes it. A file of the user's takes the block instead
    // and is recorded as "thunar", so uninstall only edits it.
    if (!Exists(path) || record.Holds("file", path)) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + ThunarActions(runner) + "</actions>\n";
        return WriteOwnFile(path, xml, 0644, record);
    }
    if (!platform::ReadWholeFile(path, text, MAX_FILE_BYTES))
        return false;
    std::size_t begin = text.find(THUNAR_BLOCK_BEGIN);
    std::size_t end = text.find(THUNAR_BLOCK_END);
    if (begin != std::string::npos && end != std::string::npos && end > begin)
        text.erase(begin, end + std::string(THUNAR_BLOCK_END).size() - begin);
    // rfind takes the last closing tag, the end of the list. A file without one is not changed,
    // and the install counts as failed.
    std::size_t close = text.rfind("</actions>");
    if (close == std::string::npos)
        return false;
    text.insert(close, ThunarActions(runner));
    if (!platform::ReplaceFileAtomically(path, text))
        return false;
    record.Add("thunar", path);
    return true;
}

// Our actions out of a uca.xml the user had: the block as written, or, when Thunar rewrote the
// file, each action whose id is ours.
bool RemoveThunarActions(const std::string& path)
{
    std::string text;
    if (!Exists(path))
        return true;
    if (!platform::ReadWholeFile(path, text, MAX_FILE_BYTES))
        return false;
    std::size_t begin = text.find(THUNAR_BLOCK_BEGIN);
    std::size_t end = text.find(THUNAR_BLOCK_END);
    if (begin != std::string::npos && end != std::string::npos && end > begin) {
        text.erase(begin, end + std::string(THUNAR_BLOCK_END).size() - begin);
    } else {
        // Without the markers each <action> element is tested on its own. After an erase pos
        // stays, because the following text has moved up to it; otherwise pos jumps past the
        // element. An unclosed element ends the scan. One newline after </action> goes with the
        // erased element.
        std::size_t pos = 0;
        while ((pos = text.find("<action>", pos)) != std::string::npos) {
            std::size_t stop = text.find("</action>", pos);
            if (stop == std::string::npos)
                break;
            stop += std::string("</action>").size();
            if (stop < text.size() && text[stop] == '\n')
                ++stop;
            std::string action = text.substr(pos, stop - pos);
            if (action.find(std::string("<unique-id>") + THUNAR_ID_PREFIX) != std::string::npos)
                text.erase(pos, stop - pos);
            else
                pos = stop;
        }
    }
    return platform::ReplaceFileAtomically(path, text);
}

bool IsFolderOf(FileManagerKind nKind)
{
    std::string data = platform::UserDataHome(), config = platform::UserConfigHome();
    switch (nKind) {
    case FILEMANAGER_DOLPHIN:
        return IsDirectory(platform::JoinPath(data, "dolphin")) || Exists(platform::JoinPath(config, "dolphinrc"));
    case FILEMANAGER_NAUTILUS:
        return IsDirectory(platform::JoinPath(data, "nautilus"));
    case FILEMANAGER_THUNAR:
        return IsDirectory(platform::JoinPath(config, "Thunar"));
    case FILEMANAGER_NEMO:
        return IsDirectory(platform::JoinPath(data, "nemo"));
    }
    return false;
}


constexpr const char* VIEWER_ENTRY = "corvane-textviewer.desktop";
constexpr const char* TEXT_TYPE = "text/plain";
constexpr const char* DEFAULTS_SECTION = "Default Applications";
constexpr const char* ABSENT = "\x01"; // in the record: there was nothing

// The record holds one entry a line with tabs between fields, so a backslash, tab or newline
// inside a field is written as two characters. A mimeapps.list of several lines thus fits in one
// field.
std::string EscapeField(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

// Reverses EscapeField and splits at bare tabs. The list starts with one empty field, so empty
// text gives one field, not none. A backslash before anything but t or n gives that character
// itself, and a lone one at the very end is kept.
std::vector<std::string> UnescapeFields(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t') {
            fields.emplace_back();
        } else if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            fields.back() += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            fields.back() += text[i];
        }
    }
    return fields;
}

std::string MimeappsPath()
{
    return platform::JoinPath(platform::UserConfigHome(), "mimeapps.list");
}

std::string ReadOrAbsent(const std::string& path)
{
    std::string text;
    return platform::ReadWholeFile(path, text, MAX_FILE_BYTES) ? text : std::string(ABSENT);
}

std::string ViewerEntry(const std::string& runner, bool bPrinter)
{
    std::string exec = DesktopExecArgument(runner);
    std::string entry = "[Desktop Entry]\nType=Application\nName=more\nGenericName=Text Viewer\n"
                        "Comment=View a text file page by page\nExec=" + exec + " 8 %f\nIcon=corvane-more\n"
                        "Terminal=false\nNoDisplay=true\nMimeType=text/plain;\n";
    if (bPrinter)
        entry += "Actions=print;\n\n[Desktop Action print]\nName=Print\nExec=" + exec + " 10 %f\n";
    return entry;
}

// Our entry first, what was the default after it, so the desktop falls back to that.
bool SetTextDefault(CRecord& record)
{
    std::string path = MimeappsPath();
    for (const auto& [kind, rest] : record.Lines()) {
        if (kind == "mimeapps")
            return true; // set by an earlier install, with the default from before it
    }
    // Both reads must come before the write, as they hold the state uninstall gives back: the
    // whole file and the one default.
    std::string before = ReadOrAbsent(path);
    std::string previous = platform::GetProfileString(DEFAULTS_SECTION, TEXT_TYPE, ABSENT, MAX_FILE_BYTES, path);
    std::string value = std::string(VIEWER_ENTRY) + ";" + (previous == ABSENT ? std::string() : previous);
    std::size_t sep = path.find_last_of('/');
    if (!MakeFolders(path.substr(0, sep), record) ||
        !platform::WriteProfileString(DEFAULTS_SECTION, TEXT_TYPE, value, path))
        return false;
    // Four fields: path, old default, file before and file after. The last is read back after the
    // write, so RestoreTextDefault can tell whether the file was changed since.
    record.Add("mimeapps", EscapeField(path) + "\t" + EscapeField(previous) + "\t" + EscapeField(before) + "\t" +
                               EscapeField(ReadOrAbsent(path)));
    return true;
}

// The file as it was when nobody changed it since; else only our default goes back.
bool RestoreTextDefault(const std::string& fields)
{
    std::vector<std::string> parts = UnescapeFields(fields);
    // A malformed line counts as done, and so leaves the record instead of failing at each
    // uninstall.
    if (parts.size() != 4)
        return true;
    const std::string &path = parts[0], &previous = parts[1], &before = parts[2], &after = parts[3];
    std::string now = ReadOrAbsent(path);
    if (now == ABSENT)
        return true;
    if (now == after)
        return before == ABSENT ? unlink(path.c_str()) == 0 : platform::ReplaceFileAtomically(path, before);
    std::string value = platform::GetProfileString(DEFAULTS_SECTION, TEXT_TYPE, "", MAX_FILE_BYTES, path);
    if (value.rfind(VIEWER_ENTRY, 0) != 0)
        return true; // the user chose another default since
    std::optional<std::string> restored;
    if (previous != ABSENT)
        restored = previous;
    return platform::WriteProfileString(DEFAULTS_SECTION, TEXT_TYPE, restored, path);
}

} // namespace

std::string DesktopRecordPath()
{
    return platform::JoinPath(platform::WindowsDirectory(), RECORD_FILE);
}

bool IsFileManagerInstalled(FileManagerKind nKind)
{
    for (const CFileManagerInfo& info : FILE_MANAGERS) {
        if (info.m_nKind == nKind)
            return platform::IsProgramOnPath(info.m_pszProgram) || IsFolderOf(nKind);
    }
    return false;
}

std::vector<std::string> InstallFileManagerMenus(const std::string& runner)
{
    using Installer = bool (*)(const std::string&, CRecord&);
    const Installer installers[] = {InstallDolphin, InstallNautilus, InstallThunar, InstallNemo};
    CRecord record;
    std::vector<std::string> failed;
    for (const CFileManagerInfo& info : FILE_MANAGERS) {
        // Only installed ones are tried, and a failure does not stop the next. What a failed
        // installer had written so far stays in the record for uninstall.
        if (IsFileManagerInstalled(info.m_nKind) && !installers[info.m_nKind](runner, record))
            failed.push_back(info.m_pszName);
    }
    if (!record.Save() && failed.empty())
        failed.push_back("the record of what was added");
    return failed;
}

bool InstallTextViewer(const std::string& runner, bool bDefault, bool bPrinter)
{
    CRecord record;
    std::string entry = platform::JoinPath(platform::UserDataHome(), std::string("applications/") + VIEWER_ENTRY);
    // The default is set only after the entry file is written, so mimeapps.list is not pointed at
    // an entry that could not be made. The record is saved even when a step failed, to cover
    // folders and files already made.
    bool bDone = WriteOwnFile(entry, ViewerEntry(runner, bPrinter), 0644, record) && (!bDefault || SetTextDefault(record));
    return record.Save() && bDone;
}

bool RemoveDesktopAdditions()
{
    CRecord record;
    std::vector<std::pair<std::string, std::string>> kept;
    auto& lines = record.Lines();
    // Newest first, so files go before the folders made for them.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const auto& [kind, path] = *it;
        bool bDone = true;
        // Something already gone counts as removed. A folder that still holds anything is left and
        // also counts as done, so its line leaves the record. Only a real failure keeps the line
        // for another try.
        if (kind == "file")
            bDone = unlink(path.c_str()) == 0 || errno == ENOENT;
        else if (kind == "dir")
            bDone = rmdir(path.c_str()) == 0 || errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST;
        else if (kind == "thunar")
            bDone = RemoveThunarActions(path);
        else if (kind == "mimeapps")
            bDone = RestoreTextDefault(path);
        // Inserting at the front undoes the backward walk, so the kept lines retain the order in
        // which they were added.
        if (!bDone)
            kept.insert(kept.begin(), *it);
    }
    lines = kept;
    return record.Save() && kept.empty();
}

// Text made up of the listed characters is returned as is. Otherwise it is put in double quotes
// with two layers of escaping, one for Exec quoting and one for desktop entry strings: a dollar
// sign gets two backslashes before it, and one backslash becomes four, two from the first test,
// one from the second and itself. Empty text gives a pair of quotes.
std::string DesktopExecArgument(const std::string& text)
{
    bool bPlain = !text.empty() && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                         "0123456789/._+-,") == std::string::npos;
    if (bPlain)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += "\\\\"; // the quoting backslash, itself escaped for the string value
        if (c == '\\')
            quoted += "\\";
        quoted += c;
    }
    return quoted + "\"";
}

// Inside single quotes the shell takes characters literally, apart from the quote itself. That one
// closes the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Works in a single pass, so the ampersand of an entity it has written is not escaped again.
std::string XmlEscaped(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}
