// du: report lines, the walk over small trees built in a temporary directory with a fixed
// cluster size, and the run's overflow file.
#include "vostel/du/du.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/report.h"
#include "tests/support/core_fixture.h"
#include "platform/dos_files.h"
#include "vostel/output/output.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a tree below m_strRoot, named by relative paths. Report lines come back from
// Walk, while messages collect separately in m_vMessages, so a test can check both.
class DuTest : public CCoreTest {
protected:
    std::string Path(const std::string& relative) const { return m_strRoot + "/" + relative; }
    // Missing parents are created too, so one call with the deepest path builds the whole chain.
    void MakeDir(const std::string& relative) const { fs::create_directories(Path(relative)); }
    // Writes exactly nSize bytes. The directory must already exist, since a failed open is not
    // reported here.
    void MakeFile(const std::string& relative, std::size_t nSize) const
    {
        std::ofstream out(Path(relative), std::ios::binary);
        out << std::string(nSize, 'x');
    }

    // Collects the lines through the callback in the order the walk emits them, so comparing the
    // vectors checks order as well as content.
    std::vector<std::string> Walk(const std::string& relative, const CDuOptions& options)
    {
        std::vector<std::string> lines;
        ReportDiskUsage(Path(relative), options,
                        [&lines](const std::string& line) { lines.push_back(line); });
        return lines;
    }
    // Lower-cases the whole path, including the temporary root, as the report does.
    std::string Lower(const std::string& relative) const
    {
        return platform::AsciiLower(Path(relative));
    }
};

// Counts default to KB; passing false for bKb selects 512-byte units.
CDuOptions Options(bool bListAll, bool bExclude, bool bUtilization, bool bKb = true)
{
    CDuOptions options;
    options.bListAllFiles = bListAll;
    options.bExcludeSubdirs = bExclude;
    options.bShowUtilization = bUtilization;
    options.bUnitsKb = bKb;
    // A fixed size keeps the expected counts independent of the disk: a file of 1 to 2048 bytes
    // takes 2 KB, one of 3000 bytes takes 4 KB.
    options.nClusterSize = 2048;
    return options;
}

} // namespace

TEST(DuLine, FormatsCountUtilizationAndLowerCase)
{
    struct Case {
        double dAllocated, dUsed;
        bool bUtilization, bKb;
        const char* pPath;
        const char* pExpected;
    };
    // Utilization is used over allocated bytes: 3100 / 6144 gives 50.5%, and nothing allocated
    // counts as 100%. Halves round up, so 2560 bytes (2.5 KB) print as 3, where rounding to even
    // would give 2. A count wider than eight columns is printed whole, and only ASCII letters are
    // lower-cased.
    const Case cases[] = {
        {6144, 3100, true, true, "/W/Work", "       6  ( 50.5%)  /w/work\r\n"},
        {2048, 100, true, true, "a", "       2  (  4.9%)  a\r\n"},
        {0, 0, true, true, "e", "       0  (100.0%)  e\r\n"},
        {4096, 4096, true, false, "f", "       8  (100.0%)  f\r\n"},
        {512, 10, false, true, "half", "       1  half\r\n"},
        {1536, 10, false, true, "h", "       2  h\r\n"},
        {2560, 10, false, true, "h", "       3  h\r\n"},
        {256, 10, false, false, "q", "       1  q\r\n"},
        {1024.0 * 1024 * 1024 * 1024 * 100, 0, false, true, "big",
         "107374182400  big\r\n"},
        {0, 0, false, true, "\xC3\x84Z", "       0  \xC3\x84z\r\n"},
    };
    for (const Case& c : cases) {
        CDuOptions options = Options(false, false, c.bUtilization, c.bKb);
        EXPECT_EQ(FormatDuLine(c.dAllocated, c.dUsed, c.pPath, options), c.pExpected)
            << c.pPath;
    }
}

TEST(DuLine, ClusterRounding)
{
    EXPECT_EQ(ClusterRound(0, 4096), 0u);
    EXPECT_EQ(ClusterRound(1, 4096), 4096u);
    EXPECT_EQ(ClusterRound(4096, 4096), 4096u);
    EXPECT_EQ(ClusterRound(4097, 4096), 8192u);
    // Past 4 GiB the rounding must not wrap.
    EXPECT_EQ(ClusterRound(5000000000ull, 4096), 5000003584ull);
}

