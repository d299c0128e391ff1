// Program entry: a program's main() is
//     int main(int argc, char** argv) { CVostelApp app; return RunApplication(app, argc, argv); }
// The backend is chosen by the environment: CORVANE_SCRIPT=FILE runs unattended, else real windows.
#pragma once

class CWinApp;

// Sets the command-line text, program path, help file and application title, binds the suite's
// ReportMessage/AskQuestion to message boxes, runs InitInstance and the message loop while a main
// window exists, then ExitInstance. Answers the exit status. Defined in corvane_framework_qt.
int RunApplication(CWinApp& app, int argc, char** argv);

// The same, always unattended with the script named by CORVANE_SCRIPT (no display needed).
// Defined in corvane_framework.
int RunScriptApplication(CWinApp& app, int argc, char** argv);
