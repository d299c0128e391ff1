// What setup adds to the desktop outside winfile.ini: the "&Corvane" menu in the file managers
// found in the user's folders (Dolphin's service menus, Nautilus's scripts, Thunar's custom
// actions, Nemo's actions). Everything added is listed in a record in the Windows directory, so
// uninstall removes exactly that and nothing the user made.
#pragma once

#include <string>
#include <vector>

enum FileManagerKind { FILEMANAGER_DOLPHIN, FILEMANAGER_NAUTILUS, FILEMANAGER_THUNAR, FILEMANAGER_NEMO };

struct CFileManagerInfo {
    FileManagerKind m_nKind;
    const char* m_pszName;    // as shown in messages
    const char* m_pszProgram; // on PATH when installed
};

// Installed: its program is on PATH or its folder is among the user's data or config folders.
bool IsFileManagerInstalled(FileManagerKind nKind);

// Adds the menu, with runner as the command runner's path, to each installed file manager. The
// names of those it could not write to are given back (empty: all went in).
std::vector<std::string> InstallFileManagerMenus(const std::string& runner);

// Removes what the record lists and the record itself. False when something listed could not be
// removed (the record then keeps it).
bool RemoveFileManagerMenus();

// Path of the record: "desktop-install.txt" in the Windows directory.
std::string DesktopRecordPath();

// Texts in the formats the menus are written in.
std::string DesktopExecArgument(const std::string& text); // desktop entry Exec, quoted when needed
std::string ShellQuoted(const std::string& text);          // Thunar's command line
std::string XmlEscaped(const std::string& text);
