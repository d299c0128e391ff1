// How the programs start: unattended they never map a window-system library; with real windows
// (offscreen) they load the Qt module and reach the platform plugin.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using test_support::ProgramPath;
using Clock = std::chrono::steady_clock;

struct CStartCase {
    const char* pszProgram;
    const char* pszScript;   // cancels the first dialog or closes the main window
    const char* pszLastEvent; // the transcript ends with it
    bool bAddOn = false;      // winfile.ini names the built extension, which the program loads
};

const CStartCase kPrograms[] = {
    {"vostel", "dialog 101\nclick 2\n", "dialog\t101\tend\tCANCEL\n"},
    {"calbrin", "dialog 110\nclick 2\n", "dialog\t110\tend\tCANCEL\n"},
    {"setup", "dialog 101\nclick 2\n", "dialog\t101\tend\tCANCEL\n"},
    {"ostrel", "close\n", "title\tOstrel - [No Archive]\n"},
    {"fmhost", "close\n", "view\t..  ", true},
    {"diff", "dialog 200\nclick 2\n", "dialog\t200\tend\tCANCEL\n"},
    {"grep", "dialog 210\nclick 2\n", "dialog\t210\tend\tCANCEL\n"},
    {"sed", "dialog 220\nclick 2\n", "dialog\t220\tend\tCANCEL\n"},
    {"filters", "", "message\tFilters\tStart filters with"},
    {"more", "file cancel\n", "file\topen\tCANCEL\n"},
    {"hd", "file cancel\n", "file\topen\tCANCEL\n"},
    {"winhelp", "close\n", "title\tHelp - Contents\n"},
};

// The lines of a maps text that name a Qt library or the Qt module.
std::string WindowSystemLines(const std::string& maps)
{
    std::string found;
    std::size_t nAt = 0;
    while (nAt < maps.size()) {
        std::size_t nEnd = maps.find('\n', nAt);
        if (nEnd == std::string::npos)
            nEnd = maps.size();
        const std::string line = maps.substr(nAt, nEnd - nAt);
        if (line.find("libQt") != std::string::npos || line.find("libcorvane_qt") != std::string::npos)
            found += line + "\n";
        nAt = nEnd + 1;
    }
    return found;
}

