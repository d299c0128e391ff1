// The desktop's own editor and terminal emulator, which the old system's notepad.exe and
// command.com stand for wherever a program is started. Found from the desktop's files and the
// environment only; no shell is involved.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum StandInKind { STANDIN_NONE, STANDIN_EDITOR, STANDIN_TERMINAL };

// notepad.exe (the editor) or command.com (the shell), as a bare name in any case.
StandInKind StandInOf(const std::string& program);

// The argument vector (program path first) that opens the files in the desktop's text editor:
// the first of the desktop's default applications for text/plain that is not one of the
// programs in ownFolder, else an installed text editor for text/plain, else $VISUAL, $EDITOR or
// sensible-editor in the terminal emulator. Empty when there is none.
std::vector<std::string> DesktopEditorCommand(const std::vector<std::string>& files,
                                              const std::string& ownFolder);

// The terminal emulator ($TERMINAL, x-terminal-emulator, xdg-terminal-exec, xterm), running
// command when it is not empty. Empty when there is none.
std::vector<std::string> DesktopTerminalCommand(const std::vector<std::string>& command = {});

// The desktop entry (a .desktop file's path) of the default application for a MIME type, from
// the mimeapps.list files of the user and the system (desktop-specific ones first), then the
// older defaults.list files. Empty when none is set or none of those named is installed.
std::string DefaultApplicationEntry(const std::string& mimeType);

// The argument vector of a desktop entry's Exec line with the files put in for its field codes
// (program path first, found on PATH); a Terminal=true entry runs in the terminal emulator.
// Empty when the entry is missing, hidden, or its program is not installed.
std::vector<std::string> DesktopEntryCommand(const std::string& entryPath, const std::vector<std::string>& files);

// An Exec value split into arguments with its field codes expanded (the desktop entry rules:
// double quotes group, a backslash escapes ", `, $ and \ inside them; %f %u one file, %F %U
// every file, %c the name, %% a percent sign, the other codes dropped).
std::vector<std::string> ExpandExecLine(const std::string& exec, const std::vector<std::string>& files,
                                        const std::string& name = {});

} // namespace platform
