// Program start without a shell: the program is found on disk or on PATH, the rest of the line
// is split into arguments as a C runtime splits a command line, and the program runs detached
// (double fork, own session), so it is never waited for and leaves no zombie. A pipe that closes
// on exec tells whether the exec itself worked.
#include "platform/program_start.h"

#include "platform/desktop_programs.h"
#include "platform/dos_files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

ProgramStartObserver& Observer()
{
    static ProgramStartObserver observer;
    return observer;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsExecutableFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithNoCase(const std::string& text, std::string_view suffix)
{
    return text.size() > suffix.size() && AsciiLower(text.substr(text.size() - suffix.size())) == suffix;
}

bool IsRunnable(const std::string& path)
{
    return IsExecutableFile(path) && access(path.c_str(), X_OK) == 0;
}

// The DOS program suffixes: a name that does not exist is tried without them.
std::vector<std::string> NameCandidates(const std::string& name)
{
    std::vector<std::string> candidates{name};
    if (EndsWithNoCase(name, ".exe") || EndsWithNoCase(name, ".com"))
        candidates.push_back(name.substr(0, name.size() - 4));
    if (EndsWithNoCase(name, ".dll")) {
        std::string stem = name.substr(0, name.size() - 4);
        std::size_t sep = LastSeparator(stem);
        std::string dir = sep == std::string::npos ? std::string() : stem.substr(0, sep + 1);
        std::string base = sep == std::string::npos ? stem : stem.substr(sep + 1);
        candidates.push_back(dir + "lib" + base + ".so");
        candidates.push_back(stem + ".so");
    }
    return candidates;
}

std::string SearchPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t pos = 0;
    while (pos <= dirs.size()) {
        std::size_t colon = dirs.find(':', pos);
        if (colon == std::string::npos)
            colon = dirs.size();
        std::string dir = dirs.substr(pos, colon - pos);
        // An empty or relative entry would mean the current directory, which is never searched.
        std::string candidate = JoinPath(dir, name);
        if (!dir.empty() && dir[0] == '/' && IsRunnable(candidate))
            return candidate;
        pos = colon + 1;
    }
    return {};
}

// A name with a directory part is a path (looked up again without regard to case); a bare name
// is looked up beside the running program, then on PATH, so a file in the current directory
// never stands in for a command.
std::string ResolveProgramName(const std::string& name)
{
    for (const std::string& candidate : NameCandidates(name)) {
        if (LastSeparator(candidate) == std::string::npos) {
            std::string own = RunningProgramFolder();
            if (!own.empty() && IsRunnable(JoinPath(own, candidate)))
                return JoinPath(own, candidate);
            std::string found = SearchPath(candidate);
            if (!found.empty())
                return found;
            continue;
        }
        std::string resolved = ResolvePathNoCase(candidate);
        if (IsExecutableFile(resolved))
            return resolved;
    }
    return {};
}

// The program part and the rest: a quoted first word, else the longest blank-separated prefix
// that names an existing file, else the first word.
void SplitProgram(const std::string& line, std::string& program, std::string& rest)
{
    std::size_t begin = 0;
    while (begin < line.size() && IsBlank(line[begin]))
        ++begin;
    if (begin < line.size() && line[begin] == '"') {
        std::size_t close = line.find('"', begin + 1);
        std::size_t end = close == std::string::npos ? line.size() : close;
        program = line.substr(begin + 1, end - begin - 1);
        rest = close == std::string::npos ? std::string() : line.substr(close + 1);
        return;
    }
    std::size_t firstEnd = begin;
    while (firstEnd < line.size() && !IsBlank(line[firstEnd]))
        ++firstEnd;
    for (std::size_t end = line.size(); end > firstEnd; --end) {
        if (!IsBlank(line[end - 1]) && (end == line.size() || IsBlank(line[end]))) {
            std::string prefix = line.substr(begin, end - begin);
            if (LastSeparator(prefix) != std::string::npos && !ResolveProgramName(prefix).empty()) {
                program = prefix;
                rest = line.substr(end);
                return;
            }
        }
    }
    program = line.substr(begin, firstEnd - begin);
    rest = line.substr(firstEnd);
}

int ResultOfErrno(int error)
{
    switch (error) {
    case ENOENT:
        return EXEC_NOT_FOUND;
    case ENOTDIR:
        return 3;
    case EACCES:
    case EPERM:
        return 5;
    case ENOEXEC:
        return 11;
    default:
        return 0;
    }
}

