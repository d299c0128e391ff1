// Gzip delegation: the exact command lines (program start in record mode), the two messages, and
// one real start of gzip that is not waited for.
#include "calbrin/gzip/gzip_command.h"
#include "common/suite_config.h"
#include "platform/program_start.h"
#include "tests/calbrin/lineends/calbrin_fixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

using calbrin_test::WriteFile;

namespace {

// Checks how a From text becomes the argument list for gzip, and what happens when the setting is
// missing or names no program. By default the fixture switches program starts to record mode, and
// an observer collects the line and result of each. Tests that need a real process unset
// CORVANE_EXEC first and then poll for a file, because RunGzip returns without waiting. Names are
// looked up in the current directory, so files must be created before the call.
class GzipCommand : public calbrin_test::CConverterTest {
protected:
    void SetUp() override
    {
        CConverterTest::SetUp();
        setenv("CORVANE_EXEC", "record", 1);
        platform::SetProgramStartObserver([this](const std::string& line, int result) {
            m_starts.push_back(line);
            m_results.push_back(result);
        });
    }
    void TearDown() override
    {
        // The observer refers to this fixture's vectors and must be gone before they are
        // destroyed.
        platform::SetProgramStartObserver(nullptr);
        unsetenv("CORVANE_EXEC");
        CConverterTest::TearDown();
    }
    std::vector<std::string> m_starts;
    std::vector<int> m_results;
};

TEST_F(GzipCommand, ExactCommandLines)
{
    // The setting is copied in front unchanged, with its own options, then come -N -v, -d when
    // decompressing, and the names. "*.gz" is passed on unexpanded.
    const struct {
        const char* pszSetting;
        bool bDecompress;
        const char* pszFrom;
        const char* pszLine;
    } cases[] = {
        {"c:\\gzip\\gzip.exe", false, "a.txt b.txt", "c:\\gzip\\gzip.exe -N -v a.txt b.txt"},
        {"c:\\gzip\\gzip.exe", true, "a.txt b.txt", "c:\\gzip\\gzip.exe -N -v -d a.txt b.txt"},
        {"/usr/bin/gzip -9", false, "x.txt", "/usr/bin/gzip -9 -N -v x.txt"},
        {"gzip", true, "*.gz", "gzip -N -v -d *.gz"},
    };
    for (const auto& c : cases) {
        config::WriteGzip(std::string(c.pszSetting));
        // Without this the lines of earlier rows would remain and the comparison with a single
        // line would fail.
        m_starts.clear();
        EXPECT_TRUE(RunGzip(c.bDecompress, c.pszFrom));
        EXPECT_EQ(m_starts, std::vector<std::string>{c.pszLine});
    }
    EXPECT_TRUE(m_vMessages.empty());
}

// Each name reaches gzip as one argument that is never an option; the exec line shows it quoted
// so that it reads back as that argument.
TEST_F(GzipCommand, NamesAreSingleArguments)
{
    // The files decide how a From text is split, so they have to exist before the table is run.
    for (const char* pszName : {"sp ace.txt", "q\"uote.txt", "-rf.txt", "a.txt", "b.txt", "README.TXT"})
        WriteFile(pszName, "x");
    // A blank belongs to a name when such a file exists: "sp ace.txt" stays whole, while "no
    // such.txt" falls into two. A leading dash gets "./" in front, so gzip cannot read it as an
    // option, and "readme.txt" takes the spelling found on disk.
    const struct {
        const char* pszFrom;
        std::vector<std::string> vecNames;
        const char* pszLine;
    } cases[] = {
        {"sp ace.txt", {"sp ace.txt"}, "gzip -N -v \"sp ace.txt\""},
        {"q\"uote.txt", {"q\"uote.txt"}, "gzip -N -v \"q\\\"uote.txt\""},
        {"-rf.txt", {"./-rf.txt"}, "gzip -N -v ./-rf.txt"},
        {"a.txt sp ace.txt -rf.txt", {"a.txt", "sp ace.txt", "./-rf.txt"},
         "gzip -N -v a.txt \"sp ace.txt\" ./-rf.txt"},
        {"a.txt  b.txt", {"a.txt", "b.txt"}, "gzip -N -v a.txt b.txt"},
        {"readme.txt", {"README.TXT"}, "gzip -N -v README.TXT"},
        {"no such.txt -x", {"no", "such.txt", "./-x"}, "gzip -N -v no such.txt ./-x"},
    };
    config::WriteGzip(std::string("gzip"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszFrom);
        EXPECT_EQ(GzipNameArguments(c.pszFrom), c.vecNames);
        m_starts.clear();
        EXPECT_TRUE(RunGzip(false, c.pszFrom));
        EXPECT_EQ(m_starts, std::vector<std::string>{c.pszLine});
        std::vector<std::string> vecArgs = {"gzip", "-N", "-v"};
        vecArgs.insert(vecArgs.end(), c.vecNames.begin(), c.vecNames.end());
        // Splitting the recorded line again must give back the plain names, which tests the
        // quoting against the splitter that goes with it. The setting is the one word "gzip",
        // hence three fixed words in front.
        EXPECT_EQ(platform::SplitCommandArguments(m_starts.at(0)), vecArgs);
    }
}

// A stand-in gzip that records its arguments: the setting's own words stay split, the names
// arrive whole, after the options.
TEST_F(GzipCommand, StandInReceivesTheArguments)
{
    unsetenv("CORVANE_EXEC");
    // The arguments are separated by NUL because names may contain blanks. They are written to
    // args.tmp and renamed, so args.out does not appear until it is complete.
    WriteFile("record-args", "#!/bin/sh\nprintf '%s\\0' \"$@\" > args.tmp && mv args.tmp args.out\n");
    chmod("record-args", 0755);
    WriteFile("sp ace.gz", "x");
    WriteFile("-rf.gz", "x");
    config::WriteGzip(m_strRoot + "/record-args --fast");
    ASSERT_TRUE(RunGzip(true, "sp ace.gz -rf.gz q\"uote.gz"));
    // Waits up to 200 times 25 ms, five seconds, as the started script runs on its own.
    for (int i = 0; i < 200 && !std::filesystem::exists("args.out"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::string strArgs = calbrin_test::ReadAll("args.out");
    // The literal has NULs inside, so its length must come from sizeof. Taking off one drops the
    // terminator the compiler adds and keeps the NUL after the last name.
    const char szExpected[] = "--fast\0-N\0-v\0-d\0sp ace.gz\0./-rf.gz\0q\"uote.gz\0";
    EXPECT_EQ(strArgs, std::string(szExpected, sizeof szExpected - 1));
}

TEST_F(GzipCommand, NotSetStartsNothing)
{
    // No setting has been written in this test, so the call stops with the message before any
    // start; a start would have shown up in m_starts.
    EXPECT_FALSE(RunGzip(false, "a.txt"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Gzip not set - rerun Corvane setup"});
    EXPECT_TRUE(m_starts.empty());
}

TEST_F(GzipCommand, MissingProgramIsReported)
{
    // Record mode must be off here, since the failure has to come from really trying to start the
    // path.
    unsetenv("CORVANE_EXEC");
    config::WriteGzip(m_strRoot + "/no-such-gzip");
    EXPECT_FALSE(RunGzip(false, "a.txt"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant execute GZIP program"});
}

// A real start in the current directory: gzip works on after RunGzip has returned.
TEST_F(GzipCommand, RealGzipRunsDetached)
{
    unsetenv("CORVANE_EXEC");
    // The shell looks for gzip on the search path, where the bare name in the setting has to be
    // found too.
    if (std::system("command -v gzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gzip not installed";
    WriteFile("a.txt", "some text\n");
    WriteFile("-rf.txt", "more text\n");
    config::WriteGzip(std::string("gzip"));
    EXPECT_TRUE(RunGzip(false, "a.txt -rf.txt"));
    for (const char* pszResult : {"a.txt.gz", "-rf.txt.gz"}) {
        // Up to five seconds for each result. "-rf.txt.gz" appears under its plain name, because
        // "./" just means the current directory.
        for (int i = 0; i < 100 && !std::filesystem::exists(pszResult); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(std::filesystem::exists(pszResult)) << pszResult;
    }
}

} // namespace
