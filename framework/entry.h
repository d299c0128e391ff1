// Program entry: a program's main() is
//     int main(int argc, char** argv) { CVostelApp app; return RunApplication(app, argc, argv); }
// The backend is chosen by the environment: CORVANE_SCRIPT=FILE runs unattended, else real windows.
#pragma once

class CWinApp;

// Sets the command-line text, program path, help file and application title, binds the suite's
// ReportMessage/AskQuestion to message boxes, runs InitInstance and the message loop while a main
// window exists, then ExitInstance. Answers the exit status. Unattended it runs the script backend;
// with real windows it loads the Qt module (kQtModuleName, beside the program) and runs its entry.
int RunApplication(CWinApp& app, int argc, char** argv);

// The same, always unattended with the script named by CORVANE_SCRIPT (no display needed).
int RunScriptApplication(CWinApp& app, int argc, char** argv);

// The Qt backend as a module loaded at run time, and its entry:
//     extern "C" int CorvaneRunQtApplication(CWinApp& app, int argc, char** argv);
// It runs the program with real windows. The module binds to the framework core in the program,
// which therefore links the whole core and exports its symbols (corvane_program does both).
inline constexpr const char* kQtModuleName = "libcorvane_qt.so";
inline constexpr const char* kQtModuleEntry = "CorvaneRunQtApplication";
