// more end to end, unattended: what the window shows of awkward bytes, the paging commands, Find,
// Go to, Save As, the print switch, and the hand-off from vostel's View.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_start.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

using test_support::CProgramRun;
using test_support::WriteFile;

// Splits the transcript at line ends and each line at tabs. A last line without a line end still
// counts, and empty fields are kept: "view\t" gives {"view", ""}, which lets an empty page be told
// from no page.
std::vector<std::vector<std::string>> Events(const std::string& transcript)
{
    std::vector<std::vector<std::string>> events;
    std::size_t pos = 0;
    while (pos < transcript.size()) {
        std::size_t end = transcript.find('\n', pos);
        if (end == std::string::npos)
            end = transcript.size();
        std::vector<std::string> fields;
        std::string line = transcript.substr(pos, end - pos);
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        // The text after the last tab, or the whole line when it has no tab, so each event has at
        // least one field.
        fields.push_back(line.substr(from));
        events.push_back(fields);
        pos = end + 1;
    }
    return events;
}

// The view events of a run, in order.
std::vector<std::string> Views(const std::string& transcript)
{
    std::vector<std::string> views;
    for (const auto& e : Events(transcript))
        if (e.size() == 2 && e[0] == "view")
            views.push_back(e[1]);
    return views;
}

// "line 1\nline 2..." as the transcript writes a page.
std::string Page(int nFirst, int nLast)
{
    std::string page;
    for (int i = nFirst; i <= nLast; ++i)
        page += (i > nFirst ? "\\n" : "") + std::string("line ") + std::to_string(i);
    return page;
}

// Each test runs on a fresh fixture with its own m_run. The skip in SetUp keeps the test body from
// running when the program is absent.
class MoreProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(test_support::ProgramPath("more")))
            GTEST_SKIP() << "more is not built";
    }
    CProgramRun m_run{"more", "more_Program"};
};

TEST_F(MoreProgram, ShowsLineEndsAndOddBytesVisibly)
{
    static const char kOdd[] = "dos\r\nunix\nlone\rcr\nzero\0byte\nbad\xff\xc3(\n\xe2\x82\xac ok";
    // The length is passed because the text holds a zero byte, where a plain C string would end;
    // the minus one drops the literal's own terminator.
    WriteFile(m_run.Work() + "/odd.txt", std::string(kOdd, sizeof kOdd - 1));
    ASSERT_EQ(m_run.Run({"odd.txt"}, ""), 0);
    std::string text = m_run.Transcript();
    EXPECT_NE(text.find("title\tmore - odd.txt\n"), std::string::npos) << text;
    // CR LF and LF both end a line, while a lone CR shows as ^M and zero as ^@. FF and C3 appear
    // in hex since neither starts a valid UTF-8 sequence here; the valid three-byte one at the end
    // stays as it is.
    EXPECT_EQ(Views(text), std::vector<std::string>{"dos\\nunix\\nlone^Mcr\\nzero^@byte\\nbad<FF><C3>(\\n\xe2\x82\xac ok"})
        << text;
}

