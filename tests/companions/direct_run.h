// Runs a peer tool directly (fork and exec, looked up on PATH), the black box the companions'
// results are compared with.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace companions_test {

struct DirectResult {
    int nStatus = -1;
    std::string strOutput;
};

inline DirectResult RunDirect(const std::vector<std::string>& argv, const std::string& stdinFile = "")
{
    DirectResult result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (!stdinFile.empty() && freopen(stdinFile.c_str(), "r", stdin) == nullptr)
            _exit(126);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[65536];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        result.strOutput.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    result.nStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return result;
}

} // namespace companions_test
