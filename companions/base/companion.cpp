/*
 * Shared steps of the companion programs, from command line to displayed result. The arguments are
 * kept once at start, then split into a switch and a file text, which is expanded into names
 * directly or through a dialog. RunToTemporary sends an engine's output to a temporary file, and
 * PresentResult reports a failure and shows whatever was written. The output's path marks who owns
 * that file: it is set while the file is still to be removed here and emptied once it is deleted
 * or handed to the viewer.
 */
#include "companions/base/companion.h"

#include "common/input_files.h"
#include "common/report.h"
#include "companions/viewer/viewer.h"
#include "framework/framework.h"
#include "platform/temp_file.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace companion {

namespace {

// A local static is built on first use, so the list is ready however early it is asked for.
std::vector<std::string>& Arguments()
{
    static std::vector<std::string> arguments;
    return arguments;
}

// A TMPDIR that is set but empty counts as unset.
std::string TemporaryDirectory()
{
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// stat follows symbolic links, so a link to an ordinary file passes; a directory does not.
bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Skips the program name. With argc 0 both ends of the range are argv, which leaves the list
// empty.
void KeepArguments(int argc, char** argv)
{
    Arguments().assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

const std::vector<std::string>& ProgramArguments()
{
    return Arguments();
}

// The words after the switch are joined by blanks, so an unquoted name with blanks becomes one
// again: -p my file.txt gives 'p' and "my file.txt".
CCommandLine ParseCommandLine(const std::vector<std::string>& args, bool bTakesSwitch)
{
    CCommandLine line;
    std::size_t first = 0;
    // Exactly two characters: a lone "-" or a longer word such as "-ab" stays part of the file
    // text.
    if (bTakesSwitch && !args.empty() && args[0].size() == 2 && args[0][0] == '-') {
        line.cSwitch = args[0][1];
        first = 1;
    }
    for (std::size_t i = first; i < args.size(); ++i)
        line.file += (i > first ? " " : "") + args[i];
    return line;
}

// Cuts at either kind of slash; a path that ends in one gives an empty name.
std::string BareName(const std::string& path)
{
    std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

void EnterDirectoryOf(const std::string& file)
{
    std::size_t separator = file.find_last_of('/');
    if (separator == std::string::npos)
        return;
    // For a file directly under the root, such as /a.txt, the part before the slash would be
    // empty.
    std::string dir = separator == 0 ? "/" : file.substr(0, separator);
    if (chdir(dir.c_str()) != 0)
        return; // the program then works in the directory it was started in
}

bool ExpandFiles(const std::string& text, std::vector<std::string>& files)
{
    files.clear();
    // The text is tried as one existing file first, since the pattern expansion would split a name
    // at its blanks and cut long names.
    if (!text.empty() && IsRegularFile(text)) {
        files.push_back(text);
        return true;
    }
    // The expansion has already told the user why it failed, so callers add no message.
    if (ExpandInputFiles(text.c_str()) == 0)
        return false;
    // Copied because the shared list is rebuilt by the next expansion.
    files.assign(InputFiles.begin(), InputFiles.begin() + InputFileCount);
    return true;
}

bool AskForFiles(CDialog& dlg, const std::string& selected, std::string& filesField, std::string& directoryField,
                 std::vector<std::string>& files)
{
    // The fields are filled before the loop, so a new round after a failed expansion does not
    // reset them.
    filesField = selected.empty() ? "*.*" : BareName(selected);
    directoryField = std::filesystem::current_path().string();
    while (true) {
        if (dlg.DoModal() != IDOK)
            return false;
        if (ExpandFiles(filesField, files))
            return true;
    }
}

// A file that cannot be examined, or an empty path, counts as empty too.
bool CEngineOutput::IsEmpty() const
{
    struct stat st;
    return stat(path.c_str(), &st) != 0 || st.st_size == 0;
}

void CEngineOutput::Remove()
{
    if (!path.empty())
        unlink(path.c_str());
    // Makes a second call harmless.
    path.clear();
}

// True means that the engine started, not that it succeeded; the caller judges the status in
// output.result.
bool RunToTemporary(const std::vector<std::string>& argv, const engine::EngineInput& input, CEngineOutput& output)
{
    // An earlier path is forgotten without deleting its file, so a reused output must be shown or
    // removed first.
    output = {};
    int fd = platform::CreateUniqueFile(TemporaryDirectory(), "corvane-XXXXXX", output.path);
    if (fd < 0) {
        ReportMessage("Cannot create a temporary file in " + TemporaryDirectory() + ".");
        return false;
    }
    output.result = engine::RunEngineToFd(argv, fd, input);
    close(fd);
    if (!output.result.Started()) {
        ReportMessage(output.result.strError);
        output.Remove();
        return false;
    }
    return true;
}

// Line ends are trimmed first, so an error text of nothing else falls through to the status
// sentence.
std::string FailureText(const std::string& engineName, const engine::EngineResult& result)
{
    std::string text = result.strError;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty())
        return text;
    return engineName + " ended with status " + std::to_string(result.nStatus) + ".";
}

bool ShowOutput(CWinApp& app, CEngineOutput& output, const std::string& title, const std::string& saveName)
{
    viewer::CViewerContent content;
    content.strTitle = title;
    content.strPath = output.path;
    content.bRemoveFile = true;
    content.strSaveName = saveName;
    // The viewer now has the path and the order to remove the file; clearing ours keeps a later
    // Remove from deleting it under the viewer.
    output.path.clear();
    return viewer::OpenViewer(app, std::move(content));
}

void PresentResult(CWinApp& app, CEngineOutput& output, bool bFailed, const std::string& engineName,
                   const std::string& emptyMessage, const std::string& title, const std::string& saveName)
{
    // A failure takes precedence over the empty message, but output written before it is still
    // shown below.
    if (bFailed)
        ReportMessage(FailureText(engineName, output.result));
    else if (output.IsEmpty() && !emptyMessage.empty())
        AfxMessageBox(emptyMessage, MB_OK | MB_ICONINFORMATION);
    if (output.IsEmpty()) {
        output.Remove();
        return;
    }
    ShowOutput(app, output, title, saveName);
}

} // namespace companion
