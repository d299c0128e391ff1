// du end to end: vostel -d run unattended from a script in a small tree, checked through its
// transcript (dialog fields, the report in the output window) and the absence of messages.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_files.h"
#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

using test_support::CProgramRun;
using test_support::WriteFile;

// A report line with its CR LF as the transcript writes it.
std::string Line(const std::string& count, const std::string& path)
{
    // The doubled backslashes make this the four characters \r\n as text, because the transcript
    // escapes line ends and so keeps a whole report on one line. The path is lower-cased because
    // the report prints it that way.
    return count + "  " + platform::AsciiLower(path) + "\\r\\n";
}

} // namespace

TEST(DuProgram, ReportsTheTreeUnattended)
{
    if (!fs::exists(test_support::ProgramPath("vostel")))
        GTEST_SKIP() << "vostel is not built";
    CProgramRun run("vostel", "du_Program");
    const std::string work = run.Work();
    fs::create_directories(work + "/sub");
    // The program works with the real cluster size of the file system, so the expected counts are
    // derived from it.
    std::uint32_t nCluster = platform::GetClusterSize(work);
    ASSERT_GT(nCluster, 0u);
    // Whole clusters: the counts do not depend on the cluster size.
    WriteFile(work + "/A.txt", std::string(2 * nCluster, 'a'));
    WriteFile(work + "/sub/b.txt", std::string(nCluster, 'b'));
    // Adds nothing to the total, which stays at three clusters.
    WriteFile(work + "/sub/.hidden", std::string(nCluster, 'h'));

    ASSERT_EQ(run.Run({"-d"}, "dialog 102\ncheck 1002 1\nradio 102\nclick 1\n"), 0);
    std::string text = run.Transcript();
    const std::string dir = platform::AsciiLower(work);
    EXPECT_NE(text.find("dialog\t102\topen\n"), std::string::npos) << text;
    EXPECT_NE(text.find("field\t1007\t" + dir + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("field\t105\t1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("field\t1005\t[..]\\n[sub]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("dialog\t102\tend\tOK\n"), std::string::npos) << text;
    // Counts are in 512-byte units: with 4096-byte clusters nUnits is 8, nAll is 24 and nA is 16.
    std::string nUnits = std::to_string(nCluster / 512);
    std::string nAll = std::to_string(3 * nCluster / 512);
    std::string nA = std::to_string(2 * nCluster / 512);
    // Right-aligns a count in eight columns. It must have at most eight digits, or the unsigned
    // subtraction wraps.
    auto pad = [](const std::string& count) { return std::string(8 - count.size(), ' ') + count; };
    // The order matters: a directory's own files come first, then its subdirectories, and its
    // total last. The closing line feed also proves that nothing follows the total.
    std::string view = "view\t" + Line(pad(nA), work + "/a.txt") +
                       Line(pad(nUnits), work + "/sub/b.txt") + Line(pad(nUnits), work + "/sub") +
                       Line(pad(nAll), dir) + "\n";
    EXPECT_NE(text.find(view), std::string::npos) << text;
    EXPECT_EQ(text.find("message\t"), std::string::npos) << text;
}

TEST(DuProgram, DoubleClickWalksTheChosenSubdirectory)
{
    if (!fs::exists(test_support::ProgramPath("vostel")))
        GTEST_SKIP() << "vostel is not built";
    CProgramRun run("vostel", "du_browse");
    const std::string root = run.Root();
    fs::create_directories(root + "/top/inner/leaf");

    // The double click makes inner the directory to walk, and "show" records the fields as they
    // stand after that change.
    ASSERT_EQ(run.RunIn(root + "/top", {"-d"},
                        "dialog 102\ndblclick 1005 [inner]\nshow\ncheck 1003 1\ncheck 1004 1\nclick 1\n"),
              0);
    std::string text = run.Transcript();
    const std::string inner = root + "/top/inner";
    EXPECT_NE(text.find("field\t1007\t" + platform::AsciiLower(inner) + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("field\t1005\t[..]\\n[leaf]\n"), std::string::npos) << text;
    // The title keeps the case of the path, while the directory field above is lower-cased.
    EXPECT_NE(text.find("title\tUNIX Utilities - " + inner + "\n"), std::string::npos) << text;
    // The total is the only line: leaf, though walked, gets none of its own.
    EXPECT_NE(text.find("view\t" + Line("       0  (100.0%)", inner) + "\n"), std::string::npos)
        << text;
}
