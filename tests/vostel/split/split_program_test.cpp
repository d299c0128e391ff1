// split end to end: vostel -p run unattended, checked through its transcript and the pieces it
// writes: the start fields, the extension message, Browse with its lower-cased path, unsplit,
// and that no output window ever opens.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_files.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

using test_support::CProgramRun;

std::string Lines(int nCount)
{
    std::string text;
    for (int i = 1; i <= nCount; ++i)
        text += std::to_string(i) + "\n";
    return text;
}

void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines)
{
    std::size_t nAt = 0;
    for (const std::string& line : lines) {
        std::size_t nFound = text.find(line, nAt);
        ASSERT_NE(nFound, std::string::npos) << line << "\n" << text;
        nAt = nFound + line.size();
    }
}

TEST(SplitProgram, SplitsAndJoinsUnattended)
{
    if (!fs::exists(test_support::ProgramPath("vostel")))
        GTEST_SKIP() << "vostel is not built";
    CProgramRun run("vostel", "split_Program");
    const std::string input = run.Work() + "/Big.DAT";
    test_support::WriteFile(input, Lines(25));

    ASSERT_EQ(run.Run({"-p", input}, "dialog 104\nset 1001 AB\nclick 1\nset 1001 XAA\nset 1004 10\nclick 1\n"), 0);
    std::string text = run.Transcript();
    ExpectInOrder(text, {"field\t1000\tbig.dat\nfield\t1001\txaa\nfield\t101\t1\nfield\t102\t0\n"
                         "field\t103\t1\nfield\t104\t0\nfield\t106\t0\nfield\t1008\t0\nfield\t1004\t1000\n",
                         "message\tUNIX Utilities\tExtension must be 3-characters!\tOK\n",
                         "dialog\t104\tend\tOK\n"});
    EXPECT_EQ(text.find("view\t"), std::string::npos) << text;
    EXPECT_EQ(test_support::ReadAll(run.Work() + "/Big.xaa"), Lines(10));
    EXPECT_EQ(test_support::ReadAll(run.Work() + "/Big.xac"), Lines(25).substr(Lines(20).size()));

    // Browse picks the file; its path comes back lower-cased and still finds the pieces.
    fs::remove(input);
    ASSERT_EQ(run.Run({"-p"}, "dialog 104\nclick 3\nfile " + input + "\nradio 102\nshow\nclick 1\n"), 0);
    text = run.Transcript();
    ExpectInOrder(text, {"file\topen\t" + input + "\n",
                         "field\t1000\t" + platform::AsciiLower(input) + "\n",
                         "dialog\t104\tend\tOK\n"});
    EXPECT_EQ(text.find("message\t"), std::string::npos) << text;
    // The joined file takes the name as typed, in the directory found without regard to case.
    EXPECT_EQ(test_support::ReadAll(run.Work() + "/big.dat"), Lines(25));
}

} // namespace
