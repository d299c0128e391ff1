// Program start, the stand-in for WinExec: no shell, detached, never waited for.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

constexpr int EXEC_STARTED = 33;
constexpr int EXEC_NOT_FOUND = 2;

// Splits the text after the program the way a C runtime splits a command line: blanks separate,
// double quotes group, a backslash before a quote escapes it, nothing else is special.
std::vector<std::string> SplitCommandArguments(const std::string& text);

// Starts the command line: the program is the first blank-separated word, or the longest
// blank-separated prefix that names an existing file; .exe/.com/.dll names that do not exist are
// tried without the extension; a bare name is looked up beside the running program, then on PATH
// (never in the current directory); notepad.exe and command.com start the desktop's text editor
// and terminal emulator. 33 on success, 2 when the program is missing (or another value below 32
// on other failures). With CORVANE_EXEC=record nothing is started and the answer is 33.
int StartProgram(const std::string& commandLine);

// StartProgram with arguments that follow those of the command line exactly as they are, each
// one argument whatever it holds. The observer hears the command line with them appended, quoted
// where a split would change them.
int StartProgramWithArguments(const std::string& commandLine, const std::vector<std::string>& arguments);

// The file a program or library name stands for, found as StartProgram finds it (a path looked
// up again without regard to case, .exe/.com dropped, .dll as lib*.so or *.so, a bare name beside
// the running program, then on PATH); empty when there is none.
std::string FindProgramFile(const std::string& name);

// The folder of the running program's executable; empty when it cannot be told.
std::string RunningProgramFolder();
// The first executable regular file of that name in the PATH folders; empty when there is none.
std::string FindOnPath(const std::string& name);
// The argument vector (program path first) that a stand-in (notepad.exe, command.com) with these
// arguments starts on this desktop; empty when the name is no stand-in or nothing fits.
std::vector<std::string> DesktopCommandFor(const std::string& program, const std::vector<std::string>& args);

// Observer told of every start (the command line and the result), so the unattended backend can
// write its exec events.
using ProgramStartObserver = std::function<void(const std::string& commandLine, int result)>;
void SetProgramStartObserver(ProgramStartObserver observer);

} // namespace platform
