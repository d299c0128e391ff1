// Under a file-size limit a program's write fails instead of the signal ending it: the write
// path reports it as it reports any failed write, and no temporary is left behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/command_output.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using test_support::CProgramRun;

constexpr rlim_t kLimit = 8192;

std::string Lines(int nCount)
{
    std::string text;
    for (int i = 1; i <= nCount; ++i)
        text += std::to_string(i) + " a line of some text\n";
    return text;
}

std::set<std::string> Names(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs the program as CProgramRun does, in a child that lowers RLIMIT_FSIZE first (the limit
// must not reach this process). The exit status, or -1 when the program died by a signal.
int RunLimited(CProgramRun& run, const std::vector<std::string>& args, const std::string& script)
{
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit limit {kLimit, kLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(122);
        int nExit = run.Run(args, script);
        _exit(nExit < 0 ? 123 : nExit);
    }
    int nStatus = 0;
    if (pid < 0 || waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
        return -2;
    return WEXITSTATUS(nStatus) == 123 ? -1 : WEXITSTATUS(nStatus);
}

// An ustar archive of dir/name made by tar, run directly.
bool MakeTar(const std::string& archive, const std::string& dir, const std::string& name)
{
    return test_support::RunCommand({"tar", "--format=ustar", "-C", dir, "-cf", archive, name}).m_nStatus == 0;
}

struct CLimitCase {
    const char* pszName;
    const char* pszProgram;
    const char* pszInput;       // in the work directory, larger than the limit once written
    std::vector<std::string> vArgs; // "@" stands for the input's full path
    const char* pszScript;
    const char* pszMessage;     // the transcript's message event
    std::set<std::string> names; // the work directory afterwards
};

TEST(FileSizeLimit, WritesFailWithTheirMessageAndLeaveNoTemporary)
{
    const CLimitCase cases[] = {
        {"calbrin to DOS in place", "calbrin", "a.txt", {"-u", "/x/A.TXT"}, "dialog 110\nclick 1\n",
         "message\tCalbrin Windows Application\tcant write a.txt\tOK\n", {"a.txt"}},
        {"calbrin compress in place", "calbrin", "c.txt", {"-x", "/x/c.txt"}, "dialog 110\nclick 1\n",
         "message\tCalbrin Windows Application\tcant write output file\tOK\n", {"c.txt"}},
        {"vostel split", "vostel", "Big.DAT", {"-p", "@"}, "dialog 104\nset 1004 100000\nclick 1\n",
         "message\tUNIX Utilities\tcant write output file\tOK\n", {"Big.DAT", "Big.xaa"}},
    };
    // Text that does not compress below the limit.
    std::string noisy;
    for (unsigned n = 1; noisy.size() < 4 * kLimit; n = n * 1103515245u + 12345u)
        noisy += std::to_string(n % 1000003u) + (n % 7 == 0 ? "\n" : " ");
    for (const CLimitCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        if (!std::filesystem::exists(test_support::ProgramPath(c.pszProgram)))
            GTEST_SKIP() << c.pszProgram << " is not built";
        CProgramRun run(c.pszProgram, "fsize_limit");
        const std::string input = run.Work() + "/" + c.pszInput;
        const std::string content = std::string(c.pszInput) == "c.txt" ? noisy : Lines(1000);
        test_support::WriteFile(input, content);
        std::vector<std::string> args = c.vArgs;
        for (std::string& arg : args)
            if (arg == "@")
                arg = input;
        ASSERT_EQ(RunLimited(run, args, c.pszScript), 0) << "killed or failed";
        const std::string transcript = run.Transcript();
        EXPECT_NE(transcript.find(c.pszMessage), std::string::npos) << transcript;
        EXPECT_EQ(Names(run.Work()), c.names);
        EXPECT_EQ(test_support::ReadAll(input), content);
    }
}

TEST(FileSizeLimit, ExtractionReportsTheMemberAndLeavesNoTemporary)
{
    if (!std::filesystem::exists(test_support::ProgramPath("ostrel")))
        GTEST_SKIP() << "ostrel is not built";
    CProgramRun run("ostrel", "fsize_limit");
    std::filesystem::create_directories(run.Root() + "/src");
    std::filesystem::create_directories(run.Work() + "/out");
    test_support::WriteFile(run.Root() + "/src/big.txt", Lines(1000));
    ASSERT_TRUE(MakeTar(run.Work() + "/big.tar", run.Root() + "/src", "big.txt"));
    const std::string script = "menu 32784\nmenu 32776\ndialog 102\nset 1001 " + run.Work() + "/out\nclick 1\nclose\n";
    ASSERT_EQ(RunLimited(run, {"big.tar"}, script), 0) << "killed or failed";
    const std::string transcript = run.Transcript();
    EXPECT_NE(transcript.find("message\tOstrel\tbig.txt: write file fails\tOK\n"), std::string::npos) << transcript;
    EXPECT_EQ(Names(run.Work() + "/out"), std::set<std::string>{});
}

} // namespace
