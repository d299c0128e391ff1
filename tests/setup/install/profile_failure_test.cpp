// winfile.ini that cannot be written: a Windows directory the user may not write to (run as an
// unprivileged user in a child), a write that fails part way (a file-size limit in a child), and a
// file too large to read back. Install and uninstall say so, never "complete", and the file is
// left byte for byte as it was, also when earlier writes of the same run had succeeded.
#include "setup/install/install.h"

#include "tests/setup/install/setup_fixture.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using setup_test::ReadBytes;
using setup_test::WriteBytes;

namespace {

constexpr uid_t NOBODY = 65534;

const std::string ORIGINAL_INI = "; kept as it is\n[Corvane]\nEditor=vi\n[AddOns]\nOther=/x/other.dll\n";

struct CRunOutcome {
    bool m_bResult = false;
    std::vector<std::string> m_messages;
};

enum RunAction { RUN_INSTALL, RUN_UNINSTALL };

class SetupProfileFailure : public setup_test::CSetupTest {
protected:
    void SetUp() override
    {
        CSetupTest::SetUp();
        chmod(m_strDir.c_str(), 0755); // the unprivileged child reads through it
        WriteBytes(m_strIni, ORIGINAL_INI);
    }

    CRunOutcome Run(RunAction nAction)
    {
        CSetupChoices choices;
        choices.m_strDirectory = "/opt/corvane";
        choices.m_strEditor = "/usr/bin/editor";
        choices.m_strShell = "/usr/bin/terminal";
        choices.m_strGzip = "/usr/bin/gzip";
        m_messages.clear();
        CRunOutcome outcome;
        outcome.m_bResult = nAction == RUN_INSTALL ? InstallSuite(choices) : UninstallSuite("/opt/corvane");
        outcome.m_messages = m_messages;
        return outcome;
    }

    // Runs the action in a child after prepare(); its outcome comes back through a pipe.
    CRunOutcome RunInChild(RunAction nAction, const std::function<bool()>& prepare)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            signal(SIGXFSZ, SIG_IGN);
            if (!prepare())
                _exit(2);
            CRunOutcome outcome = Run(nAction);
            std::string text = outcome.m_bResult ? "1" : "0";
            for (const std::string& message : outcome.m_messages)
                text += "\n" + message;
            ssize_t ignored = write(fds[1], text.data(), text.size());
            (void)ignored;
            _exit(0);
        }
        close(fds[1]);
        std::string text;
        char buffer[512];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the child could not be prepared";
        CRunOutcome outcome;
        std::size_t pos = text.find('\n');
        outcome.m_bResult = text.substr(0, pos) == "1";
        while (pos != std::string::npos) {
            std::size_t next = text.find('\n', pos + 1);
            outcome.m_messages.push_back(text.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1));
            pos = next;
        }
        return outcome;
    }

    void ExpectRefused(const CRunOutcome& outcome, const char* pszMessage, const std::string& ini)
    {
        EXPECT_FALSE(outcome.m_bResult);
        EXPECT_EQ(outcome.m_messages, std::vector<std::string>{pszMessage});
        EXPECT_EQ(ReadBytes(m_strIni), ini) << "winfile.ini must stay as it was";
        for (const auto& entry : std::filesystem::directory_iterator(m_strWinDir))
            EXPECT_EQ(entry.path().filename(), "winfile.ini") << "a temporary was left";
    }
};

struct CActionCase {
    RunAction m_nAction;
    const char* m_pszMessage;
};

const CActionCase ACTIONS[] = {
    {RUN_INSTALL, MSG_PROFILE_SETUP_FAILS},
    {RUN_UNINSTALL, MSG_PROFILE_UNINSTALL_FAILS},
};

TEST_F(SetupProfileFailure, ReadOnlyWindowsDirectoryAsAnUnprivilegedUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to become an unprivileged user in the child";
    for (const CActionCase& c : ACTIONS) {
        CRunOutcome outcome = RunInChild(c.m_nAction, [] { return setgid(NOBODY) == 0 && setuid(NOBODY) == 0; });
        ExpectRefused(outcome, c.m_pszMessage, ORIGINAL_INI);
    }
}

// The file-size limit lets the first write through and stops the next one: the first is undone.
TEST_F(SetupProfileFailure, WriteErrorPartWayUndoesTheEarlierWrites)
{
    rlim_t nLimit = ORIGINAL_INI.size() + std::string("Loadpath=/opt/corvane\n").size() + 4;
    CRunOutcome outcome = RunInChild(RUN_INSTALL, [nLimit] {
        struct rlimit limit = {nLimit, nLimit};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    ExpectRefused(outcome, MSG_PROFILE_SETUP_FAILS, ORIGINAL_INI);
}

TEST_F(SetupProfileFailure, FileTooLargeToReadBack)
{
    std::string large = ORIGINAL_INI + std::string((17u << 20) - ORIGINAL_INI.size(), ';');
    WriteBytes(m_strIni, large);
    for (const CActionCase& c : ACTIONS)
        ExpectRefused(Run(c.m_nAction), c.m_pszMessage, large);
}

TEST_F(SetupProfileFailure, NoFileBeforeAndNoneAfterAFailedInstall)
{
    std::filesystem::remove(m_strIni);
    rlim_t nLimit = 12; // not even the first line fits
    CRunOutcome outcome = RunInChild(RUN_INSTALL, [nLimit] {
        struct rlimit limit = {nLimit, nLimit};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    EXPECT_FALSE(outcome.m_bResult);
    EXPECT_EQ(outcome.m_messages, std::vector<std::string>{MSG_PROFILE_SETUP_FAILS});
    EXPECT_FALSE(std::filesystem::exists(m_strIni));
}

} // namespace