// A private directory where the program starts with the scripted environment (or, with
// bWindows, that environment without a script: real windows, offscreen).
class CStartRun {
public:
    CStartRun(const std::string& program, bool bAddOn) : m_run(program, "start_test"), m_strProgram(program)
    {
        if (bAddOn)
            test_support::WriteFile(m_run.Root() + "/win/winfile.ini",
                                    "[AddOns]\nUNIX Tools=" + std::string(CORVANE_BINARY_DIR) + "/bin/tessel.dll\n");
    }
    void Start(bool bWindows)
    {
        m_pid = fork();
        if (m_pid == 0) {
            if (chdir(m_run.Work().c_str()) != 0)
                _exit(120);
            test_support::SetScriptedEnvironment(m_run.Root());
            if (bWindows)
                unsetenv("CORVANE_SCRIPT");
            std::string path = ProgramPath(m_strProgram);
            execl(path.c_str(), m_strProgram.c_str(), static_cast<char*>(nullptr));
            _exit(121);
        }
    }
    ~CStartRun()
    {
        if (m_pid > 0 && !m_bReaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CStartRun(const CStartRun&) = delete;
    CStartRun& operator=(const CStartRun&) = delete;

    const std::string& Root() const { return m_run.Root(); }
    std::string Maps() const { return test_support::ReadAll("/proc/" + std::to_string(m_pid) + "/maps"); }
    // True (and the status kept) when the program has ended.
    bool Ended()
    {
        if (!m_bReaped && waitpid(m_pid, &m_nStatus, WNOHANG) == m_pid)
            m_bReaped = true;
        return m_bReaped;
    }
    int Wait()
    {
        int nExit = test_support::WaitForChild(m_pid);
        m_bReaped = true;
        return nExit;
    }
    std::string Transcript() const { return m_run.Transcript(); }
    // Its state letter and the clock ticks it has used, from /proc/PID/stat.
    std::pair<char, long long> State() const
    {
        const std::string stat = test_support::ReadAll("/proc/" + std::to_string(m_pid) + "/stat");
        std::size_t nAt = stat.rfind(')');
        if (nAt == std::string::npos || nAt + 2 >= stat.size())
            return {'?', 0};
        std::istringstream fields(stat.substr(nAt + 2));
        char cState = '?';
        std::string skip;
        long long nUser = 0, nSystem = 0;
        fields >> cState;
        for (int i = 0; i < 10; ++i) // ppid .. cmajflt
            fields >> skip;
        fields >> nUser >> nSystem;
        return {cState, nUser + nSystem};
    }

private:
    test_support::CProgramRun m_run;
    std::string m_strProgram;
    pid_t m_pid = -1;
    int m_nStatus = 0;
    bool m_bReaped = false;
};

// The script is a FIFO, so the program waits in reading it, with its start-up done and its
// backend chosen, while the test reads its maps; then the script goes in and the run ends.
TEST(ProgramStart, UnattendedRunMapsNoWindowSystem)
{
    for (const CStartCase& c : kPrograms) {
        SCOPED_TRACE(c.pszProgram);
        if (!std::filesystem::exists(ProgramPath(c.pszProgram)))
            continue; // a program whose folder is not in this build
        CStartRun run(c.pszProgram, c.bAddOn);
        const std::string script = run.Root() + "/script";
        ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
        run.Start(false);
        int fd = -1;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while ((fd = open(script.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO) {
            ASSERT_FALSE(run.Ended()) << "ended before reading its script";
            ASSERT_LT(Clock::now(), deadline) << "never read its script";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(fd, 0);
        const std::string maps = run.Maps();
        EXPECT_NE(maps.find(c.pszProgram), std::string::npos) << maps;
        EXPECT_EQ(WindowSystemLines(maps), "");
        const std::string text = c.pszScript;
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        EXPECT_EQ(run.Wait(), 0);
        const std::string transcript = run.Transcript();
        EXPECT_NE(transcript.find(c.pszLastEvent), std::string::npos) << transcript;
    }
}

// The module binds to the core inside each program at load, so a symbol a program lacks fails
// the start; reaching the offscreen plugin means the module loaded and its entry runs, and the
// program then sitting idle means its first window was built and waits.
TEST(ProgramStart, RealWindowsLoadTheQtModule)
{
    for (const CStartCase& c : kPrograms) {
        SCOPED_TRACE(c.pszProgram);
        if (!std::filesystem::exists(ProgramPath(c.pszProgram)))
            continue; // a program whose folder is not in this build
        CStartRun run(c.pszProgram, c.bAddOn);
        run.Start(true);
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        std::string maps;
        const auto up = [&c](const std::string& text) {
            return text.find("libqoffscreen") != std::string::npos &&
                   (!c.bAddOn || text.find("/libtessel.so") != std::string::npos);
        };
        while (!up(maps = run.Maps())) {
            ASSERT_FALSE(run.Ended()) << "ended before its windows came up";
            ASSERT_LT(Clock::now(), deadline) << "windows never came up";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_NE(maps.find(std::string("/bin/libcorvane_qt.so")), std::string::npos);
        EXPECT_NE(maps.find("libQt6Widgets"), std::string::npos);
        std::pair<char, long long> last = run.State();
        int nQuiet = 0;
        while (nQuiet < 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_FALSE(run.Ended()) << "ended while its windows came up";
            ASSERT_LT(Clock::now(), deadline) << "never came to rest";
            std::pair<char, long long> now = run.State();
            nQuiet = now.first == 'S' && now.second == last.second ? nQuiet + 1 : 0;
            last = now;
        }
    }
}

} // namespace
