// Compress and Uncompress on files: in place through a temporary, an explicit output, the
// messages of every failure with the input left as it was, and files shared with the peers.
#include "tests/calbrin/lzw/lzw_test_support.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lzw_test;

namespace {

using CLzwFilesTest = CLzwDirTest;

TEST_F(CLzwFilesTest, InPlaceRoundTripKeepsNameAndPermissions)
{
    const CBytes original = TextBytes(60000, 1);
    WriteBytes("script.sh", original);
    chmod("script.sh", 0751);
    EXPECT_EQ(CompressFiles(false, "script.sh", ""), 1);
    CBytes compressed = ReadBytes("script.sh");
    ASSERT_GE(compressed.size(), 3u);
    EXPECT_EQ(compressed[0], 0x1F);
    EXPECT_EQ(compressed[2], 0x90);
    EXPECT_LT(compressed.size(), original.size());
    EXPECT_EQ(PermissionBits("script.sh"), 0751u);
    EXPECT_EQ(CompressFiles(true, "script.sh", ""), 1);
    EXPECT_TRUE(ReadBytes("script.sh") == original);
    EXPECT_EQ(PermissionBits("script.sh"), 0751u);
    EXPECT_TRUE(m_vecMessages.empty());
    EXPECT_TRUE(Temporaries().empty());
}

// Compress and Uncompress tell how far they have read each file, under its name in the file list.
TEST_F(CLzwFilesTest, ProgressTellsTheBytesReadOfEachFile)
{
    const CBytes original = TextBytes(300000, 2);
    WriteBytes("big.txt", original);
    for (bool bUncompress : {false, true}) {
        const std::uint64_t nSize = ReadBytes("big.txt").size();
        std::vector<std::uint64_t> vecDone;
        bool bNamed = true;
        EXPECT_EQ(CompressFiles(bUncompress, "*.txt", "",
                                [&](const std::string& strFile, std::uint64_t nDone, std::uint64_t nTotal) {
                                    bNamed = bNamed && strFile == "big.txt" && nTotal == nSize;
                                    vecDone.push_back(nDone);
                                }),
                  1);
        EXPECT_TRUE(bNamed);
        ASSERT_GE(vecDone.size(), 2u) << bUncompress;
        EXPECT_TRUE(std::is_sorted(vecDone.begin(), vecDone.end()));
        EXPECT_EQ(vecDone.back(), nSize) << bUncompress;
    }
    EXPECT_TRUE(ReadBytes("big.txt") == original);
}

TEST_F(CLzwFilesTest, InPlaceInASubdirectory)
{
    std::filesystem::create_directory("sub");
    WriteBytes("sub/a.txt", CBytes(1000, 'a'));
    EXPECT_EQ(CompressFiles(false, "sub/a.txt", ""), 1);
    EXPECT_EQ(CompressFiles(true, "sub/*.txt", ""), 1);
    EXPECT_TRUE(ReadBytes("sub/a.txt") == CBytes(1000, 'a'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("sub"), {}), 1);
}

// The name as the file list gives it, with a folder that differs in case from the disk: the
// file found there is replaced, and its temporary is made beside it.
TEST_F(CLzwFilesTest, FolderDifferingInCase)
{
    std::filesystem::create_directories("Sub/Deep");
    const CBytes original = TextBytes(20000, 4);
    WriteBytes("Sub/Deep/Data.TXT", original);
    EXPECT_EQ(CompressFiles(false, "sub/deep/data.txt", ""), 1);
    EXPECT_TRUE(m_vecMessages.empty()) << m_vecMessages.front();
    CBytes compressed = ReadBytes("Sub/Deep/Data.TXT");
    ASSERT_GE(compressed.size(), 3u);
    EXPECT_EQ(compressed[0], 0x1F);
    EXPECT_EQ(CompressFiles(true, "SUB/deep/data.txt", ""), 1);
    EXPECT_TRUE(ReadBytes("Sub/Deep/Data.TXT") == original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("Sub/Deep"), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("Sub"), {}), 1);
    EXPECT_TRUE(Temporaries().empty());
}