TEST_F(MoreProgram, PagesGoesToLinesAndFinds)
{
    std::string lines;
    for (int i = 1; i <= 100; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    WriteFile(m_run.Work() + "/long.txt", lines);
    const std::string script = "menu 29033\n"              // next page (Space)
                               "menu 29036\n"              // bottom
                               "menu 29034\n"              // previous page (b)
                               "menu 29032\ndialog 29011\nset 29023 50\nclick 1\n"
                               "menu 29035\n"              // top
                               "menu 29030\ndialog 29010\nset 29020 LINE 90\nclick 1\n"
                               "menu 29031\n";             // find next: none after line 90
    ASSERT_EQ(m_run.Run({"long.txt"}, script), 0);
    std::string text = m_run.Transcript();
    EXPECT_EQ(Views(text), (std::vector<std::string>{Page(1, 24), Page(25, 48), Page(77, 100), Page(53, 76),
                                                     Page(50, 73), Page(1, 24), Page(77, 100)}))
        << text;
    EXPECT_NE(text.find("message\tmore\tCannot find \"LINE 90\"\tOK"), std::string::npos) << text;
}

TEST_F(MoreProgram, SaveAsWritesTheBytesShown)
{
    // Eight bytes, counted explicitly because of the zero. The saved file must hold them
    // unchanged, not the ^M or ^@ forms of the window.
    const std::string bytes("a\r\nb\rc\0\xff", 8);
    WriteFile(m_run.Work() + "/in.bin", bytes);
    ASSERT_EQ(m_run.Run({"in.bin"}, "menu 57604\nfile out.bin\n"), 0);
    EXPECT_EQ(test_support::ReadAll(m_run.Work() + "/out.bin"), bytes) << m_run.Transcript();
}

TEST_F(MoreProgram, PrintSwitchPrintsAndEnds)
{
    WriteFile(m_run.Work() + "/p.txt", "one\ntwo\nthree");
    ASSERT_EQ(m_run.Run({"/p", "p.txt"}, ""), 0);
    std::string text = m_run.Transcript();
    // The whole transcript is compared, so a title or view event beside the print line would fail
    // the test.
    EXPECT_EQ(text, "print\tprint\tp.txt\t3\n");
}

TEST_F(MoreProgram, NameThatIsNoFileIsSaid)
{
    // The two arguments are joined with a space into one file name, as the message shows.
    ASSERT_EQ(m_run.Run({"no", "such.txt"}, ""), 0);
    EXPECT_EQ(m_run.Transcript(), "message\tmore\tFile not found: no such.txt\tOK\n");
}

TEST_F(MoreProgram, ReportLineWithCountsViewsTheFile)
{
    WriteFile(m_run.Work() + "/a b.txt", "hello\n");
    // The three leading numbers are dropped and the rest joined to "a b.txt". They need not match
    // the file, which has just one line.
    ASSERT_EQ(m_run.Run({"2", "4", "21", "a", "b.txt"}, ""), 0);
    std::string text = m_run.Transcript();
    EXPECT_NE(text.find("title\tmore - a b.txt\n"), std::string::npos) << text;
    EXPECT_EQ(Views(text), std::vector<std::string>{"hello"}) << text;
}

TEST_F(MoreProgram, NoFileAsksForOne)
{
    WriteFile(m_run.Work() + "/a.txt", "first\n");
    ASSERT_EQ(m_run.Run({}, "file a.txt\n"), 0);
    std::string text = m_run.Transcript();
    // The event carries the resolved path, so the expected folder goes through canonical in case a
    // symbolic link leads to it.
    EXPECT_NE(text.find("file\topen\t" + fs::canonical(m_run.Work()).string() + "/a.txt\n"), std::string::npos) << text;
    EXPECT_EQ(Views(text), std::vector<std::string>{"first"}) << text;
}

TEST_F(MoreProgram, EmptyFilePagesQuietly)
{
    WriteFile(m_run.Work() + "/empty.txt", "");
    ASSERT_EQ(m_run.Run({"empty.txt"}, "menu 29036\nmenu 29033\nmenu 29034\n"), 0);
    std::string text = m_run.Transcript();
    // Bottom, next page and previous page add no view; only the first, empty one remains.
    EXPECT_EQ(Views(text), std::vector<std::string>{""}) << text;
}

TEST_F(MoreProgram, AboutBoxAndHelpContents)
{
    WriteFile(m_run.Work() + "/a.txt", "x\n");
    ASSERT_EQ(m_run.Run({"a.txt"}, "menu 57664\ndialog 29012\nclick 1\nmenu 29039\n"), 0);
    std::string text = m_run.Transcript();
    EXPECT_NE(text.find("dialog\t29012\topen\n"), std::string::npos) << text;
    EXPECT_NE(text.find("dialog\t29012\tend\tOK\n"), std::string::npos) << text;
    EXPECT_NE(text.find("help\t" + test_support::ProgramPath("more") + ".html\tcontents\n"), std::string::npos) << text;
}

// vostel's View with a whole wc report line selected: the command line it starts, split as program
// start splits it, makes more view the file.
TEST(MoreFromVostel, ViewOfAReportLineShowsTheFile)
{
    if (!fs::exists(test_support::ProgramPath("vostel")) || !fs::exists(test_support::ProgramPath("more")))
        GTEST_SKIP() << "vostel or more is not built";
    CProgramRun vostel("vostel", "more_View");
    const std::string bin = std::string(CORVANE_BINARY_DIR) + "/bin";
    WriteFile(vostel.Root() + "/win/winfile.ini", "[Corvane]\nLoadPath=" + bin + "\n");
    WriteFile(vostel.Work() + "/a.txt", "one two\r\nthree\r\n");
    // This first run only serves to learn the report line's exact text, which the second run then
    // selects.
    ASSERT_EQ(vostel.Run({"-w", vostel.Work() + "/a.txt"}, "dialog 111\nclick 1\n"), 0);
    std::vector<std::string> views = Views(vostel.Transcript());
    ASSERT_FALSE(views.empty()) << vostel.Transcript();
    // The line end is four characters in the transcript, and adding 4 keeps it in the selection.
    // If it is missing, the sum wraps round to 3 and the cut text fails the check for a.txt below.
    std::string reportLine = views[0].substr(0, views[0].find("\\r\\n") + 4); // "       2 ... a.txt\r\n"
    ASSERT_NE(reportLine.find("a.txt"), std::string::npos) << reportLine;

    ASSERT_EQ(vostel.Run({"-w", vostel.Work() + "/a.txt"},
                         "dialog 111\nclick 1\nselecttext " + reportLine + "\nmenu 32771\n"),
              0);
    // The last exec event wins; with none, the string stays empty and the prefix check stops the
    // test before substr.
    std::string exec;
    for (const auto& e : Events(vostel.Transcript()))
        if (e.size() == 3 && e[0] == "exec")
            exec = e[1];
    const std::string program = bin + "/more.exe ";
    ASSERT_EQ(exec.rfind(program, 0), 0u) << vostel.Transcript();
    std::string rest = exec.substr(program.size());
    // Turns the written-out line ends back into real CR LF before splitting. Each pass removes
    // one, so searching from the start again still ends.
    for (std::size_t at; (at = rest.find("\\r\\n")) != std::string::npos;)
        rest.replace(at, 4, "\r\n");
    std::vector<std::string> args = platform::SplitCommandArguments(rest);

    CProgramRun more("more", "more_View");
    // The arguments come from the vostel run, but the file is written again in this run's own
    // working folder.
    WriteFile(more.Work() + "/a.txt", "one two\r\nthree\r\n");
    ASSERT_EQ(more.Run(args, ""), 0);
    std::string text = more.Transcript();
    EXPECT_NE(text.find("title\tmore - a.txt\n"), std::string::npos) << text;
    EXPECT_EQ(Views(text), std::vector<std::string>{"one two\\nthree"}) << text;
}

} // namespace
