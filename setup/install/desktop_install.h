// What setup adds to the desktop outside winfile.ini: the "&Corvane" menu in the file managers
// found in the user's folders (Dolphin's service menus, Nautilus's scripts, Thunar's custom
// actions, Nemo's actions), and the viewer as the desktop's application for text files. Everything added is listed in a record in the Windows directory, so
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

// The viewer's own desktop entry for text/plain (with a Print action when bPrinter) in the user's
// applications folder; with bDefault also the desktop's default for text/plain in the user's
// mimeapps.list, the default before it kept for uninstall. False when something was not written.
bool InstallTextViewer(const std::string& runner, bool bDefault, bool bPrinter);

// Removes what the record lists (files, the folders made for them, our Thunar actions, our text
// default, with the default from before put back) and the record itself. False when something
// listed could not be removed (the record then keeps it).
bool RemoveDesktopAdditions();

// Path of the record: "desktop-install.txt" in the Windows directory.
std::string DesktopRecordPath();

// Texts in the formats the menus are written in.
std::string DesktopExecArgument(const std::string& text); // desktop entry Exec, quoted when needed
std::string ShellQuoted(const std::string& text);          // Thunar's command line
std::string XmlEscaped(const std::string& text);