struct CFailureCase {
    const char* pszName;
    bool bUncompress;
    CBytes content;
    const char* pszMessage;
};

TEST_F(CLzwFilesTest, FailuresLeaveTheInputAlone)
{
    const CFailureCase cases[] = {
        {"empty", false, {}, "No savings - file unchanged"},
        {"one byte", false, ToBytes("x"), "No savings - file unchanged"},
        {"random", false, RandomBytes(5000, 3), "No savings - file unchanged"},
        {"17 bits", true, {0x1F, 0x9D, 0x91, 0x12, 0x34},
         "in.z: compressed with 17 bits, can only handle 16 bits"},
        {"header only", true, {0x1F, 0x9D, 0x90}, "in.z: file corrupt - cannot uncompress!"},
        {"code past the next", true, PackCodes({'a', 'b', 'c', 'd', 300, 'e'}, 16, true),
         "in.z: file corrupt - cannot uncompress!"},
        {"not compressed", true, ToBytes("hello\n"), "file not in compressed format"},
    };
    for (const CFailureCase& test : cases) {
        SCOPED_TRACE(test.pszName);
        m_vecMessages.clear();
        WriteBytes("in.z", test.content);
        EXPECT_EQ(CompressFiles(test.bUncompress, "in.z", ""), 0);
        EXPECT_EQ(m_vecMessages, std::vector<std::string>{test.pszMessage});
        EXPECT_TRUE(ReadBytes("in.z") == test.content);
        EXPECT_TRUE(Temporaries().empty());
        // With a named output the output goes too.
        m_vecMessages.clear();
        EXPECT_EQ(CompressFiles(test.bUncompress, "in.z", "out.bin"), 0);
        EXPECT_EQ(m_vecMessages, std::vector<std::string>{test.pszMessage});
        EXPECT_FALSE(std::filesystem::exists("out.bin"));
    }
}

TEST_F(CLzwFilesTest, SeveralNamesIgnoreTheOutputName)
{
    WriteBytes("a.txt", CBytes(2000, 'a'));
    WriteBytes("b.txt", TextBytes(3000, 2));
    EXPECT_EQ(CompressFiles(false, "a.txt b.txt", "out.Z"), 2);
    EXPECT_FALSE(std::filesystem::exists("out.Z"));
    EXPECT_EQ(CompressFiles(true, "*.txt", "out.Z"), 2);
    EXPECT_TRUE(ReadBytes("a.txt") == CBytes(2000, 'a'));
    EXPECT_TRUE(ReadBytes("b.txt") == TextBytes(3000, 2));
    EXPECT_FALSE(std::filesystem::exists("out.Z"));
}

TEST_F(CLzwFilesTest, OneNameWithOutputKeepsTheInput)
{
    const CBytes original = TextBytes(20000, 4);
    WriteBytes("a.txt", original);
    EXPECT_EQ(CompressFiles(false, "a.txt", "a.Z"), 1);
    EXPECT_TRUE(ReadBytes("a.txt") == original);
    EXPECT_EQ(CompressFiles(true, "a.Z", "back.txt"), 1);
    EXPECT_TRUE(ReadBytes("back.txt") == original);
    EXPECT_TRUE(Temporaries().empty());
}

