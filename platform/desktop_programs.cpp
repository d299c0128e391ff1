// The desktop's editor and terminal: default applications from the mimeapps.list files, desktop
// entries read for their Exec line, and the terminal emulators Debian desktops provide.
#include "platform/desktop_programs.h"

#include "platform/dos_files.h"
#include "platform/program_start.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using CIniGroups = std::map<std::string, std::map<std::string, std::string>>;

// An unset variable and an empty one look the same to the callers, which test only for empty.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeDir()
{
    return Env("HOME");
}

// Drops empty items: "a::b" and "a:b:" both give "a" and "b". An empty text gives an empty list,
// which is how the callers below notice that they need their defaults.
std::vector<std::string> SplitList(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find(separator, pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos)
            items.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return items;
}

// An empty XDG_CONFIG_HOME counts as unset, and the fallback is built from HOME.
std::string ConfigHome()
{
    std::string dir = Env("XDG_CONFIG_HOME");
    return dir.empty() ? HomeDir() + "/.config" : dir;
}

std::string DataHome()
{
    std::string dir = Env("XDG_DATA_HOME");
    return dir.empty() ? HomeDir() + "/.local/share" : dir;
}

std::vector<std::string> ConfigDirs()
{
    std::vector<std::string> dirs = SplitList(Env("XDG_CONFIG_DIRS"), ':');
    return dirs.empty() ? std::vector<std::string>{"/etc/xdg"} : dirs;
}

std::vector<std::string> DataDirs()
{
    std::vector<std::string> dirs = SplitList(Env("XDG_DATA_DIRS"), ':');
    return dirs.empty() ? std::vector<std::string>{"/usr/local/share", "/usr/share"} : dirs;
}

// The user's directory comes before the system ones. Lookups stop at the first hit, so a user's
// copy of an entry hides the system's entry with the same id.
std::vector<std::string> ApplicationDirs()
{
    std::vector<std::string> dirs{DataHome() + "/applications"};
    for (const std::string& dir : DataDirs())
        dirs.push_back(dir + "/applications");
    return dirs;
}

// stat follows links, so a link to a regular file counts as a file, while a dangling one does not.
bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Desktop files: groups and keys as written; localized keys ("Name[de]") are kept apart.
CIniGroups ReadIniFile(const std::string& path)
{
    CIniGroups groups;
    std::ifstream in(path);
    std::string line, group;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            std::size_t close = line.find(']');
            // A header without its closing bracket sets an empty group name. The keys after it are
            // then stored apart from the previous group instead of being mixed into it.
            group = close == std::string::npos ? std::string() : line.substr(1, close - 1);
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // Spaces on both sides of the equals sign are dropped, but those at the end of the value
        // stay.
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        std::size_t start = equals + 1;
        while (start < line.size() && line[start] == ' ')
            ++start;
        // emplace leaves an existing key alone, so the first of several equal keys in a group
        // wins.
        groups[group].emplace(key, line.substr(start));
    }
    return groups;
}

// The string escapes of desktop entry values: \s \n \t \r \\.
std::string UnescapeValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        char next = value[++i];
        switch (next) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        // Any other escaped character stands for itself, which also turns a double backslash into
        // a single one.
        default: out += next; break;
        }
    }
    return out;
}

// A missing group, a missing key and an empty value all give an empty string. The escapes are
// undone here, before ExpandExecLine handles its own quoting, so a backslash inside a quoted Exec
// argument passes two layers: four in the file become two here and one in the argument.
std::string EntryValue(const CIniGroups& groups, const std::string& key)
{
    auto group = groups.find("Desktop Entry");
    if (group == groups.end())
        return {};
    auto it = group->second.find(key);
    return it == group->second.end() ? std::string() : UnescapeValue(it->second);
}

std::string FindApplicationEntry(const std::string& id)
{
    // An id is a plain file name; refusing a slash keeps the lookup within the application
    // directories.
    if (id.empty() || id.find('/') != std::string::npos)
        return {};
    for (const std::string& dir : ApplicationDirs()) {
        std::string path = dir + "/" + id;
        if (IsFile(path))
            return path;
    }
    return {};
}

