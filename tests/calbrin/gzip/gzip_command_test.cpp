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
        platform::SetProgramStartObserver(nullptr);
        unsetenv("CORVANE_EXEC");
        CConverterTest::TearDown();
    }
    std::vector<std::string> m_starts;
    std::vector<int> m_results;
};

TEST_F(GzipCommand, ExactCommandLines)
{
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
        m_starts.clear();
        EXPECT_TRUE(RunGzip(c.bDecompress, c.pszFrom));
        EXPECT_EQ(m_starts, std::vector<std::string>{c.pszLine});
    }
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(GzipCommand, NotSetStartsNothing)
{
    EXPECT_FALSE(RunGzip(false, "a.txt"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Gzip not set - rerun Corvane setup"});
    EXPECT_TRUE(m_starts.empty());
}

TEST_F(GzipCommand, MissingProgramIsReported)
{
    unsetenv("CORVANE_EXEC");
    config::WriteGzip(m_strRoot + "/no-such-gzip");
    EXPECT_FALSE(RunGzip(false, "a.txt"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant execute GZIP program"});
}

// A real start in the current directory: gzip works on after RunGzip has returned.
TEST_F(GzipCommand, RealGzipRunsDetached)
{
    unsetenv("CORVANE_EXEC");
    if (std::system("command -v gzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gzip not installed";
    WriteFile("a.txt", "some text\n");
    config::WriteGzip(std::string("gzip"));
    EXPECT_TRUE(RunGzip(false, "a.txt"));
    for (int i = 0; i < 100 && !std::filesystem::exists("a.txt.gz"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(std::filesystem::exists("a.txt.gz"));
}

} // namespace