// An output that names the input itself would be read while it is overwritten.
TEST_F(CLzwFilesTest, OutputNamingTheInputGoesInPlace)
{
    const CBytes original = TextBytes(20000, 5);
    WriteBytes("a.txt", original);
    EXPECT_EQ(CompressFiles(false, "a.txt", "./a.txt"), 1);
    EXPECT_NE(ReadBytes("a.txt"), original);
    EXPECT_EQ(CompressFiles(true, "a.txt", "a.txt"), 1);
    EXPECT_TRUE(ReadBytes("a.txt") == original);
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(CLzwFilesTest, SymbolicLinkIsFollowed)
{
    const CBytes original = TextBytes(9000, 6);
    WriteBytes("real.txt", original);
    ASSERT_EQ(symlink("real.txt", "link.txt"), 0);
    EXPECT_EQ(CompressFiles(false, "link.txt", ""), 1);
    EXPECT_TRUE(std::filesystem::is_symlink("link.txt"));
    EXPECT_EQ(ReadBytes("real.txt")[0], 0x1F);
    EXPECT_EQ(CompressFiles(true, "link.txt", ""), 1);
    EXPECT_TRUE(ReadBytes("real.txt") == original);
}

TEST_F(CLzwFilesTest, OpenAndWriteFailures)
{
    WriteBytes("a.txt", CBytes(5000, 'q'));
    EXPECT_EQ(CompressFiles(false, "a.txt", "missing/dir/a.Z"), 0);
    EXPECT_EQ(CompressFiles(false, "a.txt", "/dev/full"), 0);
    EXPECT_EQ(CompressFiles(false, "nothing.here", ""), 0);
    const std::vector<std::string> expected = {"cant create output file", "cant write output file",
                                               "Cant open specified input file"};
    EXPECT_EQ(m_vecMessages, expected);
    EXPECT_TRUE(ReadBytes("a.txt") == CBytes(5000, 'q'));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

// A disk that fills up while the result is written: the file size limit of a child process
// makes the writes fail part way, in place and into a named output alike.
TEST_F(CLzwFilesTest, WriteFailureKeepsTheOriginal)
{
    const CBytes original = TextBytes(400000, 8);
    CBytes compressed;
    ASSERT_EQ(CompressMemory(original, compressed), lzw::LZW_OK);
    WriteBytes("big.z", compressed);
    for (const char* pszOutput : {"", "out.txt"}) {
        SCOPED_TRACE(pszOutput);
        pid_t nChild = fork();
        ASSERT_GE(nChild, 0);
        if (nChild == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{200000, 200000};
            setrlimit(RLIMIT_FSIZE, &limit);
            int nDone = CompressFiles(true, "big.z", pszOutput);
            bool bExpected = m_vecMessages == std::vector<std::string>{"cant write output file"};
            _exit(nDone == 0 && bExpected ? 0 : 1);
        }
        int nStatus = 0;
        ASSERT_EQ(waitpid(nChild, &nStatus, 0), nChild);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
        EXPECT_TRUE(ReadBytes("big.z") == compressed);
        EXPECT_TRUE(Temporaries().empty());
        EXPECT_FALSE(std::filesystem::exists("out.txt"));
    }
}

// No file can be made beside a /proc entry, not even by root (comm, as its owner may write it).
TEST_F(CLzwFilesTest, NoTemporaryBesideTheInput)
{
    EXPECT_FALSE(CompressOneFile(false, "/proc/self/comm", ""));
    EXPECT_EQ(m_vecMessages, std::vector<std::string>{"cant create temporary file"});
}

// Inputs that cannot be opened or read: nothing is left where the output would have gone.
TEST_F(CLzwFilesTest, InputThatCannotBeOpenedOrRead)
{
    const struct {
        const char* pszInput;
        const char* pszOutput;
        const char* pszMessage;
    } cases[] = {
        {"missing.txt", "", "cant open input file"},
        {"missing.txt", "out.Z", "cant open input file"},
        // /proc/self/mem opens as a regular file but fails to read at its start.
        {"/proc/self/mem", "out.Z", "cant read input file"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.pszInput << " -> " << test.pszOutput);
        m_vecMessages.clear();
        EXPECT_FALSE(CompressOneFile(false, test.pszInput, test.pszOutput));
        EXPECT_EQ(m_vecMessages, std::vector<std::string>{test.pszMessage});
        EXPECT_TRUE(Temporaries().empty());
        EXPECT_FALSE(std::filesystem::exists("out.Z"));
    }
}

// A read-only file cannot make way for its replacement, as on DOS; nothing else changes.
TEST_F(CLzwFilesTest, ReadOnlyFileIsNotReplaced)
{
    const CBytes original = CBytes(5000, 'r');
    WriteBytes("ro.txt", original);
    chmod("ro.txt", 0444);
    EXPECT_EQ(CompressFiles(false, "ro.txt", ""), 0);
    EXPECT_EQ(CompressFiles(false, "ro.txt", "ro.txt"), 0);
    EXPECT_EQ(m_vecMessages, std::vector<std::string>(2, "cant replace input file"));
    EXPECT_TRUE(ReadBytes("ro.txt") == original);
    EXPECT_EQ(PermissionBits("ro.txt"), 0444u);
    EXPECT_TRUE(Temporaries().empty());
    // Into another file it is only read.
    EXPECT_EQ(CompressFiles(false, "ro.txt", "ro.Z"), 1);
    EXPECT_TRUE(ReadBytes("ro.txt") == original);
}

// An output named as a second link to the input gets the result under that name; the input's
// name keeps the original.
TEST_F(CLzwFilesTest, OutputThatIsAHardLinkToTheInput)
{
    const CBytes original = TextBytes(20000, 9);
    WriteBytes("a.txt", original);
    ASSERT_EQ(link("a.txt", "b.txt"), 0);
    EXPECT_EQ(CompressFiles(false, "a.txt", "b.txt"), 1);
    EXPECT_TRUE(ReadBytes("a.txt") == original);
    EXPECT_EQ(ReadBytes("b.txt")[0], 0x1F);
    EXPECT_TRUE(m_vecMessages.empty());
    EXPECT_TRUE(Temporaries().empty());
}

// Root rewriting another user's file in place leaves it that user's.
TEST_F(CLzwFilesTest, InPlaceKeepsOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";
    WriteBytes("owned.txt", TextBytes(20000, 10));
    ASSERT_EQ(chown("owned.txt", 4321, 4321), 0);
    ASSERT_EQ(CompressFiles(false, "owned.txt", ""), 1);
    struct stat status {};
    ASSERT_EQ(stat("owned.txt", &status), 0);
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 4321u);
}

TEST_F(CLzwFilesTest, UnwritableDirectoryGivesNoTemporary)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    std::filesystem::create_directory("ro");
    WriteBytes("ro/a.txt", CBytes(5000, 'q'));
    chmod("ro", 0555);
    EXPECT_EQ(CompressFiles(false, "ro/a.txt", ""), 0);
    EXPECT_EQ(m_vecMessages, std::vector<std::string>{"cant create temporary file"});
    chmod("ro", 0755);
    EXPECT_TRUE(ReadBytes("ro/a.txt") == CBytes(5000, 'q'));
}

TEST_F(CLzwFilesTest, PeerFilesBothWays)
{
    const CBytes original = TextBytes(250000, 7);
    WriteBytes("ours.txt", original);
    WriteBytes("peer.txt", original);
    ASSERT_EQ(CompressFiles(false, "ours.txt", ""), 1);
    ASSERT_EQ(RunPeer("compress -b 16 -c < peer.txt > peer.Z"), 0);
    EXPECT_TRUE(ReadBytes("ours.txt") == ReadBytes("peer.Z"));
    EXPECT_EQ(RunPeer("compress -d -c < ours.txt > ours.back && cmp -s ours.back peer.txt"), 0);
    EXPECT_EQ(RunPeer("gzip -d -c < ours.txt > ours.gz.back && cmp -s ours.gz.back peer.txt"), 0);
    ASSERT_EQ(RunPeer("compress -b 12 -c < peer.txt > peer12.Z"), 0);
    EXPECT_EQ(CompressFiles(true, "peer.Z peer12.Z", ""), 2);
    EXPECT_TRUE(ReadBytes("peer.Z") == original);
    EXPECT_TRUE(ReadBytes("peer12.Z") == original);
}

} // namespace
