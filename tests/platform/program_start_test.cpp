// Program start: a real program is started and not waited for, leaves no child behind, gets its
// arguments as they were typed (no shell), and is found as a path, without its DOS suffix or on
// PATH; a missing one answers 2; record mode starts nothing. Every start reaches the observer.
#include "platform/program_start.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The script prints each argument in brackets on a line of its own, so word boundaries stay
// visible. It writes to argv.tmp and then renames it, which means argv.out is complete as soon as
// it exists. The output goes beside the script, found through $0, whatever the current directory
// is. CORVANE_TEST_DELAY postpones the writing by that many seconds.
const char ARGV_SCRIPT[] = "#!/bin/sh\n"
                           "dir=$(dirname \"$0\")\n"
                           "sleep \"${CORVANE_TEST_DELAY:-0}\"\n"
                           "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$dir/argv.tmp\"\n"
                           "mv \"$dir/argv.tmp\" \"$dir/argv.out\"\n";

// Two channels show what a start did: the file written by the script, which WaitForArgs polls for,
// and m_vStarts, filled by the observer with each line and result.
class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeScript("tool");
        platform::SetProgramStartObserver([this](const std::string& line, int result) {
            m_vStarts.push_back({line, result});
        });
    }
    // The observer holds a pointer to this fixture, so it has to be removed before the fixture is
    // destroyed, or a later start would call into a dead object.
    void TearDown() override { platform::SetProgramStartObserver(nullptr); }

    void MakeScript(const std::string& name)
    {
        m_dir.WriteFile(name, ARGV_SCRIPT);
        // Without the execute bit the script could not be started as a program.
        chmod(m_dir.Join(name).c_str(), 0755);
    }
    // The argument lines the script wrote, or "(none)" after the timeout.
    std::string WaitForArgs(const std::string& dir, std::chrono::milliseconds timeout = 10s)
    {
        // The steady clock keeps the timeout correct even if the system time is changed during the
        // wait.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(dir + "/argv.out")) {
                std::ifstream in(dir + "/argv.out");
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            std::this_thread::sleep_for(20ms);
        }
        return "(none)";
    }

    CTempDir m_dir;
    // Real starts are requested here, whatever mode the surrounding environment asks for; a test
    // can override it with a scoped value of its own.
    CScopedEnv m_mode{"CORVANE_EXEC", "run"};
    std::vector<std::pair<std::string, int>> m_vStarts;
};

