// hd end to end, unattended: the rows of awkward bytes, Go to offset, Find of hex bytes and text,
// and Save As of the dump (the same text as the usual hex dump tool's canonical output).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

using test_support::CProgramRun;
using test_support::WriteFile;

std::string ViewsOf(const std::string& transcript)
{
    std::string views;
    for (std::size_t pos = 0; (pos = transcript.find("view\t", pos)) != std::string::npos;) {
        std::size_t end = transcript.find('\n', pos);
        views += transcript.substr(pos + 5, end - pos - 5) + "\n";
        pos = end;
    }
    return views;
}

// The peer's canonical dump of a file, every row written out.
std::string PeerDump(const std::string& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execl("/usr/bin/hexdump", "hexdump", "-C", "-v", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

class HdProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(test_support::ProgramPath("hd")))
            GTEST_SKIP() << "hd is not built";
    }
    CProgramRun m_run{"hd", "hd_Program"};
};

const std::string kOdd("dos\r\nlone\rzero\0bad\xff\xc3(", 21);

TEST_F(HdProgram, ShowsRowsOfOddBytes)
{
    WriteFile(m_run.Work() + "/odd.bin", kOdd);
    ASSERT_EQ(m_run.Run({"odd.bin"}, ""), 0);
    std::string text = m_run.Transcript();
    EXPECT_NE(text.find("title\thd - odd.bin\n"), std::string::npos) << text;
    EXPECT_EQ(ViewsOf(text),
              "00000000  64 6f 73 0d 0a 6c 6f 6e  65 0d 7a 65 72 6f 00 62  |dos..lone.zero.b|\\n"
              "00000010  61 64 ff c3 28                                    |ad..(|\n")
        << text;
}

TEST_F(HdProgram, EmptyFileShowsNoRowAndSavesNoText)
{
    WriteFile(m_run.Work() + "/empty.bin", "");
    ASSERT_EQ(m_run.Run({"empty.bin"}, "menu 29036\nmenu 57604\nfile dump.txt\n"), 0);
    EXPECT_EQ(ViewsOf(m_run.Transcript()), "\n") << m_run.Transcript();
    EXPECT_EQ(test_support::ReadAll(m_run.Work() + "/dump.txt"), "");
}

TEST_F(HdProgram, GoesToOffsetsAndFindsHexAndText)
{
    std::string data(8192, '.');
    data.replace(0x900, 2, "\r\n");
    data.replace(0x1A05, 6, "Needle");
    WriteFile(m_run.Work() + "/data.bin", data);
    const std::string script = "menu 29032\ndialog 29011\nset 29023 0x7f3\nclick 1\n"
                               "menu 29035\n"
                               "menu 29030\ndialog 29010\nset 29020 0d 0a\ncheck 29022 1\nclick 1\n"
                               "menu 29030\ndialog 29010\nset 29020 needle\ncheck 29022 0\nclick 1\n";
    ASSERT_EQ(m_run.Run({"data.bin"}, script), 0);
    std::string views = ViewsOf(m_run.Transcript());
    std::vector<std::string> tops;
    for (std::size_t pos = 0; pos < views.size();) {
        tops.push_back(views.substr(pos, 8));
        pos = views.find('\n', pos) + 1;
    }
    // Go to shows the row holding the offset at the top; a find shows its row three rows down.
    EXPECT_EQ(tops, (std::vector<std::string>{"00000000", "000007f0", "00000000", "000008d0", "000019d0"}))
        << m_run.Transcript();
}

TEST_F(HdProgram, SaveAsWritesTheCanonicalDump)
{
    std::string data;
    for (int i = 0; i < 300; ++i)
        data += static_cast<char>(i * 7);
    data += kOdd;
    WriteFile(m_run.Work() + "/in.bin", data);
    ASSERT_EQ(m_run.Run({"in.bin"}, "menu 57604\nfile dump.txt\n"), 0);
    std::string dump = test_support::ReadAll(m_run.Work() + "/dump.txt");
    EXPECT_EQ(dump.substr(0, 79), "00000000  00 07 0e 15 1c 23 2a 31  38 3f 46 4d 54 5b 62 69  |.....#*18?FMT[bi|\n");
    EXPECT_EQ(dump.substr(dump.size() - 9), "00000141\n");
    // The same text as the usual tool's canonical dump, when it is installed (as a black box).
    if (access("/usr/bin/hexdump", X_OK) == 0) {
        EXPECT_EQ(dump, PeerDump(m_run.Work() + "/in.bin"));
    }
}

} // namespace
