// head and tail end to end: vostel -t run unattended in a small directory, checked through its
// transcript (the dialog's start fields, messages, the report in the output window).
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_files.h"
#include "tests/support/program_run.h"

namespace {

using test_support::CProgramRun;

struct CProgramCase {
    const char* pszName;
    std::string strScript;
    std::vector<std::string> vExpected; // transcript lines, in this order
};

// Each case gets its own run and directory, so files and transcript do not carry over. The first
// case relies on the start values, where field 112 is off and the tail is shown; the second
// switches to head through radio 112, and its skipped line uses up all of other.txt, leaving a
// header with an empty body.
TEST(TailProgram, RunsUnattended)
{
    if (!std::filesystem::exists(test_support::ProgramPath("vostel")))
        GTEST_SKIP() << "vostel is not built";
    // In the last case abc is refused with the dialog still open, and both file messages come
    // before the dialog's end. Its view entry includes the line feed so that it matches an empty
    // report and nothing longer.
    const CProgramCase cases[] = {
        {"tail with the start values but 2 lines",
         "dialog 112\nset 111 2\nclick 1\n",
         {"field\t108\tnotes.txt", "field\t111\t10", "field\t113\t0", "field\t112\t0",
          "field\t102\t1", "field\t110\t[..]\\nNotes.txt\\nother.txt", "dialog\t112\tend\tOK",
          "view\t====> notes.txt <====\\r\\n\\r\\nthree\\r\\nfour\\r\\n\\r\\n"}},
        {"head after a skipped line, two files",
         "dialog 112\nradio 112\nset 108 *.txt\nset 111 2\nset 113 1\nclick 1\n",
         {"dialog\t112\tend\tOK",
          "view\t====> notes.txt <====\\r\\n\\r\\ntwo\\r\\nthree\\r\\n\\r\\n"
          "====> other.txt <====\\r\\n\\r\\n\\r\\n"}},
        {"not a number, then nothing matched",
         "dialog 112\nset 111 abc\nclick 1\nset 111 1\nset 108 none.*\nclick 1\n",
         {"message\tUNIX Utilities\tPlease enter an integer.\tOK",
          "message\tUNIX Utilities\tCant open specified input file\tOK",
          "message\tUNIX Utilities\tcant find input file\tOK", "dialog\t112\tend\tOK", "view\t\n"}},
    };
    for (const CProgramCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CProgramRun run("vostel", "tail_program");
        test_support::WriteFile(run.Work() + "/Notes.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
        test_support::WriteFile(run.Work() + "/other.txt", "x\n");
        ASSERT_EQ(run.Run({"-t", run.Work() + "/Notes.txt"}, c.strScript), 0);
        const std::string text = run.Transcript();
        // The directory field is checked apart from the table because its value depends on the
        // directory made for this run.
        EXPECT_NE(text.find("field\t109\t" + platform::AsciiLower(run.Work()) + "\n"), std::string::npos)
            << text;
        // Searching on from the end of the previous match enforces the order while allowing other
        // transcript lines in between.
        std::size_t nAt = 0;
        for (const std::string& line : c.vExpected) {
            std::size_t nFound = text.find(line, nAt);
            ASSERT_NE(nFound, std::string::npos) << line << "\n" << text;
            nAt = nFound + line.size();
        }
    }
}

} // namespace
