// What every companion program does the same way: read its command line (an optional switch such
// as -u, then the selected file), work in that file's directory, turn the files field into names,
// run the engine with its output into a temporary file, say plainly what came of it, and hand
// the output to the viewer.
#pragma once

#include "companions/engine/engine.h"

#include <string>
#include <vector>

class CDialog;
class CWinApp;

namespace companion {

// main keeps the arguments here before RunApplication, so names holding blanks stay whole.
void KeepArguments(int argc, char** argv);
const std::vector<std::string>& ProgramArguments();

struct CCommandLine {
    char cSwitch = 0; // the letter of a leading "-x", or 0
    std::string file; // the selected file: the other arguments joined by blanks (may be empty)
};
// bTakesSwitch: a first argument "-x" (one letter) is the switch, not a file.
CCommandLine ParseCommandLine(const std::vector<std::string>& args, bool bTakesSwitch);

// The name after the last '/' or '\\'.
std::string BareName(const std::string& path);
// Makes the directory part of file the current directory (the files field works there).
void EnterDirectoryOf(const std::string& file);

// The files field: the name of one existing file as typed (blanks and all), else the input file
// list of its blank-separated patterns. False after the list's own message when nothing matched.
bool ExpandFiles(const std::string& text, std::vector<std::string>& files);

// Runs a dialog whose files field starts as the selected file's bare name (or "*.*") and whose
// directory field shows the current directory, again until the files field names files.
// False on Cancel.
bool AskForFiles(CDialog& dlg, const std::string& selected, std::string& filesField, std::string& directoryField,
                 std::vector<std::string>& files);

struct CEngineOutput {
    std::string path; // the temporary file holding standard output
    engine::EngineResult result;
    bool IsEmpty() const;
    void Remove();
};

// Runs the engine with standard output into a new temporary file. False (after a message) when
// the temporary cannot be made or the engine could not start; the temporary is gone then.
bool RunToTemporary(const std::vector<std::string>& argv, const engine::EngineInput& input, CEngineOutput& output);

// The engine's standard error as a message, or "NAME ended with status N." when it said nothing.
std::string FailureText(const std::string& engineName, const engine::EngineResult& result);

// Opens the viewer on the output (the viewer removes the temporary when the program ends);
// false when no window could be opened.
bool ShowOutput(CWinApp& app, CEngineOutput& output, const std::string& title, const std::string& saveName);

// The end of every companion's run: a failure is reported as the engine's, else an empty result
// gets emptyMessage (none when it is empty); a result that holds something is shown, an empty one
// removed.
void PresentResult(CWinApp& app, CEngineOutput& output, bool bFailed, const std::string& engineName,
                   const std::string& emptyMessage, const std::string& title, const std::string& saveName);

} // namespace companion