// A program named by a desktop entry or the environment: a path as it is, a bare name on PATH
// only (never beside our own programs, whose names are those of system tools).
std::string FindDesktopProgram(const std::string& name)
{
    if (name.empty())
        return {};
    // Both tests are needed, because a directory usually passes the X_OK check as well.
    if (name.find('/') != std::string::npos)
        return IsFile(name) && access(name.c_str(), X_OK) == 0 ? name : std::string();
    return FindOnPath(name);
}

// Every mimeapps.list (or defaults.list) in the order the desktop reads them.
std::vector<std::string> AssociationFiles()
{
    std::vector<std::string> desktops;
    // The file names use the desktop's name in lower case, and the order of the variable is kept:
    // "ubuntu:GNOME" puts ubuntu-mimeapps.list before gnome-mimeapps.list, and both before
    // mimeapps.list in each directory.
    for (const std::string& name : SplitList(Env("XDG_CURRENT_DESKTOP"), ':'))
        desktops.push_back(AsciiLower(name));
    std::vector<std::string> dirs{ConfigHome()};
    for (const std::string& dir : ConfigDirs())
        dirs.push_back(dir);
    for (const std::string& dir : ApplicationDirs())
        dirs.push_back(dir);
    std::vector<std::string> files;
    for (const std::string& dir : dirs) {
        for (const std::string& desktop : desktops)
            files.push_back(dir + "/" + desktop + "-mimeapps.list");
        files.push_back(dir + "/mimeapps.list");
    }
    // These come after the mimeapps.list files of every directory, so a defaults.list in the
    // user's directory still ranks below a system mimeapps.list.
    for (const std::string& dir : ApplicationDirs())
        files.push_back(dir + "/defaults.list");
    return files;
}

// Reads the entry from disk on each call. It passes only if it is not hidden, has an Exec line,
// and both its TryExec program (when named) and its Exec program can be found.
bool IsUsableEntry(const std::string& entryPath)
{
    CIniGroups groups = ReadIniFile(entryPath);
    if (EntryValue(groups, "Hidden") == "true" || EntryValue(groups, "Exec").empty())
        return false;
    std::string tryExec = EntryValue(groups, "TryExec");
    if (!tryExec.empty() && FindDesktopProgram(tryExec).empty())
        return false;
    // Expanded without files, since only the first word, the program, matters here.
    std::vector<std::string> command = ExpandExecLine(EntryValue(groups, "Exec"), {});
    return !command.empty() && !FindDesktopProgram(command[0]).empty();
}

