// Runs a tool of the system for a test (cmake, cpack, dpkg-deb, desktop-file-validate) with an
// argument vector, and gives its exit status and what it wrote to standard output (and error).
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace test_support {

struct CCommandResult {
    int m_nStatus = -1; // exit status, -1 when it did not end normally
    std::string m_strOutput;
};

struct CCommandOptions {
    std::string m_strDir;       // run there (empty: here)
    std::string m_strInputFile; // standard input (empty: /dev/null)
    bool m_bWithErrors = true;  // standard error joins the output (else it is left as it is)
};

inline CCommandResult RunCommand(const std::vector<std::string>& args, const CCommandOptions& options)
{
    CCommandResult result;
    int fds[2];
    if (args.empty() || pipe(fds) != 0)
        return result;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        if (options.m_bWithErrors)
            dup2(fds[1], 2);
        int inputFd = open(options.m_strInputFile.empty() ? "/dev/null" : options.m_strInputFile.c_str(), O_RDONLY);
        if (inputFd < 0)
            _exit(126);
        dup2(inputFd, 0);
        if (!options.m_strDir.empty() && chdir(options.m_strDir.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[65536];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.m_strOutput.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int nStatus = 0;
    if (pid > 0 && waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus))
        result.m_nStatus = WEXITSTATUS(nStatus);
    return result;
}

inline CCommandResult RunCommand(const std::vector<std::string>& args, const std::string& dir = {})
{
    CCommandOptions options;
    options.m_strDir = dir;
    return RunCommand(args, options);
}

inline bool HaveCommand(const std::string& name)
{
    const char* path = getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t pos = 0;
    while (pos <= dirs.size()) {
        std::size_t colon = dirs.find(':', pos);
        if (colon == std::string::npos)
            colon = dirs.size();
        std::string candidate = dirs.substr(pos, colon - pos) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        pos = colon + 1;
    }
    return false;
}

} // namespace test_support