// Runs in the grandchild between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecDetached(const char* path, char* const* argv, int reportFd)
{
    setsid();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr); // the suite ignores it; what it starts gets the default
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int nullFd = open("/dev/null", O_RDONLY);
    if (nullFd >= 0) {
        dup2(nullFd, 0);
        if (nullFd != 0)
            close(nullFd);
    }
    execv(path, argv);
    int error = errno;
    ssize_t ignored = write(reportFd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

int SpawnDetached(const std::string& path, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        pid_t grandchild = fork();
        if (grandchild == 0)
            ExecDetached(path.c_str(), argv.data(), fds[1]);
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(fds[1]);
    int status = 0;
    bool bForked = child > 0;
    while (bForked && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = -1;
    while (bForked && (got = read(fds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    if (!bForked || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return got == static_cast<ssize_t>(sizeof error) ? ResultOfErrno(error) : EXEC_STARTED;
}

int StartResolved(const std::string& commandLine, const std::vector<std::string>& extra = {})
{
    const char* mode = std::getenv("CORVANE_EXEC");
    if (mode != nullptr && std::strcmp(mode, "record") == 0)
        return EXEC_STARTED;
    std::string program, rest;
    SplitProgram(commandLine, program, rest);
    if (program.empty())
        return EXEC_NOT_FOUND;
    if (StandInOf(program) != STANDIN_NONE) {
        std::vector<std::string> command = DesktopCommandFor(program, SplitCommandArguments(rest));
        if (command.empty())
            return EXEC_NOT_FOUND;
        std::string path = command.front();
        return SpawnDetached(path, std::vector<std::string>(command.begin() + 1, command.end()));
    }
    std::string path = ResolveProgramName(program);
    if (path.empty())
        return EXEC_NOT_FOUND;
    std::vector<std::string> args = SplitCommandArguments(rest);
    args.insert(args.end(), extra.begin(), extra.end());
    return SpawnDetached(path, args);
}

// The argument as SplitCommandArguments would read it back: quoted when it holds a blank, a tab
// or a quote (or is empty), backslashes doubled only where they precede a quote.
std::string QuotedForDisplay(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
        } else {
            if (c == '"')
                quoted.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        quoted += c;
    }
    quoted.append(backslashes, '\\');
    return quoted + "\"";
}

} // namespace

std::string RunningProgramFolder()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string(slash == 0 ? "/" : "") : path.substr(0, slash);
}

std::string FindOnPath(const std::string& name)
{
    return SearchPath(name);
}

std::vector<std::string> DesktopCommandFor(const std::string& program, const std::vector<std::string>& args)
{
    switch (StandInOf(program)) {
    case STANDIN_EDITOR:
        return DesktopEditorCommand(args, RunningProgramFolder());
    case STANDIN_TERMINAL:
        // The shell gets no arguments from the suite; any given are run in the terminal.
        return DesktopTerminalCommand(args);
    default:
        return {};
    }
}

std::vector<std::string> SplitCommandArguments(const std::string& text)
{
    std::vector<std::string> args;
    std::string current;
    bool bInArg = false, bQuoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            std::size_t run = 0;
            while (i + run < text.size() && text[i + run] == '\\')
                ++run;
            bool bBeforeQuote = i + run < text.size() && text[i + run] == '"';
            // Before a quote, pairs of backslashes halve and an odd one escapes the quote.
            current.append(bBeforeQuote ? run / 2 : run, '\\');
            if (bBeforeQuote && run % 2 == 1) {
                current += '"';
                ++run;
            }
            i += run - 1;
            bInArg = true;
        } else if (c == '"') {
            bQuoted = !bQuoted;
            bInArg = true;
        } else if (IsBlank(c) && !bQuoted) {
            if (bInArg)
                args.push_back(current);
            current.clear();
            bInArg = false;
        } else {
            current += c;
            bInArg = true;
        }
    }
    if (bInArg)
        args.push_back(current);
    return args;
}

int StartProgram(const std::string& commandLine)
{
    int result = StartResolved(commandLine);
    if (Observer())
        Observer()(commandLine, result);
    return result;
}

int StartProgramWithArguments(const std::string& commandLine, const std::vector<std::string>& arguments)
{
    int result = StartResolved(commandLine, arguments);
    if (Observer()) {
        std::string shown = commandLine;
        for (const std::string& arg : arguments)
            shown += (shown.empty() || IsBlank(shown.back()) ? "" : " ") + QuotedForDisplay(arg);
        Observer()(shown, result);
    }
    return result;
}

std::string FindProgramFile(const std::string& name)
{
    return name.empty() ? std::string() : ResolveProgramName(name);
}

void SetProgramStartObserver(ProgramStartObserver observer)
{
    Observer() = std::move(observer);
}

} // namespace platform