// The separator test stops a mere common prefix: "/opt/app" contains "/opt/app/x" but not
// "/opt/apple/x". The folder must come without a trailing slash, and an empty one contains
// nothing.
bool IsInsideFolder(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The entry's command unless its program is one of ours (a viewer made the text default).
std::vector<std::string> ForeignEntryCommand(const std::string& entry, const std::vector<std::string>& files,
                                             const std::string& ownFolder)
{
    std::vector<std::string> command = DesktopEntryCommand(entry, files);
    // Every argument is tested, not just the first, because an entry run in the terminal has the
    // emulator in front and its own program further on. The files to open are exempt, otherwise a
    // document kept in ownFolder would rule out every editor.
    for (const std::string& arg : command) {
        if (IsInsideFolder(arg, ownFolder) && std::find(files.begin(), files.end(), arg) == files.end())
            return {};
    }
    return command;
}

// An installed text editor that declares text/plain, when no default is set.
std::string AnyTextEditorEntry()
{
    for (const std::string& dir : ApplicationDirs()) {
        // This cache maps each MIME type to the ids of the entries that declare it, which saves
        // reading every desktop file in the directory.
        CIniGroups cache = ReadIniFile(dir + "/mimeinfo.cache");
        auto group = cache.find("MIME Cache");
        if (group == cache.end())
            continue;
        auto it = group->second.find("text/plain");
        if (it == group->second.end())
            continue;
        for (const std::string& id : SplitList(it->second, ';')) {
            std::string entry = FindApplicationEntry(id);
            // Programs other than editors may declare text/plain too, so the entry's categories
            // must also name it a text editor.
            if (!entry.empty() && IsUsableEntry(entry) &&
                EntryValue(ReadIniFile(entry), "Categories").find("TextEditor") != std::string::npos)
                return entry;
        }
    }
    return {};
}

// The guard matters: DesktopTerminalCommand takes an empty command as a request for a bare
// terminal, which would turn "no editor" into an open terminal window.
std::vector<std::string> InTerminal(const std::vector<std::string>& command)
{
    return command.empty() ? std::vector<std::string>{} : DesktopTerminalCommand(command);
}

std::vector<std::string> EnvironmentEditor(const std::vector<std::string>& files)
{
    for (const char* name : {"VISUAL", "EDITOR"}) {
        // The variable may hold options after the program, so only the first word is looked up and
        // replaced. The options stay in place and the files follow them.
        std::vector<std::string> editor = SplitCommandArguments(Env(name));
        if (editor.empty())
            continue;
        std::string program = FindDesktopProgram(editor[0]);
        if (program.empty())
            continue;
        editor[0] = program;
        editor.insert(editor.end(), files.begin(), files.end());
        // The first variable whose program is found decides. If no terminal emulator exists, the
        // result is empty and the next variable is not tried.
        return InTerminal(editor);
    }
    return {};
}

// Every installed default application for a MIME type, in the order the desktop tries them.
std::vector<std::string> DefaultApplicationEntries(const std::string& mimeType)
{
    std::vector<std::string> entries;
    for (const std::string& file : AssociationFiles()) {
        CIniGroups groups = ReadIniFile(file);
        auto defaults = groups.find("Default Applications");
        if (defaults == groups.end())
            continue;
        auto it = defaults->second.find(mimeType);
        if (it == defaults->second.end())
            continue;
        for (const std::string& id : SplitList(it->second, ';')) {
            std::string entry = FindApplicationEntry(id);
            // The same entry is often named by several lists; it keeps its first, highest place.
            // The duplicate test comes before IsUsableEntry, which has to read the entry file.
            if (!entry.empty() && std::find(entries.begin(), entries.end(), entry) == entries.end() &&
                IsUsableEntry(entry))
                entries.push_back(entry);
        }
    }
    return entries;
}

} // namespace

StandInKind StandInOf(const std::string& program)
{
    std::string name = AsciiLower(program);
    if (name == "notepad.exe")
        return STANDIN_EDITOR;
    if (name == "command.com")
        return STANDIN_TERMINAL;
    return STANDIN_NONE;
}

std::vector<std::string> ExpandExecLine(const std::string& exec, const std::vector<std::string>& files,
                                        const std::string& name)
{
    // First the words as the desktop entry rules quote them.
    std::vector<std::string> words;
    std::string word;
    // bInWord is kept apart from word so that an empty pair of quotes still yields an argument, an
    // empty one. Quotes do not end a word: a"b c"d becomes the single word "ab cd".
    bool bInWord = false, bQuoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        // A backslash escapes only inside quotes; outside them it is an ordinary character.
        if (bQuoted && c == '\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == '"') {
            bQuoted = !bQuoted;
            bInWord = true;
        } else if (!bQuoted && (c == ' ' || c == '\t')) {
            // Only a started word is stored, so a run of blanks separates just once and leading
            // blanks add nothing.
            if (bInWord)
                words.push_back(word);
            word.clear();
            bInWord = false;
        } else {
            word += c;
            bInWord = true;
        }
    }
    if (bInWord)
        words.push_back(word);

    std::vector<std::string> args;
    // Field codes are expanded only after the split, so a file name with spaces or quotes stays
    // one argument. For example, "edit -n %F" with "a b.txt" and "c.txt" gives edit, -n, "a b.txt"
    // and "c.txt".
    for (const std::string& w : words) {
        if (w == "%F" || w == "%U") {
            args.insert(args.end(), files.begin(), files.end());
            continue;
        }
        // Without files the whole word goes, since an empty argument could be taken for a file
        // name.
        if ((w == "%f" || w == "%u") && files.empty())
            continue;
        // Codes inside a longer word are replaced in place, and %f or %u takes the first file
        // only: "--file=%f" with a.txt and b.txt gives "--file=a.txt".
        std::string expanded;
        bool bDropped = false;
        for (std::size_t i = 0; i < w.size(); ++i) {
            // A percent sign at the end of the word has no code after it and is copied.
            if (w[i] != '%' || i + 1 == w.size()) {
                expanded += w[i];
                continue;
            }
            char code = w[++i];
            if (code == '%')
                expanded += '%';
            else if (code == 'f' || code == 'u')
                expanded += files.empty() ? std::string() : files.front();
            else if (code == 'c')
                expanded += name;
            else if (w.size() == 2)
                bDropped = true;
        }
        // A word made only of an unsupported code, such as "%i", disappears. In a longer word just
        // the code goes, so "--icon=%i" becomes "--icon=".
        if (!bDropped)
            args.push_back(expanded);
    }
    return args;
}

