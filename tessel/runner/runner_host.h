// The host the extension's core runs against when a file manager hands over a command number and
// its selection on a command line: the paths are the selection, the start directory is the file
// manager's current one, and messages go to whatever shows them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tessel/core/menu_command.h"

struct CRunnerRequest {
    int m_nCommand = 0;
    std::vector<std::string> m_paths; // absolute
    std::string m_strStartDir;        // where the program starts when nothing is selected
};

// Reads "[--dir DIR] N PATH..." or, from a script file whose first line names the runner, "--script
// N SCRIPT PATH..." (the script's own path is not a selection). Relative paths are made absolute from
// currentDir; DIR (default currentDir) is the file manager's folder, used when nothing is selected. False with why in error when the line is not one of these.
bool ParseRunnerArguments(const std::vector<std::string>& args, const std::string& currentDir,
                          CRunnerRequest& request, std::string& error);

// The installation directory: LoadPath when one is stored, else the folder that holds the runner.
std::string RunnerLoadPath(const std::string& runnerDir);

class CRunnerHost : public CExtensionHost {
public:
    using MessageShower = std::function<void(const CExtensionMessageText&)>;
    CRunnerHost(std::vector<std::string> paths, std::string currentDir, std::string loadPath, MessageShower show);

    std::string ReadLoadPath() override { return m_strLoadPath; }
    std::string ReadEditor() override;
    std::string ReadShell() override;
    std::uint32_t SelectionCount() override { return static_cast<std::uint32_t>(m_paths.size()); }
    std::string CurrentDirectory() override { return m_strCurrentDir; }
    bool SelectedFile(std::string& name) override;
    void ChangeDirectory(const std::string& dir) override;
    int StartProgram(const std::string& commandLine) override;
    void ShowMessage(const CExtensionMessageText& message) override { m_show(message); }

private:
    std::vector<std::string> m_paths;
    std::string m_strCurrentDir;
    std::string m_strLoadPath;
    MessageShower m_show;
};
