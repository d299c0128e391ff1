// Runs build/bin/vostel unattended for the end-to-end tests of head and tail, strings and split:
// a private directory with a Windows directory, a script, and the transcript it leaves.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vostel_run {

inline const std::string VOSTEL = std::string(CORVANE_BINARY_DIR) + "/bin/vostel";

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A temporary directory with the files of one run; removed with the object.
class CVostelRun {
public:
    explicit CVostelRun(const char* pszTag)
    {
        std::string pattern = std::string("/tmp/") + pszTag + "_XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()))
            m_strRoot = name.data();
        std::filesystem::create_directories(m_strRoot + "/win");
        std::filesystem::create_directories(m_strRoot + "/Work");
    }
    ~CVostelRun()
    {
        std::error_code error;
        std::filesystem::remove_all(m_strRoot, error);
    }

    std::string Work() const { return m_strRoot + "/Work"; }

    // Runs vostel with the arguments in the work directory; the exit status, or -1.
    int Run(const std::vector<std::string>& args, const std::string& script)
    {
        WriteFile(m_strRoot + "/script", script);
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(Work().c_str()) != 0)
                _exit(120);
            setenv("CORVANE_SCRIPT", (m_strRoot + "/script").c_str(), 1);
            setenv("CORVANE_TRANSCRIPT", (m_strRoot + "/transcript").c_str(), 1);
            setenv("CORVANE_WINDIR", (m_strRoot + "/win").c_str(), 1);
            setenv("CORVANE_EXEC", "record", 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::vector<char*> argv{const_cast<char*>("vostel")};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(VOSTEL.c_str(), argv.data());
            _exit(121);
        }
        if (pid < 0)
            return -1;
        int nStatus = 0;
        for (int i = 0; i < 600; ++i) {
            if (waitpid(pid, &nStatus, WNOHANG) == pid)
                return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &nStatus, 0);
        return -1;
    }
    std::string Transcript() const { return ReadAll(m_strRoot + "/transcript"); }

private:
    std::string m_strRoot;
};

} // namespace vostel_run