std::string DefaultApplicationEntry(const std::string& mimeType)
{
    std::vector<std::string> entries = DefaultApplicationEntries(mimeType);
    return entries.empty() ? std::string() : entries.front();
}

std::vector<std::string> DesktopEntryCommand(const std::string& entryPath, const std::vector<std::string>& files)
{
    // The entry is checked here too, because the path may come from a caller that did not get it
    // from the default application search.
    if (entryPath.empty() || !IsUsableEntry(entryPath))
        return {};
    CIniGroups groups = ReadIniFile(entryPath);
    std::vector<std::string> command = ExpandExecLine(EntryValue(groups, "Exec"), files, EntryValue(groups, "Name"));
    if (command.empty())
        return {};
    std::string program = FindDesktopProgram(command[0]);
    if (program.empty())
        return {};
    // The name is replaced by the path found, so the started program is the one that was checked.
    command[0] = program;
    // Only the exact value "true" asks for a terminal. If none is found, InTerminal returns an
    // empty command and the entry counts as not startable.
    return EntryValue(groups, "Terminal") == "true" ? InTerminal(command) : command;
}

// Each later source is tried only while command is still empty, so the order of the blocks is the
// order of preference.
std::vector<std::string> DesktopEditorCommand(const std::vector<std::string>& files, const std::string& ownFolder)
{
    // Our viewer made the default keeps the editor that was the default before it behind it.
    std::vector<std::string> command;
    for (const std::string& entry : DefaultApplicationEntries("text/plain")) {
        command = ForeignEntryCommand(entry, files, ownFolder);
        if (!command.empty())
            break;
    }
    // When no editor entry is found the path is empty, which DesktopEntryCommand answers with an
    // empty command, so the search simply goes on.
    if (command.empty())
        command = ForeignEntryCommand(AnyTextEditorEntry(), files, ownFolder);
    if (command.empty())
        command = EnvironmentEditor(files);
    if (command.empty()) {
        // sensible-editor may start a text-mode editor, so it is run inside the terminal emulator.
        std::string sensible = FindDesktopProgram("sensible-editor");
        if (!sensible.empty()) {
            std::vector<std::string> editor{sensible};
            editor.insert(editor.end(), files.begin(), files.end());
            command = InTerminal(editor);
        }
    }
    return command;
}

std::vector<std::string> DesktopTerminalCommand(const std::vector<std::string>& command)
{
    std::vector<std::string> terminal = SplitCommandArguments(Env("TERMINAL"));
    if (!terminal.empty())
        terminal[0] = FindDesktopProgram(terminal[0]);
    // If the program in TERMINAL cannot be found, its options are discarded with it, since they
    // would mean nothing to another emulator. The first candidate found is then used alone.
    if (terminal.empty() || terminal[0].empty()) {
        terminal.clear();
        for (const char* name : {"x-terminal-emulator", "xdg-terminal-exec", "xterm"}) {
            std::string program = FindDesktopProgram(name);
            if (!program.empty()) {
                terminal.push_back(program);
                break;
            }
        }
    }
    if (terminal.empty())
        return {};
    if (!command.empty()) {
        // xdg-terminal-exec takes the command itself; the others after -e.
        if (LastSeparator(terminal[0]) == std::string::npos ||
            terminal[0].substr(LastSeparator(terminal[0]) + 1) != "xdg-terminal-exec")
            terminal.push_back("-e");
        // The arguments are passed on one by one and need no quoting. With xterm found in
        // /usr/bin, the command {"vim", "a b"} gives /usr/bin/xterm, -e, vim, "a b".
        terminal.insert(terminal.end(), command.begin(), command.end());
    }
    return terminal;
}

} // namespace platform
