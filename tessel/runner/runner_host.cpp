// Command-line parsing and the host calls of the runner.
#include "tessel/runner/runner_host.h"

#include <charconv>

#include "common/suite_config.h"
#include "platform/dos_files.h"
#include "platform/program_start.h"

namespace {

// Turns the runner's arguments into a command number, a start directory and absolute selection
// paths, then answers the menu command's questions from them. Parsing works from the front of the
// list, so --dir counts only ahead of the script switch and the number. The host keeps its own
// paths and directories, while editor and shell are asked from the suite configuration at each
// call.
constexpr const char* SCRIPT_SWITCH = "--script";

// The whole text must be a number: "12x" stops before the end, "" and an overflowing value set ec,
// and "-1" fails the last test. nNumber may already be changed when the result is false.
bool ParseNumber(const std::string& text, int& nNumber)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, nNumber);
    return ec == std::errc() && ptr == end && nNumber >= 0;
}

std::string Absolute(const std::string& path, const std::string& currentDir)
{
    return !path.empty() && path[0] == '/' ? path : platform::JoinPath(currentDir, path);
}

} // namespace

bool ParseRunnerArguments(const std::vector<std::string>& args, const std::string& currentDir,
                          CRunnerRequest& request, std::string& error)
{
    std::vector<std::string> rest = args;
    request.m_strStartDir = currentDir;
    if (rest.size() >= 2 && rest[0] == "--dir") {
        request.m_strStartDir = Absolute(rest[1], currentDir);
        rest.erase(rest.begin(), rest.begin() + 2);
    }
    bool bScript = false;
    // A script's first line "#!RUNNER --script N" arrives as one argument "--script N".
    if (!rest.empty() && rest[0].rfind(std::string(SCRIPT_SWITCH) + " ", 0) == 0) {
        // "--script 7" is cut after the eight characters of the switch and the blank, leaving "7"
        // at index 0, where the two-argument form also ends up after its erase.
        std::string number = rest[0].substr(std::string(SCRIPT_SWITCH).size() + 1);
        rest[0] = number;
        bScript = true;
    } else if (!rest.empty() && rest[0] == SCRIPT_SWITCH) {
        rest.erase(rest.begin());
        bScript = true;
    }
    if (rest.empty() || !ParseNumber(rest[0], request.m_nCommand)) {
        error = "usage: corvane-run [--dir DIR] COMMAND [PATH...]";
        return false;
    }
    // With {"7", "/s", "a"} from a script, index 1 is the script itself, so the selection starts
    // at index 2.
    std::size_t first = bScript ? 2 : 1;
    if (bScript && rest.size() < 2) {
        error = "usage: corvane-run --script COMMAND SCRIPT [PATH...]";
        return false;
    }
    request.m_paths.clear();
    for (std::size_t i = first; i < rest.size(); ++i)
        request.m_paths.push_back(Absolute(rest[i], currentDir));
    return true;
}

std::string RunnerLoadPath(const std::string& runnerDir)
{
    return config::SetupLoadPath().empty() ? runnerDir : config::ExtensionLoadPath();
}

CRunnerHost::CRunnerHost(std::vector<std::string> paths, std::string currentDir, std::string loadPath,
                         MessageShower show)
    : m_paths(std::move(paths)), m_strCurrentDir(std::move(currentDir)), m_strLoadPath(std::move(loadPath)),
      m_show(std::move(show))
{
}

std::string CRunnerHost::ReadEditor()
{
    return config::ExtensionEditor();
}

std::string CRunnerHost::ReadShell()
{
    return config::ExtensionShell();
}

bool CRunnerHost::SelectedFile(std::string& name)
{
    if (m_paths.empty())
        return false;
    // Just the first path is handed out, even when SelectionCount is larger; with no path, name
    // stays as it was.
    name = m_paths.front();
    return true;
}

void CRunnerHost::ChangeDirectory(const std::string& dir)
{
    platform::ChangeDir(dir);
}

int CRunnerHost::StartProgram(const std::string& commandLine)
{
    return platform::StartProgram(commandLine);
}
