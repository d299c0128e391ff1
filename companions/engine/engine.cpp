// Engine lookup and the run itself: posix_spawn with the engine's own path and argument vector,
// one poll loop that reads standard output and error while it feeds standard input, so a large
// output never blocks the engine against a full pipe.
#include "companions/engine/engine.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace engine {

namespace {

struct CEnginePackage {
    const char* pszName;
    const char* pszPackage;
};

constexpr CEnginePackage ENGINE_PACKAGES[] = {
    {"diff", "diffutils"}, {"grep", "grep"},        {"sed", "sed"},          {"cat", "coreutils"},
    {"expand", "coreutils"}, {"fmt", "coreutils"}, {"fold", "coreutils"},  {"sort", "coreutils"},
    {"tr", "coreutils"},   {"nl", "coreutils"},     {"col", "bsdextrautils"},
};

// What standard error may hold; the rest is read and dropped so the engine never blocks on it.
constexpr std::size_t MAX_ERROR_TEXT = 1 << 20;
constexpr std::size_t READ_CHUNK = 1 << 16;

bool SameFile(const struct stat& a, const struct stat& b)
{
    // Inode numbers are unique only within one device, so both must match. Paths are not compared
    // because links can give one file several names.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string DirectoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Owns one descriptor and closes it when destroyed; -1 means none. It moves but does not copy,
// since two owners would close the same number twice, and by then the number may belong to another
// file.
class CFd {
public:
    CFd() = default;
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() { Close(); }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    CFd(CFd&& other) noexcept : m_fd(other.Release()) {}
    CFd& operator=(CFd&& other) noexcept
    {
        if (this != &other) {
            Close();
            m_fd = other.Release();
        }
        return *this;
    }
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    int Release()
    {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

bool MakePipe(CFd& readEnd, CFd& writeEnd)
{
    int fds[2];
    // O_CLOEXEC keeps the companion's pipe ends out of the engine. If it inherited the write end
    // of its own standard input, that input would never reach end of file.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd = CFd(fds[0]);
    writeEnd = CFd(fds[1]);
    return true;
}

// Ignores SIGPIPE while the engine runs: an engine that stops reading early (sed q) must not end
// the companion that still feeds it.
class CIgnoreSigpipe {
public:
    CIgnoreSigpipe()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_previous);
    }
    ~CIgnoreSigpipe() { sigaction(SIGPIPE, &m_previous, nullptr); }
    CIgnoreSigpipe(const CIgnoreSigpipe&) = delete;
    CIgnoreSigpipe& operator=(const CIgnoreSigpipe&) = delete;

private:
    struct sigaction m_previous {};
};

// Feeds the input files one after another into the engine's standard input.
class CInputFeeder {
public:
    explicit CInputFeeder(std::vector<CFd> files) : m_files(std::move(files)) {}

    // Writes what the pipe takes now; false once everything went out (or the engine stopped reading).
    bool Feed(int pipeFd)
    {
        while (true) {
            if (m_nDone == m_buffer.size()) {
                if (!Refill())
                    return false;
            }
            // A write can take part of the buffer, so m_nDone marks where the next one starts: of
            // 65536 bytes with 4096 taken, 61440 are left for the next round.
            ssize_t n = write(pipeFd, m_buffer.data() + m_nDone, m_buffer.size() - m_nDone);
            if (n > 0) {
                m_nDone += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // A full pipe (EAGAIN) is the only stop that returns true, so Run keeps polling. An
            // engine that no longer reads gives EPIPE, which returns false and has Run close the
            // pipe.
            return n < 0 && errno == EAGAIN;
        }
    }

private:
    // Fills the buffer from the current file and steps to the next one when it is used up, so the
    // engine sees the files as one stream without a separator. False means no file is left.
    bool Refill()
    {
        m_buffer.resize(READ_CHUNK);
        m_nDone = 0;
        while (m_nCurrent < m_files.size()) {
            ssize_t n = read(m_files[m_nCurrent].Get(), m_buffer.data(), m_buffer.size());
            if (n > 0) {
                m_buffer.resize(static_cast<std::size_t>(n));
                return true;
            }
            if (n < 0 && errno == EINTR)
                continue;
            m_files[m_nCurrent].Close();
            ++m_nCurrent;
        }
        m_buffer.clear();
        return false;
    }

    std::vector<CFd> m_files;
    std::size_t m_nCurrent = 0;
    std::string m_buffer;
    std::size_t m_nDone = 0;
};

// Reads what is there; false at end of file.
bool ReadAvailable(int fd, std::string* sink, std::size_t nLimit)
{
    char chunk[READ_CHUNK];
    // One read for each poll: the descriptor is blocking, and a second read could wait while the
    // engine waits for input or for the other pipe to be emptied.
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0)
        return errno == EINTR || errno == EAGAIN;
    if (n == 0)
        return false;
    // Bytes past the limit were read already and are dropped: with 1048000 of 1048576 bytes held,
    // a chunk of 1000 adds 576.
    if (sink != nullptr && sink->size() < nLimit)
        sink->append(chunk, std::min(static_cast<std::size_t>(n), nLimit - sink->size()));
    return true;
}

int StatusOf(int nWaitStatus)
{
    if (WIFEXITED(nWaitStatus))
        return WEXITSTATUS(nWaitStatus);
    // Same numbering as a shell: an engine ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(nWaitStatus))
        return 128 + WTERMSIG(nWaitStatus);
    return 128;
}

// Spawns the engine with 0, 1 and 2 from the given descriptors and default signal handling.
int Spawn(const std::string& path, const std::vector<std::string>& argv, int in, int out, int err, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry the close-on-exec flag, so they stay open in the engine
    // while the originals close.
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so without this the engine would inherit the
    // SIG_IGN set by CIgnoreSigpipe.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int nError = posix_spawn(&pid, path.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return nError;
}

// Does the work of both public calls. With output null the engine writes straight to outputFd;
// otherwise a pipe is read into output and outputFd is ignored. Each return before the engine has
// started leaves nStatus at ENGINE_NOT_STARTED.
EngineResult Run(const std::vector<std::string>& argv, int outputFd, std::string* output, const EngineInput& input)
{
    EngineResult result;
    if (argv.empty())
        return result;
    std::string path = FindEngine(argv[0]);
    if (path.empty()) {
        result.strError = MissingEngineMessage(argv[0]);
        return result;
    }
    // All inputs are opened before anything is started, so a missing file ends the run before the
    // engine has written any output.
    std::vector<CFd> files;
    for (const std::string& name : input.files) {
        CFd fd(open(name.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.IsOpen()) {
            result.strError = "Cannot open " + name + ": " + std::strerror(errno);
            return result;
        }
        files.push_back(std::move(fd));
    }

    CIgnoreSigpipe ignoreSigpipe;
    CFd childIn, feedEnd, outRead, childOut, errRead, childErr;
    // One file becomes the engine's standard input itself, none becomes /dev/null; only two or
    // more need the pipe and the feeder.
    if (files.size() == 1) {
        childIn = std::move(files[0]);
        files.clear();
    } else if (files.empty()) {
        childIn = CFd(open("/dev/null", O_RDONLY | O_CLOEXEC));
    } else if (!MakePipe(childIn, feedEnd)) {
        result.strError = std::string("Cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    if (output != nullptr && !MakePipe(outRead, childOut)) {
        result.strError = std::string("Cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    if (!MakePipe(errRead, childErr)) {
        result.strError = std::string("Cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    if (outRead.IsOpen())
        fcntl(outRead.Get(), F_SETPIPE_SZ, 1 << 20);

    pid_t pid = -1;
    int nError = Spawn(path, argv, childIn.Get(), output != nullptr ? childOut.Get() : outputFd, childErr.Get(), pid);
    // The companion must drop its copies of the engine's ends. With childOut or childErr still
    // open here, the reads would never see end of file and the loop below would not finish.
    childIn.Close();
    childOut.Close();
    childErr.Close();
    if (nError != 0) {
        result.strError = "Cannot run " + path + ": " + std::strerror(nError);
        return result;
    }

    CInputFeeder feeder(std::move(files));
    // A blocking write could hang on a full pipe while the engine hangs on its own full output,
    // each waiting for the other.
    if (feedEnd.IsOpen())
        fcntl(feedEnd.Get(), F_SETFL, O_NONBLOCK);
    // Normally runs until every pipe is closed. A closed end leaves its index at -1 and takes no
    // slot: with only errRead and feedEnd open they get slots 0 and 1.
    while (outRead.IsOpen() || errRead.IsOpen() || feedEnd.IsOpen()) {
        pollfd fds[3];
        nfds_t count = 0;
        int nOut = -1, nErr = -1, nIn = -1;
        if (outRead.IsOpen()) {
            nOut = static_cast<int>(count);
            fds[count++] = {outRead.Get(), POLLIN, 0};
        }
        if (errRead.IsOpen()) {
            nErr = static_cast<int>(count);
            fds[count++] = {errRead.Get(), POLLIN, 0};
        }
        if (feedEnd.IsOpen()) {
            nIn = static_cast<int>(count);
            fds[count++] = {feedEnd.Get(), POLLOUT, 0};
        }
        if (poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and it takes
        // the read that returns 0 to close our end.
        if (nOut >= 0 && fds[nOut].revents != 0 && !ReadAvailable(outRead.Get(), output, SIZE_MAX))
            outRead.Close();
        if (nErr >= 0 && fds[nErr].revents != 0 && !ReadAvailable(errRead.Get(), &result.strError, MAX_ERROR_TEXT))
            errRead.Close();
        if (nIn >= 0 && fds[nIn].revents != 0 && !feeder.Feed(feedEnd.Get()))
            feedEnd.Close();
    }
    int nWaitStatus = 0;
    // The wait comes after the pipes are drained; waiting first could block forever on an engine
    // stuck writing to a full pipe.
    while (waitpid(pid, &nWaitStatus, 0) < 0 && errno == EINTR) {
    }
    result.nStatus = StatusOf(nWaitStatus);
    return result;
}

} // namespace

std::string PackageOfEngine(const std::string& name)
{
    for (const CEnginePackage& entry : ENGINE_PACKAGES)
        if (name == entry.pszName)
            return entry.pszPackage;
    return {};
}

std::string MissingEngineMessage(const std::string& name)
{
    std::string package = PackageOfEngine(name);
    std::string message = "Cannot find the program " + name + " on PATH";
    if (package.empty())
        return message + ".";
    return message + ": install the Debian package " + package + ".";
}

std::string FileArgument(const std::string& name)
{
    return !name.empty() && name[0] == '-' ? "./" + name : name;
}

std::vector<std::string> FileArguments(const std::vector<std::string>& names)
{
    std::vector<std::string> arguments;
    for (const std::string& name : names)
        arguments.push_back(FileArgument(name));
    return arguments;
}

std::string RunningProgram()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminating zero, so the string takes its length from n.
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string FindEngineOnPath(const std::string& name, const std::string& pathText, const std::string& ownExe)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    struct stat own {};
    struct stat ownDir {};
    bool bHaveOwn = !ownExe.empty() && stat(ownExe.c_str(), &own) == 0;
    bool bHaveOwnDir = !ownExe.empty() && stat(DirectoryOf(ownExe).c_str(), &ownDir) == 0;
    std::size_t pos = 0;
    while (pos <= pathText.size()) {
        // Takes one piece per round: in /usr/bin:/bin the first colon is at 8, so pos becomes 9;
        // the next search finds none, the piece runs to the end at 13, and pos 14 ends the loop.
        std::size_t colon = pathText.find(':', pos);
        if (colon == std::string::npos)
            colon = pathText.size();
        std::string dir = pathText.substr(pos, colon - pos);
        pos = colon + 1;
        if (dir.empty() || dir[0] != '/')
            continue;
        struct stat dirStat {};
        // Directories are compared by identity, so the companion's own one is skipped even when
        // PATH reaches it through a link. The later test on the file catches a link to the
        // companion placed in another directory.
        if (stat(dir.c_str(), &dirStat) != 0 || (bHaveOwnDir && SameFile(dirStat, ownDir)))
            continue;
        std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
        struct stat st {};
        if (stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(candidate.c_str(), X_OK) != 0)
            continue;
        if (bHaveOwn && SameFile(st, own))
            continue;
        return candidate;
    }
    return {};
}

std::string FindEngine(const std::string& name)
{
    const char* path = std::getenv("PATH");
    return FindEngineOnPath(name, path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", RunningProgram());
}

EngineResult RunEngineToFd(const std::vector<std::string>& argv, int outputFd, const EngineInput& input)
{
    return Run(argv, outputFd, nullptr, input);
}

EngineResult RunEngineCapture(const std::vector<std::string>& argv, std::string& output, const EngineInput& input)
{
    output.clear();
    return Run(argv, -1, &output, input);
}

} // namespace engine
