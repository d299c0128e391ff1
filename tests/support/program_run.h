// Runs a suite program unattended for the end-to-end tests: a private directory with a Windows
// directory, a script answering the dialogs, and the transcript the program leaves.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"

namespace test_support {

inline std::string ProgramPath(const std::string& name)
{
    return std::string(CORVANE_BINARY_DIR) + "/bin/" + name;
}

// The environment of a scripted run. No MIME folders and the default registry, so a test earlier
// in the same process (which may set them) does not leak into the program.
inline void SetScriptedEnvironment(const std::string& root)
{
    setenv("CORVANE_SCRIPT", (root + "/script").c_str(), 1);
    setenv("CORVANE_TRANSCRIPT", (root + "/transcript").c_str(), 1);
    setenv("CORVANE_WINDIR", (root + "/win").c_str(), 1);
    setenv("CORVANE_EXEC", "record", 1);
    setenv("CORVANE_MIME_DIR", "", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("CORVANE_REGISTRY");
}

// Waits up to a minute for the child; its exit status, or -1 when it crashed or was killed.
inline int WaitForChild(pid_t pid)
{
    int nStatus = 0;
    for (int i = 0; i < 1200; ++i) {
        if (waitpid(pid, &nStatus, WNOHANG) == pid)
            return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &nStatus, 0);
    return -1;
}

// A temporary directory with the files of one run (script, transcript, win/, Work/); removed
// with the object.
class CProgramRun {
public:
    CProgramRun(const std::string& program, const char* pszTag) : m_strProgram(ProgramPath(program))
    {
        std::string pattern = std::string("/tmp/") + pszTag + "_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_strRoot = pattern;
        std::filesystem::create_directories(m_strRoot + "/win");
        std::filesystem::create_directories(m_strRoot + "/Work");
    }
    ~CProgramRun()
    {
        std::error_code error;
        std::filesystem::remove_all(m_strRoot, error);
    }
    CProgramRun(const CProgramRun&) = delete;
    CProgramRun& operator=(const CProgramRun&) = delete;

    const std::string& Root() const { return m_strRoot; }
    std::string Work() const { return m_strRoot + "/Work"; }
    std::string Transcript() const { return ReadAll(m_strRoot + "/transcript"); }

    // Runs the program with the arguments in the work directory; the exit status, or -1.
    int Run(const std::vector<std::string>& args, const std::string& script)
    {
        return RunIn(Work(), args, script);
    }
    int RunIn(const std::string& dir, const std::vector<std::string>& args, const std::string& script)
    {
        WriteFile(m_strRoot + "/script", script);
        pid_t pid = fork();
        if (pid == 0)
            ExecChild(dir, args);
        if (pid < 0)
            return -1;
        return WaitForChild(pid);
    }

private:
    [[noreturn]] void ExecChild(const std::string& dir, const std::vector<std::string>& args) const
    {
        if (chdir(dir.c_str()) != 0)
            _exit(120);
        SetScriptedEnvironment(m_strRoot);
        std::string name = std::filesystem::path(m_strProgram).filename().string();
        std::vector<char*> argv{name.data()};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(m_strProgram.c_str(), argv.data());
        _exit(121);
    }

    std::string m_strProgram;
    std::string m_strRoot;
};

} // namespace test_support