TEST_F(ProgramStartTest, ArgumentsReachProgramAsTyped)
{
    // If a shell ever did interpret the line, its touch commands and the redirection to x would
    // create files in the current directory, which is where the checks below look.
    CScopedChdir inside(m_dir.Path());
    std::string line = m_dir.Join("tool") + " a;b $(touch pwned) `touch pwned2` \"two words\" back\\\"slash 'single' |&>x";
    ASSERT_EQ(platform::StartProgram(line), platform::EXEC_STARTED);
    // Spaces split "$(touch pwned)" into two arguments, double quotes group words and vanish, a
    // backslash before a quote makes it literal, and single quotes have no special meaning.
    EXPECT_EQ(WaitForArgs(m_dir.Path()),
              "[a;b]\n[$(touch]\n[pwned)]\n[`touch]\n[pwned2`]\n[two words]\n[back\"slash]\n['single']\n[|&>x]\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("pwned")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("pwned2")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("x")));
    ASSERT_EQ(m_vStarts.size(), 1u);
    // The observer gets the whole line unchanged, program path included, rather than the split
    // arguments.
    EXPECT_EQ(m_vStarts[0], std::make_pair(line, platform::EXEC_STARTED));
}

TEST_F(ProgramStartTest, DetachedNotWaitedForNoZombie)
{
    CScopedEnv delay("CORVANE_TEST_DELAY", "1");
    auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(platform::StartProgram(m_dir.Join("tool") + " late"), platform::EXEC_STARTED);
    // The script sleeps for one second, so a start that waited for it would exceed this 900 ms
    // limit.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 900ms);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("argv.out")));
    errno = 0;
    // With WNOHANG, waitpid gives 0 for a child still running and a process id for a finished one.
    // It gives -1 with ECHILD when there is no child at all, so the running script must not be a
    // direct child of the test.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child of ours is left to reap";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(WaitForArgs(m_dir.Path()), "[late]\n");
}

// The suite ignores SIGXFSZ and SIGPIPE; a program it starts gets the default dispositions.
TEST_F(ProgramStartTest, StartedProgramGetsDefaultSignals)
{
    // The script reports its own mask of ignored signals from /proc, with the hexadecimal digits
    // put between brackets.
    m_dir.WriteFile("sigs", "#!/bin/sh\n"
                            "dir=$(dirname \"$0\")\n"
                            "sed -n 's/^SigIgn:[[:space:]]*/[/p' /proc/$$/status | sed 's/$/]/' > \"$dir/argv.tmp\"\n"
                            "mv \"$dir/argv.tmp\" \"$dir/argv.out\"\n");
    chmod(m_dir.Join("sigs").c_str(), 0755);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldXfsz {}, oldPipe {};
    // An ignored signal stays ignored across exec, so the started program would inherit these two
    // settings unless the start resets them.
    sigaction(SIGXFSZ, &ignore, &oldXfsz);
    sigaction(SIGPIPE, &ignore, &oldPipe);
    int result = platform::StartProgram(m_dir.Join("sigs"));
    // The old handlers are put back before the first assertion, because a failing ASSERT returns
    // at once and would leave them changed for later tests.
    sigaction(SIGXFSZ, &oldXfsz, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    ASSERT_EQ(result, platform::EXEC_STARTED);
    std::string line = WaitForArgs(m_dir.Path());
    // Sixteen hexadecimal digits, two brackets and the line feed make 19 characters, and substr(1,
    // 16) below takes out the digits.
    ASSERT_EQ(line.size(), 19u) << line;
    unsigned long long mask = std::stoull(line.substr(1, 16), nullptr, 16);
    // Signal n is bit n - 1 of the mask; SIGPIPE, number 13 on Linux, is therefore bit 12, or
    // 0x1000.
    EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << line;
    EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST_F(ProgramStartTest, FindsProgramsTheDosWay)
{
    std::filesystem::create_directories(m_dir.Join("my tools"));
    std::filesystem::create_directories(m_dir.Join("bin"));
    struct CFindCase {
        std::string strScript; // relative to the temp dir
        std::string strLine;
        std::string strArgs;
    };
    // The cases cover an unquoted path containing a space, a DOS suffix the file lacks, a path in
    // the wrong case, a bare name looked up on PATH and a quoted path.
    const CFindCase cases[] = {
        {"my tools/viewer", m_dir.Join("my tools/viewer") + " a.txt", "[a.txt]\n"},
        {"bin/more", m_dir.Join("bin/more.exe") + " /p x", "[/p]\n[x]\n"},
        {"bin/Upper", m_dir.Join("BIN/UPPER.COM") + " q", "[q]\n"},
        {"bin/pathtool", "pathtool.exe -w \"C:\\DOCS\\A.TXT\"", "[-w]\n[C:\\DOCS\\A.TXT]\n"},
        {"bin/quoted", "\"" + m_dir.Join("bin/quoted") + "\" z", "[z]\n"},
    };
    // The system folders stay on PATH because the script itself needs dirname, sleep and mv.
    CScopedEnv path("PATH", m_dir.Join("bin") + ":/usr/bin:/bin");
    for (const CFindCase& c : cases) {
        MakeScript(c.strScript);
        std::string scriptDir = std::filesystem::path(m_dir.Join(c.strScript)).parent_path().string();
        // Several cases share bin, so a leftover argv.out would let WaitForArgs return the
        // arguments of the previous case.
        std::filesystem::remove(scriptDir + "/argv.out");
        EXPECT_EQ(platform::StartProgram(c.strLine), platform::EXEC_STARTED) << c.strLine;
        EXPECT_EQ(WaitForArgs(scriptDir), c.strArgs) << c.strLine;
    }
}

TEST_F(ProgramStartTest, MissingProgramAnswersTwo)
{
    CScopedChdir inside(m_dir.Path());
    // The temp folder is current but not on PATH, so the script called tool must not be found by
    // its bare name.
    CScopedEnv path("PATH", "/usr/bin:/bin");
    m_dir.WriteFile("notes.txt", "not a program");
    const std::string lines[] = {
        "",
        "   ",
        "no-such-program-anywhere arg",
        "c:/corvane/vostel.exe -w a.txt",
        m_dir.Join("absent/tool") + " x",
        "tool x", // in the current directory but not on PATH
        m_dir.Path() + " x", // a directory
    };
    for (const std::string& line : lines)
        EXPECT_EQ(platform::StartProgram(line), platform::EXEC_NOT_FOUND) << line;
    // Failed starts reach the observer as well, one entry for each line.
    EXPECT_EQ(m_vStarts.size(), std::size(lines));
    // The short timeout is used up in full on success, since the test is waiting for something not
    // to happen.
    EXPECT_EQ(WaitForArgs(m_dir.Path(), 300ms), "(none)");
}

TEST_F(ProgramStartTest, NotExecutableFailsBelow32)
{
    m_dir.WriteFile("plain", "text");
    chmod(m_dir.Join("plain").c_str(), 0644);
    int result = platform::StartProgram(m_dir.Join("plain"));
    // As with WinExec, a result below 32 means failure. The exact code is left open for a file
    // that exists but cannot be run.
    EXPECT_LT(result, 32);
    EXPECT_NE(result, platform::EXEC_STARTED);
}

TEST_F(ProgramStartTest, RecordModeStartsNothing)
{
    CScopedEnv record("CORVANE_EXEC", "record");
    EXPECT_EQ(platform::StartProgram(m_dir.Join("tool") + " x"), platform::EXEC_STARTED);
    // This program does not exist, yet the answer is EXEC_STARTED, so record mode reports success
    // without depending on the file being found.
    EXPECT_EQ(platform::StartProgram("c:/corvane/vostel.exe -w a.txt"), platform::EXEC_STARTED);
    EXPECT_EQ(WaitForArgs(m_dir.Path(), 300ms), "(none)");
    ASSERT_EQ(m_vStarts.size(), 2u);
    EXPECT_EQ(m_vStarts[1], std::make_pair(std::string("c:/corvane/vostel.exe -w a.txt"), platform::EXEC_STARTED));
}

TEST(FindProgramFile, LibrariesAndSuffixes)
{
    CTempDir dir;
    dir.WriteFile("lib/libtessel.so", "");
    dir.WriteFile("lib/other.so", "");
    dir.WriteFile("lib/tool", "");
    // A .dll name leads to a .so file, with or without the lib prefix, and a .exe suffix is
    // dropped. Case is ignored in folders too, the result carries the real spelling, and a folder
    // is no match.
    const std::pair<std::string, std::string> cases[] = {
        {dir.Join("lib/tessel.dll"), dir.Join("lib/libtessel.so")},
        {dir.Join("LIB/TESSEL.DLL"), dir.Join("lib/libtessel.so")},
        {dir.Join("lib/other.dll"), dir.Join("lib/other.so")},
        {dir.Join("lib/tool.exe"), dir.Join("lib/tool")},
        {dir.Join("lib/tool"), dir.Join("lib/tool")},
        {dir.Join("lib/absent.dll"), ""},
        {dir.Join("lib"), ""},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(platform::FindProgramFile(name), expected) << name;
}

TEST(SplitCommandArguments, CRuntimeRules)
{
    struct CSplitCase {
        const char* pszText;
        std::vector<std::string> args;
    };
    // Backslashes are special just before a double quote. Two of them give one backslash and leave
    // the quote active, three give a backslash and a literal quote, and elsewhere they stay as
    // they are, as in c:\dir\file.txt. A missing closing quote lets the argument run to the end.
    const CSplitCase cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  a   b  ", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\\\"a", {"\"a"}},
        {"c:\\dir\\file.txt", {"c:\\dir\\file.txt"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"unterminated arg", {"unterminated arg"}},
        {"$(rm -rf x);y", {"$(rm", "-rf", "x);y"}},
        {"'a b'", {"'a", "b'"}},
    };
    for (const CSplitCase& c : cases)
        EXPECT_EQ(platform::SplitCommandArguments(c.pszText), c.args) << c.pszText;
}

} // namespace
