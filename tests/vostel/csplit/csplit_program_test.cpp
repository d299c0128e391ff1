// csplit end to end: vostel -c run unattended, checked through its transcript and the pieces it
// writes: the start fields, the digits range and required-field messages, a bad pattern's
// message, Browse, and that no output window ever opens.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_files.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

using test_support::CProgramRun;

// The tests feed numbered lines to csplit through its dialog, then compare each piece with the
// same line numbers generated again, so a wrong cut shows up as a difference in text. Every fourth
// line starts with "foo", which gives patterns something to find at 4 and 8. Inputs end in "\n"
// and pieces in "\r\n", so the line end is a parameter. Messages and fields are checked by their
// order in the raw transcript.
std::string Lines(int nFirst, int nLast, const char* pszEnd)
{
    std::string text;
    for (int n = nFirst; n <= nLast; ++n)
        text += (n % 4 == 0 ? "foo " : "line ") + std::to_string(n) + pszEnd;
    return text;
}

// Each search begins after the previous match, so the texts must come in this order and a repeated
// one must occur again. Other output may lie between them.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines)
{
    std::size_t nAt = 0;
    for (const std::string& line : lines) {
        const std::size_t nFound = text.find(line, nAt);
        ASSERT_NE(nFound, std::string::npos) << line << "\n" << text;
        nAt = nFound + line.size();
    }
}

TEST(CsplitProgram, CutsUnattended)
{
    if (!fs::exists(test_support::ProgramPath("vostel")))
        GTEST_SKIP() << "vostel is not built";
    CProgramRun run("vostel", "csplit_Program");
    test_support::WriteFile(run.Work() + "/Notes.TXT", Lines(1, 10, "\n"));

    // Each refused OK leaves the dialog open with its fields as they were, so the next step sets
    // only what is still wrong: first no name, then no argument, then 9 digits where 8 is the
    // most.
    const std::string script =
        "dialog 113\n"
        "click 117\n"
        "set 1000\nclick 1\n"
        "set 1000 notes.txt\nclick 1\n"
        "set 113 /foo/+1 {1}\nset 115 9\nclick 1\n"
        "set 114 part\nset 115 3\nclick 1\n";
    ASSERT_EQ(run.Run({"-c", run.Work() + "/Notes.TXT"}, script), 0);
    const std::string text = run.Transcript();
    ExpectInOrder(text, {"dialog\t113\topen\n",
                         "field\t1000\tnotes.txt\nfield\t113\t\nfield\t114\txx\nfield\t115\t2\n",
                         "help\t", "\t1001\n",
                         "message\tUNIX Utilities\tNo Filename specified!\tOK\n",
                         "message\tUNIX Utilities\tYou must specify at least 1 argument\tOK\n",
                         "message\tUNIX Utilities\tPlease enter an integer between 1 and 8.\tOK\n",
                         "dialog\t113\tend\tOK\n"});
    EXPECT_EQ(text.find("view\t"), std::string::npos) << text;
    EXPECT_EQ(test_support::ReadAll(run.Work() + "/part000"), Lines(1, 4, "\r\n"));
    EXPECT_EQ(test_support::ReadAll(run.Work() + "/part001"), Lines(5, 8, "\r\n"));
    EXPECT_EQ(test_support::ReadAll(run.Work() + "/part002"), Lines(9, 10, "\r\n"));
    EXPECT_FALSE(fs::exists(run.Work() + "/part003"));
}

TEST(CsplitProgram, BadPatternAndBrowse)
{
    if (!fs::exists(test_support::ProgramPath("vostel")))
        GTEST_SKIP() << "vostel is not built";
    CProgramRun run("vostel", "csplit_Browse");
    const std::string input = run.Work() + "/Data.txt";
    test_support::WriteFile(input, Lines(1, 6, "\n"));

    // a pattern that does not compile ends the run with its message; the dialog still closes
    ASSERT_EQ(run.Run({"-c"}, "dialog 113\nclick 3\nfile " + input +
                                  "\nshow\nset 113 3 /a\\{2,1\\}/\nclick 1\n"), 0);
    const std::string text = run.Transcript();
    ExpectInOrder(text, {"file\topen\t" + input + "\n",
                         "field\t1000\t" + platform::AsciiLower(input) + "\n",
                         "message\tUNIX Utilities\tInvalid token specified\tOK\n",
                         "dialog\t113\tend\tOK\n"});
    EXPECT_EQ(test_support::ReadAll(run.Work() + "/xx00"), Lines(1, 2, "\r\n"));
    EXPECT_FALSE(fs::exists(run.Work() + "/xx01"));

    // Cancel writes nothing
    ASSERT_EQ(run.Run({"-c", input}, "dialog 113\nset 113 2\nclick 2\n"), 0);
    ExpectInOrder(run.Transcript(), {"dialog\t113\tend\tCANCEL\n"});
    // xx00 is still there from the first run, so xx01 is the piece that would betray a run after
    // Cancel.
    EXPECT_FALSE(fs::exists(run.Work() + "/xx01"));
}

} // namespace