// The progress hook hears of each directory once it is listed, with the files counted so far
// (hidden ones are not counted, as the walk does not count them).
TEST_F(DuTest, ProgressTellsEachDirectoryWithTheFilesSoFar)
{
    MakeDir("t/a/b");
    MakeDir("t/c");
    for (const char* pszFile : {"t/1", "t/a/2", "t/a/3", "t/a/b/4", "t/c/.hidden"})
        MakeFile(pszFile, 10);
    std::vector<std::pair<std::string, std::uint64_t>> told;
    ReportDiskUsage(Path("t"), Options(false, false, false), [](const std::string&) {},
                    [&told](const std::string& strDirectory, std::uint64_t nFiles) { told.emplace_back(strDirectory, nFiles); });
    // The count runs on over the whole walk: t has one file, a adds two, b adds one, and c adds
    // none. A directory is told before those below it, the reverse of the report lines, and its
    // path is not lower-cased.
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {Path("t"), 1}, {Path("t/a"), 3}, {Path("t/a/b"), 4}, {Path("t/c"), 4}};
    EXPECT_EQ(told, expected);
}

TEST_F(DuTest, ExampleTreeWithAllFilesAndUtilization)
{
    MakeDir("work/sub");
    MakeFile("work/a.txt", 100);
    MakeFile("work/sub/b.txt", 3000);
    // The totals add up bytes, not percentages: work has 100 + 3000 bytes used in 2048 + 4096
    // allocated, hence 50.5%.
    std::vector<std::string> expected = {
        "       2  (  4.9%)  " + Lower("work/a.txt") + "\r\n",
        "       4  ( 73.2%)  " + Lower("work/sub/b.txt") + "\r\n",
        "       4  ( 73.2%)  " + Lower("work/sub") + "\r\n",
        "       6  ( 50.5%)  " + Lower("work") + "\r\n",
    };
    EXPECT_EQ(Walk("work", Options(true, false, true)), expected);
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(DuTest, DirectoryEndingInASeparatorIsNotDoubled)
{
    MakeDir("work/sub");
    MakeFile("work/sub/b.txt", 3000);
    // Names below get a single separator, while the line for the starting directory keeps the one
    // it was given.
    std::vector<std::string> expected = {
        "       4  " + Lower("work/sub/b.txt") + "\r\n",
        "       4  " + Lower("work/sub") + "\r\n",
        "       4  " + Lower("work/") + "\r\n",
    };
    EXPECT_EQ(Walk("work/", Options(true, false, false)), expected);
}

TEST_F(DuTest, FlagsChooseTheLines)
{
    MakeDir("work/sub/deep");
    MakeFile("work/a.txt", 100);
    MakeFile("work/sub/b.txt", 3000);
    MakeFile("work/sub/deep/c.txt", 1);
    // Each total includes everything below it: deep takes 2, sub adds 4 for b.txt to make 6, and
    // work adds 2 for a.txt to make 8.
    std::vector<std::string> dirsOnly = {
        "       2  " + Lower("work/sub/deep") + "\r\n",
        "       6  " + Lower("work/sub") + "\r\n",
        "       8  " + Lower("work") + "\r\n",
    };
    EXPECT_EQ(Walk("work", Options(false, false, false)), dirsOnly);
    // Excluding subdirectories leaves the last line alone, with everything below still counted.
    std::vector<std::string> excluded = {"       8  " + Lower("work") + "\r\n"};
    // Excluding subdirectories also suppresses the file lines, even when all files are asked for.
    EXPECT_EQ(Walk("work", Options(true, true, false)), excluded);
    EXPECT_EQ(Walk("work", Options(false, true, false)), excluded);
    // The same 8192 bytes are 16 units of 512.
    std::vector<std::string> halfKb = {"      16  " + Lower("work") + "\r\n"};
    EXPECT_EQ(Walk("work", Options(false, true, false, false)), halfKb);
}

TEST_F(DuTest, EmptyDirectoryAndZeroSizeFile)
{
    MakeDir("empty");
    // A directory adds no size of its own, so an empty one shows zero.
    EXPECT_EQ(Walk("empty", Options(true, false, true)),
              std::vector<std::string>{"       0  (100.0%)  " + Lower("empty") + "\r\n"});
    MakeDir("zero");
    MakeFile("zero/z", 0);
    std::vector<std::string> expected = {
        "       0  (100.0%)  " + Lower("zero/z") + "\r\n",
        "       0  (100.0%)  " + Lower("zero") + "\r\n",
    };
    EXPECT_EQ(Walk("zero", Options(true, false, true)), expected);
}

TEST_F(DuTest, HiddenAndSystemEntriesAreNotCounted)
{
    MakeDir("work/.hidden");
    MakeFile("work/.dot", 5000);
    MakeFile("work/.hidden/inner", 5000);
    // A FIFO is neither a regular file nor a directory, and must add neither a line nor any size.
    ASSERT_EQ(mkfifo(Path("work/pipe").c_str(), 0600), 0);
    MakeFile("work/Upper.TXT", 10);
    std::vector<std::string> expected = {
        "       2  " + Lower("work/upper.txt") + "\r\n",
        "       2  " + Lower("work") + "\r\n",
    };
    EXPECT_EQ(Walk("work", Options(true, false, false)), expected);
}

TEST_F(DuTest, SymbolicLinksAreNotFollowed)
{
    MakeDir("work/sub");
    MakeFile("work/sub/b.txt", 3000);
    // Both up and self lead back to work, so following either would walk in a circle; counting
    // alias would add another 4 to the total.
    fs::create_directory_symlink("..", Path("work/sub/up"));
    fs::create_directory_symlink(Path("work"), Path("work/self"));
    fs::create_symlink(Path("work/sub/b.txt"), Path("work/alias"));
    std::vector<std::string> expected = {
        "       4  " + Lower("work/sub") + "\r\n",
        "       4  " + Lower("work") + "\r\n",
    };
    EXPECT_EQ(Walk("work", Options(false, false, false)), expected);
}

TEST_F(DuTest, UnreadableDirectoryCountsAsEmpty)
{
    MakeDir("work/locked");
    MakeDir("work/open");
    MakeFile("work/locked/x", 3000);
    MakeFile("work/open/y", 3000);
    // The locked directory still gets its line, with 0 although x holds 3000 bytes, and the walk
    // goes on to its sibling.
    const std::vector<std::string> expected = {
        "       0  " + Lower("work/locked") + "\r\n",
        "       4  " + Lower("work/open") + "\r\n",
        "       4  " + Lower("work") + "\r\n",
    };
    const std::vector<std::string> message = {"Change directory fails - results unreliable"};
    // Neither a directory closed to everyone nor one that may be listed but not searched can be
    // entered.
    const fs::perms locks[] = {fs::perms::none,
                               fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read};
    // Permissions do not stop root: it walks as an unprivileged user in a child process.
    if (geteuid() == 0)
        fs::permissions(m_strRoot, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    for (fs::perms lock : locks) {
        fs::permissions(Path("work/locked"), lock);
        // Messages pile up across passes, and each lock must give exactly one.
        m_vMessages.clear();
        if (geteuid() != 0) {
            EXPECT_EQ(Walk("work", Options(false, false, false)), expected) << static_cast<int>(lock);
            EXPECT_EQ(m_vMessages, message) << static_cast<int>(lock);
        } else {
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // The group has to change first: after setuid the process no longer has the right
                // to change it.
                if (setgid(65534) != 0 || setuid(65534) != 0)
                    _exit(2);
                // The child compares the results itself and passes on only an exit code, since a
                // failed expectation in the child would not reach the parent's test result.
                bool bSame = Walk("work", Options(false, false, false)) == expected &&
                             m_vMessages == message;
                // Unlike exit, this runs no exit handlers and flushes no stdio buffers copied from
                // the parent.
                _exit(bSame ? 0 : 1);
            }
            int nStatus = 0;
            ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
            ASSERT_TRUE(WIFEXITED(nStatus));
            EXPECT_EQ(WEXITSTATUS(nStatus), 0)
                << static_cast<int>(lock) << " (2: could not become an unprivileged user)";
        }
        // Restores access so that the next pass starts afresh and the tree can be removed.
        fs::permissions(Path("work/locked"), fs::perms::owner_all);
    }
}

TEST_F(DuTest, DirectoryBeyondThePathLimitCannotBeEntered)
{
    // A chain of directories whose full names pass any path the system takes, built and removed
    // one level at a time so that no path used here gets long.
    MakeDir("work");
    const std::string name(200, 'd');
    // With a PATH_MAX of 4096 this is 23 levels; at 201 characters each, separator included, they
    // come to 4623.
    const int nLevels = PATH_MAX / 200 + 3;
    int nFd = open(Path("work").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(nFd, 0);
    for (int i = 0; i < nLevels && nFd >= 0; ++i) {
        // Each level is made and opened relative to its parent's descriptor, which is then closed,
        // so one descriptor stays open between steps. A failure leaves -1, which ends the loop and
        // is caught by the assertion after it.
        int nChild = mkdirat(nFd, name.c_str(), 0755) == 0
                         ? openat(nFd, name.c_str(), O_RDONLY | O_DIRECTORY)
                         : -1;
        close(nFd);
        nFd = nChild;
    }
    ASSERT_GE(nFd, 0);
    close(nFd);

    std::vector<std::string> lines = Walk("work", Options(false, false, false));
    // The first directory whose full name reaches the limit is reported, empty, after the message.
    std::size_t nFirstTooLong = (PATH_MAX - Path("work").size() + name.size()) / (name.size() + 1);
    EXPECT_EQ(lines.size(), nFirstTooLong + 1);
    EXPECT_EQ(m_vMessages,
              std::vector<std::string>{"Change directory fails - results unreliable"});

    const std::string work = Path("work") + "/";
    for (int i = 0; i + 1 < nLevels; ++i) {
        // Moves the second level, with all below it, out beside the first, removes the now empty
        // first and gives its name to the moved one. Each round shortens the chain by one, so
        // nLevels - 1 rounds leave a single directory.
        ASSERT_EQ(rename((work + name + "/" + name).c_str(), (work + "up").c_str()), 0) << i;
        ASSERT_EQ(rmdir((work + name).c_str()), 0);
        ASSERT_EQ(rename((work + "up").c_str(), (work + name).c_str()), 0);
    }
}

TEST_F(DuTest, MissingDirectoryReportsItsLineAfterTheMessage)
{
    // The failure does not suppress the report: the directory still gets its line, with a count of
    // zero.
    EXPECT_EQ(Walk("nothing", Options(false, false, false)),
              std::vector<std::string>{"       0  " + Lower("nothing") + "\r\n"});
    EXPECT_EQ(m_vMessages,
              std::vector<std::string>{"Change directory fails - results unreliable"});
}

TEST_F(DuTest, RunOverflowsIntoTheDirectoryOfTheRun)
{
    MakeDir("work");
    const std::string longName(120, 'd');
    // Names of 124 characters in 300 directories make a report of over 40,000 characters, enough
    // to need the overflow file. Starting at 1000 keeps the names equally long.
    for (int i = 0; i < 300; ++i)
        MakeDir("work/" + std::to_string(1000 + i) + longName);
    int nLines = RunDiskUsage(Path("work"), Options(false, false, false));
    // One line for each of the 300 subdirectories and one for work.
    EXPECT_EQ(nLines, 301);
    // The run must have closed the file, so that its whole content can be read back below.
    ASSERT_TRUE(OverflowFile == nullptr);
    std::vector<fs::path> overflow;
    // The test itself put only directories into work, so a regular file there can only come from
    // the run.
    for (const fs::directory_entry& entry : fs::directory_iterator(Path("work"))) {
        if (entry.is_regular_file())
            overflow.push_back(entry.path());
    }
    ASSERT_EQ(overflow.size(), 1u);
    EXPECT_EQ(overflow[0].filename().string().substr(0, 2), "ov");
    // The output text has to name the file, so that the user can find the report.
    EXPECT_NE(OutputText.find(overflow[0].string()), std::string::npos);
    std::ifstream in(overflow[0], std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content.substr(0, 10), "       0  ");
    // The 12 characters besides the path are the eight-column count, two spaces and CR LF. The
    // total of work is the last line of the walk, so finding it at the very end shows that the
    // file was written to its end.
    EXPECT_EQ(content.substr(content.size() - Lower("work").size() - 12),
              "       0  " + Lower("work") + "\r\n");
}
