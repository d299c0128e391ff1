// strings end to end: vostel -s run unattended in a small directory, checked through its
// transcript (start fields, the required-field message, the report in the output window).
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_files.h"
#include "tests/support/program_run.h"

namespace {

using test_support::CProgramRun;

TEST(StringsProgram, RunsUnattended)
{
    if (!std::filesystem::exists(test_support::ProgramPath("vostel")))
        GTEST_SKIP() << "vostel is not built";
    CProgramRun run("vostel", "strings_program");
    // The literal is split after \x7f because the E and F that follow are hex digits and would be
    // read into the escape; the length 20 keeps the zero bytes.
    test_support::WriteFile(run.Work() + "/Prog.BIN", std::string("\x7f" "ELF\0\0printf\0\xff" "main\r\n", 20));
    // The first click meets an emptied name field and must leave the dialog open. The minimum of 3
    // then lets ELF through, which the start value 4 would drop.
    const std::string script =
        "dialog 110\nset 121\nclick 1\nradio 104\nset 122 3\nset 121 prog.bin\nclick 1\n";
    ASSERT_EQ(run.Run({"-s", run.Work() + "/Prog.BIN"}, script), 0);
    const std::string text = run.Transcript();
    // The offsets show that radio 104 picked hexadecimal: main and its CR LF end at byte 20, and
    // 20 - 4 = 16 prints as 10.
    const std::string expected[] = {
        "dialog\t110\topen\n",
        "field\t121\tprog.bin\nfield\t122\t4\nfield\t1000\t1\nfield\t102\t0\nfield\t103\t0\n"
        "field\t104\t0\nfield\t123\t" + platform::AsciiLower(run.Work()) + "\nfield\t1006\t[..]\\nProg.BIN\n",
        "message\tUNIX Utilities\tNo input file specified\tOK\n",
        "dialog\t110\tend\tOK\n",
        "view\t====> prog.bin <====\\r\\n\\r\\n       2: ELF\\r\\n       7: printf\\r\\n      10: main\\r\\n\\r\\n\n",
    };
    std::size_t nAt = 0;
    for (const std::string& line : expected) {
        std::size_t nFound = text.find(line, nAt);
        ASSERT_NE(nFound, std::string::npos) << line << "\n" << text;
        nAt = nFound + line.size();
    }
}

} // namespace
