// Archive writing: member order and names, patterns, Create and Append, the end marker only after
// a complete walk, linked directories, and the peers reading what an append made.
#include "ostrel/cpio/cpio_format.h"
#include "ostrel/tar/tar_format.h"
#include "platform/dos_files.h"
#include "tests/ostrel/walk_fixture.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ostrel_test::CMessageRecorder;
using ostrel_test::CWalkTest;

namespace {

// Builds small source trees, archives them with WriteArchive and checks what came out, for
// instance through a listing, the raw bytes or the installed tar and cpio programs. WriteFrom
// changes into the source directory for the length of the write, so member names are relative to
// it, while the archive lies outside that directory and stays out of the walk. A completed walk
// returns 1 and a failed one 0. An append needs the archive an earlier write left, so the order of
// the calls within a test matters.
class CWrite : public CWalkTest {};

TEST_F(CWrite, FilesFirstThenEachSubdirectory)
{
    // The names are given out of order, one in capitals and one with a leading dot, so that
    // sorting, lower-casing and the skipping of hidden files each show in the result.
    MakeTree({{"src/b.txt", "b"}, {"src/a.txt", "a"}, {"src/sub/", ""}, {"src/sub/c.txt", "c"},
              {"src/README.TXT", "r"}, {"src/.hidden", "h"}, {"src/empty/", ""}});
    ASSERT_EQ(WriteFrom("src", "a.cpio", FMT_CPIO), 1);
    std::vector<std::string> vecLines = ListLines("a.cpio", FMT_CPIO);
    // The iterators below step three entries past begin(), which is only valid when the listing
    // has at least three lines; a shorter one must stop the test here.
    ASSERT_GE(vecLines.size(), 3u);
    // The files come first in the input list's order, named in lower case.
    std::vector<std::string> vecFiles(vecLines.begin(), vecLines.begin() + 3);
    EXPECT_LT(std::find(vecFiles.begin(), vecFiles.end(), "a.txt"), std::find(vecFiles.begin(), vecFiles.end(), "b.txt"));
    std::sort(vecFiles.begin(), vecFiles.end());
    // Sorting first makes this a check of the set alone. The hidden file is absent, and README.TXT
    // has become readme.txt.
    EXPECT_EQ(vecFiles, (std::vector<std::string>{"a.txt", "b.txt", "readme.txt"}));
    // Subdirectories come in the order the directory search gives them.
    std::vector<std::string> vecRest(vecLines.begin() + 3, vecLines.end());
    std::sort(vecRest.begin(), vecRest.end());
    EXPECT_EQ(vecRest, (std::vector<std::string>{"empty", "sub", "sub/c.txt"}));
    // The sorted comparison above hides the order, so the unsorted lines are searched again: a
    // directory's own entry must come directly before what it contains.
    auto itSub = std::find(vecLines.begin(), vecLines.end(), "sub");
    ASSERT_NE(itSub + 1, vecLines.end());
    EXPECT_EQ(*(itSub + 1), "sub/c.txt");
}

TEST_F(CWrite, PatternsInTheirOrderAndNoDescent)
{
    MakeTree({{"src/z.c", ""}, {"src/a.h", ""}, {"src/b.c", ""}, {"src/n.txt", ""}, {"src/sub/", ""}, {"src/sub/s.c", ""}});
    // The pattern argument holds several patterns separated by spaces, and the last argument turns
    // off the descent, which keeps sub/s.c out even though it fits *.c.
    ASSERT_EQ(WriteFrom("src", "a.tar", FMT_USTAR, false, "*.c *.h", false), 1);
    // The order of the patterns outranks the names: a.h would sort first but comes last, because
    // *.h is the second pattern. Within *.c the names are sorted, b.c before z.c although z.c was
    // made first.
    EXPECT_EQ(ListLines("a.tar", FMT_USTAR), (std::vector<std::string>{"b.c", "z.c", "a.h"}));
    // A pattern without matches is still a complete walk, so the call returns 1 and the end marker
    // is written: two tar blocks of 512 zero bytes.
    ASSERT_EQ(WriteFrom("src", "none.tar", FMT_USTAR, false, "*.none", false), 1);
    EXPECT_EQ(m_dir.ReadFile("none.tar"), std::string(1024, '\0')) << "nothing matched: just the end";
}

TEST_F(CWrite, ExactArchiveSizes)
{
    MakeTree({{"src/a", ""}});
    ASSERT_EQ(WriteFrom("src", "a.cpio", FMT_CPIO), 1);
    // An odc cpio header is 76 bytes and is followed by the name with its NUL, without padding.
    // The empty file takes 76 + 2, the trailer 76 + 11, which makes 165.
    EXPECT_EQ(m_dir.ReadFile("a.cpio").size(), 165u);
    // One byte more than a block is the smallest size that shows the padding: 513 bytes of data
    // must take up two blocks, 1024 bytes.
    MakeTree({{"t/f", std::string(513, 'x')}});
    ASSERT_EQ(WriteFrom("t", "f.tar", FMT_TAR), 1);
    std::string strTar = m_dir.ReadFile("f.tar");
    // Header block, two data blocks and two end blocks: 512 + 1024 + 1024 = 2560. The end blocks
    // therefore start at 512 + 1024 = 1536.
    ASSERT_EQ(strTar.size(), 512u + 1024 + 1024);
    EXPECT_EQ(strTar.substr(1536), std::string(1024, '\0'));
}

// What Create would replace: a member at the start, read in the open archive's format (a cpio
// archive of one small file is shorter than a block and still holds it).
TEST_F(CWrite, HoldsMembersOnlyWhenAMemberStartsTheArchive)
{
    MakeTree({{"src/a", "x"}, {"none/", ""}});
    ASSERT_EQ(WriteFrom("src", "one.cpio", FMT_CPIO), 1);
    ASSERT_EQ(WriteFrom("src", "one.tar", FMT_USTAR), 1);
    // Archiving an empty directory gives an archive that holds nothing but its end marker. It has
    // bytes in it, yet it must not count as holding members.
    ASSERT_EQ(WriteFrom("none", "end.cpio", FMT_CPIO), 1);
    ASSERT_EQ(WriteFrom("none", "end.tar", FMT_TAR), 1);
    m_dir.WriteFile("empty.tar", "");
    // Besides the plain cases, the table covers an empty file, a missing file, a ustar archive
    // read as the older tar format, which still finds its member, and a format number that is not
    // known, which gives false even for an archive with a member.
    const struct {
        const char* pszArchive;
        int nFormat;
        bool bHolds;
    } cases[] = {
        {"one.cpio", FMT_CPIO, true}, {"one.tar", FMT_USTAR, true},    {"end.cpio", FMT_CPIO, false},
        {"end.tar", FMT_TAR, false},  {"empty.tar", FMT_USTAR, false}, {"missing.tar", FMT_USTAR, false},
        {"one.tar", FMT_TAR, true},   {"one.cpio", 7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveHoldsMembers(m_dir.Join(c.pszArchive), c.nFormat), c.bHolds) << c.pszArchive << " " << c.nFormat;
    // This confirms that the fixture really is the short case: 76 + 2 + 1 for the member and 76 +
    // 11 for the trailer are 166 bytes, so a reader that insisted on a full block would miss the
    // member.
    EXPECT_LT(m_dir.ReadFile("one.cpio").size(), 512u);
}

// The list takes the lines of what a write put in the archive without reading it again, so
// they must be the very lines a listing of the archive gives.
TEST_F(CWrite, WrittenMembersAreWhatTheListingReadsBack)
{
    // The 700 bytes above the buffer size force the copy to go through more than one buffer.
    std::string strBig(CArchiveWriter::BUFFER_SIZE + 700, 'q');
    // Marker letters at a step of 4099 make misplaced pieces visible, which a run of equal bytes
    // would not. Since 4099 % 26 is 17, the letters change from one mark to the next: 'a' at 0,
    // 'r' at 4099, 'i' at 8198.
    for (std::size_t i = 0; i < strBig.size(); i += 4099)
        strBig[i] = static_cast<char>('a' + i % 26);
    // The directory path alone is 60 + 1 + 60 = 121 characters, more than the 100 of a tar name
    // field, so ustar has to use its prefix field as well. Plain FMT_TAR stays out of the loop
    // below because it refuses such names.
    std::string strDeep = "src/" + std::string(60, 'd') + "/" + std::string(60, 'e') + "/";
    MakeTree({{"src/a_big.dat", strBig}, {"src/ro.txt", "r"}, {"src/sub/x.txt", "x"}, {"src/sub/y.c", "y"},
              {strDeep, ""}, {strDeep + "deep.txt", "deep"}});
    chmod(m_dir.Join("src/ro.txt").c_str(), 0444);
    for (ArchiveFormat eFormat : {FMT_CPIO, FMT_USTAR}) {
        // One object serves both writes of a round, so it gathers the members of the Create and of
        // the Append. It is made anew for each format.
        CWrittenMembers written;
        {
            CScopedChdir into(m_dir.Join("src"));
            // WriteArchive is called directly here because WriteFrom has no way to hand over the
            // record of written members.
            ASSERT_EQ(WriteArchive(m_dir.Join("a.arc"), eFormat, false, "*.*", true, nullptr, &written), 1);
            ASSERT_EQ(WriteArchive(m_dir.Join("a.arc"), eFormat, true, "sub/*.txt", false, nullptr, &written), 1);
        }
        std::vector<std::string> vecWritten;
        for (CArchiveMember member : written.vecNew)
            vecWritten.push_back(FormatListLine(member.strName, member.status, true));
        std::vector<std::string> vecListed = ListLines("a.arc", eFormat, true);
        // The count is the number of members the append found: a_big.dat, ro.txt, sub, sub/x.txt,
        // sub/y.c, the two deep directories and deep.txt are 8. The appended sub/x.txt is a second
        // member of the same name and makes 9.
        EXPECT_EQ(written.nBefore, 8) << ArchiveFormatName(eFormat);
        EXPECT_EQ(vecWritten, vecListed) << ArchiveFormatName(eFormat);
        ASSERT_EQ(vecListed.size(), 9u);
        EXPECT_NE(vecListed.back().find("  sub/x.txt"), std::string::npos) << "a pattern's directory part stays";
        std::string strArchive = m_dir.ReadFile("a.arc");
        // The data of the first member follows its header. In cpio that is 76 bytes plus the name,
        // where sizeof counts the NUL: 76 + 10 = 86. In tar it is one block. This relies on
        // a_big.dat sorting before ro.txt.
        std::size_t nDataAt = eFormat == FMT_CPIO ? 76 + sizeof "a_big.dat" : 512;
        EXPECT_EQ(strArchive.substr(nDataAt, strBig.size()), strBig) << "a file larger than the buffer";
    }
}

// Each member's header carries the status of its own file: mode, links, size and time, and in cpio
// the device and inode.
TEST_F(CWrite, HeadersCarryEachFilesOwnStatus)
{
    MakeTree({{"src/a.txt", "aaaa"}, {"src/b.txt", "bb"}, {"src/sub/c.txt", "c"}});
    chmod(m_dir.Join("src/a.txt").c_str(), 0640);
    // A hard link gives one file two names in different directories, so both members must report
    // the same inode and a link count of 2, while the other files have 1.
    ASSERT_EQ(link(m_dir.Join("src/b.txt").c_str(), m_dir.Join("src/sub/b2.txt").c_str()), 0);
    // Three different times are used, so that a status carried over from the previous member would
    // be noticed. Setting the time of b.txt also sets that of sub/b2.txt, which is the same inode.
    const std::pair<const char*, std::int64_t> times[] = {{"src/a.txt", 825984000}, {"src/b.txt", 820452600},
                                                          {"src/sub/c.txt", 946684800}};
    for (const auto& [pszPath, tWhen] : times) {
        // Whole seconds are set because the headers carry no fractions.
        struct timespec at[2] = {{static_cast<time_t>(tWhen), 0}, {static_cast<time_t>(tWhen), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, m_dir.Join(pszPath).c_str(), at, 0), 0);
    }
    for (ArchiveFormat eFormat : {FMT_CPIO, FMT_USTAR}) {
        ASSERT_EQ(WriteFrom("src", "s.arc", eFormat), 1);
        CArchiveStream stream(m_dir.Join("s.arc"), "rb", 512);
        const CFormatOps* pOps = FindFormatOps(eFormat);
        CArchiveMember member;
        int nFiles = 0;
        while (pOps->ReadMember(stream.Get(), member) == READ_MEMBER) {
            // ReadMember leaves the stream at the member's data, so the data must be skipped
            // before the next header can be read. That holds for directories too, which is why the
            // kind is tested only afterwards.
            ASSERT_TRUE(pOps->SkipData(stream.Get(), member));
            if (member.eKind != MEMBER_FILE)
                continue;
            nFiles++;
            CMemberStatus expected;
            // The stored name doubles as the path on disk. This works only because the fixture's
            // names are already in lower case, as the writer lowers them.
            ASSERT_TRUE(ReadMemberStatus(m_dir.Join("src/" + member.strName), expected)) << member.strName;
            EXPECT_EQ(member.status.nSize, expected.nSize) << member.strName;
            EXPECT_EQ(member.status.tModified, expected.tModified) << member.strName;
            // Only the permission bits are compared, since the file type bits need not be in the
            // header.
            EXPECT_EQ(member.status.nMode & 07777, expected.nMode & 07777) << member.strName;
            if (eFormat == FMT_CPIO) {
                // Only the low 16 bits of the inode and device are stored, so larger numbers wrap:
                // inode 70000 reads back as 4464.
                EXPECT_EQ(member.status.nInode, expected.nInode & 0xffff) << member.strName;
                EXPECT_EQ(member.status.nDevice, expected.nDevice & 0xffff) << member.strName;
                EXPECT_EQ(member.status.nLinks, expected.nLinks) << member.strName;
            }
        }
        // The files are a.txt, b.txt, sub/c.txt and sub/b2.txt. Without this count a loop that
        // ended early would pass unnoticed.
        EXPECT_EQ(nFiles, 4) << ArchiveFormatName(eFormat);
    }
}

TEST_F(CWrite, AppendWritesOverTheEndMarker)
{
    MakeTree({{"one/a.txt", "a"}, {"one/b.txt", "b"}, {"two/c.txt", "c"}});
    for (ArchiveFormat eFormat : {FMT_CPIO, FMT_USTAR, FMT_TAR}) {
        ASSERT_EQ(WriteFrom("one", "x.a", eFormat), 1);
        ASSERT_EQ(WriteFrom("two", "x.a", eFormat, true), 1);
        EXPECT_EQ(ListLines("x.a", eFormat), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
        std::string strBytes = m_dir.ReadFile("x.a");
        if (eFormat == FMT_CPIO) {
            // find gives the first occurrence, so a trailer left between the old and new members
            // would fail here. The name and its NUL take the last 11 bytes.
            EXPECT_EQ(strBytes.find("TRAILER!!!"), strBytes.size() - 11) << "one trailer, at the end";
        } else {
            // Three one-byte files take a header and a data block each, six blocks, and a single
            // pair of end blocks follows.
            EXPECT_EQ(strBytes.size(), 512u * 6 + 1024);
        }
    }
}

TEST_F(CWrite, AppendPeersRead)
{
    if (std::system("command -v tar > /dev/null 2>&1 && command -v cpio > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "peers not installed";
    MakeTree({{"one/a.txt", "a"}, {"two/c.txt", "c"}});
    ASSERT_EQ(WriteFrom("one", "x.tar", FMT_USTAR), 1);
    ASSERT_EQ(WriteFrom("two", "x.tar", FMT_USTAR, true), 1);
    ASSERT_EQ(WriteFrom("one", "x.cpio", FMT_CPIO), 1);
    ASSERT_EQ(WriteFrom("two", "x.cpio", FMT_CPIO, true), 1);
    // Readers stop at the first end marker, so a marker left over from the first write would hide
    // c.txt from the peer's listing. The exit status of 0 also shows that the archive was
    // accepted.
    ASSERT_EQ(std::system(("tar -tf '" + m_dir.Join("x.tar") + "' > '" + m_dir.Join("tar.list") + "'").c_str()), 0);
    EXPECT_EQ(m_dir.ReadFile("tar.list"), "a.txt\nc.txt\n");
    ASSERT_EQ(std::system(("cpio -it --quiet -H odc < '" + m_dir.Join("x.cpio") + "' > '" + m_dir.Join("cpio.list") + "'").c_str()), 0);
    EXPECT_EQ(m_dir.ReadFile("cpio.list"), "a.txt\nc.txt\n");
}

TEST_F(CWrite, AbandonedWriteHasNoEndMarker)
{
    // The long name with its directory is 4 + 120 + 4 = 128 characters. It lies in a subdirectory
    // so that the failure comes after the top files and the entry for sub have been written.
    MakeTree({{"src/a.txt", "a"}, {"src/sub/", ""}, {"src/sub/" + std::string(120, 'l') + ".txt", "l"}, {"src/z.txt", "z"}});
    CMessageRecorder recorder;
    EXPECT_EQ(WriteFrom("src", "x.tar", FMT_TAR), 0);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"tar: filename > 100 characters."});
    std::string strBytes = m_dir.ReadFile("x.tar");
    EXPECT_EQ(ListLines("x.tar", FMT_TAR), (std::vector<std::string>{"a.txt", "z.txt", "sub/"}));
    // a.txt and z.txt take two blocks each and the entry for sub takes one, which makes five.
    EXPECT_EQ(strBytes.size(), 512u * 5) << "members so far, no end blocks";
}

TEST_F(CWrite, CreateReplacesAndFailsCleanly)
{
    MakeTree({{"src/a.txt", "a"}});
    // The old file is far longer than the new archive and is no archive at all, so Create must not
    // depend on what it finds there.
    m_dir.WriteFile("x.cpio", std::string(5000, 'q'));
    ASSERT_EQ(WriteFrom("src", "x.cpio", FMT_CPIO), 1);
    EXPECT_EQ(ListLines("x.cpio", FMT_CPIO), std::vector<std::string>{"a.txt"});
    const struct {
        std::string strArchive;
        bool bAppend;
        int nFormat;
        std::string strMessage;
    } cases[] = {
        {"nodir/x.tar", false, FMT_TAR, "cant create " + m_dir.Join("nodir/x.tar")},
        {"missing.tar", true, FMT_TAR, "cant open " + m_dir.Join("missing.tar")},
        {"x.cpio", false, 9, "Unknown archive type"},
    };
    for (const auto& c : cases) {
        // A recorder for each case keeps the messages apart, so exactly one message per failure
        // can be demanded.
        CMessageRecorder recorder;
        CScopedChdir into(m_dir.Join("src"));
        // The direct call lets the table pass a number that is no ArchiveFormat, which WriteFrom's
        // parameter type would not accept.
        EXPECT_EQ(WriteArchive(m_dir.Join(c.strArchive), c.nFormat, c.bAppend, "*.*", true, nullptr), 0);
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>{c.strMessage});
    }
}

// Create leaves nothing of what the file held, and an archive that was already empty is stamped
// as a truncation would stamp it even when the walk is abandoned before writing anything.
TEST_F(CWrite, CreateEmptiesAndStampsTheArchive)
{
    MakeTree({{"src/a.txt", "a"}, {"long/" + std::string(120, 'l') + ".txt", "l"}});
    m_dir.WriteFile("x.cpio", std::string(5000, 'q'));
    ASSERT_EQ(WriteFrom("src", "x.cpio", FMT_CPIO), 1);
    EXPECT_EQ(m_dir.ReadFile("x.cpio").size(), 76u + 6 + 1 + 76 + 11) << "no byte of the old contents is left";

    m_dir.WriteFile("x.tar", "");
    struct timespec old[2] = {{946684800, 0}, {946684800, 0}}; // 1 January 2000
    ASSERT_EQ(utimensat(AT_FDCWD, m_dir.Join("x.tar").c_str(), old, 0), 0);
    // The time is taken before the write, so a fresh stamp cannot be older, while the one set
    // above lies far behind it.
    time_t tBefore = time(nullptr);
    CMessageRecorder recorder;
    // The only file has a name of 124 characters, which the tar format refuses, so the walk fails
    // before a header goes out.
    EXPECT_EQ(WriteFrom("long", "x.tar", FMT_TAR), 0);
    struct stat info {};
    ASSERT_EQ(stat(m_dir.Join("x.tar").c_str(), &info), 0);
    // The size is 0 before and after, so only the times can show that Create touched the file.
    EXPECT_EQ(info.st_size, 0);
    EXPECT_GE(info.st_mtime, tBefore);
    EXPECT_GE(info.st_ctime, tBefore);
}

// A large file tells its bytes done while it is copied, each time the archive buffer is written
// out midway; a small one tells nothing beyond its name.
TEST_F(CWrite, LargeFileTellsItsBytesDone)
{
    constexpr std::uint64_t SIZE = 1 << 20;
    MakeTree({{"src/big.bin", std::string(SIZE, 'b')}, {"src/small.txt", "s"}});
    for (ArchiveFormat eFormat : {FMT_CPIO, FMT_USTAR}) {
        std::vector<std::string> vecMembers;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> vecBytes;
        CScopedChdir into(m_dir.Join("src"));
        ASSERT_EQ(WriteArchive(
                      m_dir.Join("x.arc"), eFormat, false, "*.*", false,
                      [&](const std::string& strMember) { vecMembers.push_back(strMember); }, nullptr,
                      [&](std::uint64_t nDone, std::uint64_t nSize) { vecBytes.emplace_back(nDone, nSize); }),
                  1);
        EXPECT_EQ(vecMembers, (std::vector<std::string>{"big.bin", "small.txt"}));
        // At least two reports are needed for the comparison of neighbours below to test
        // something.
        ASSERT_GE(vecBytes.size(), 2u) << eFormat;
        for (std::size_t i = 0; i < vecBytes.size(); i++) {
            EXPECT_EQ(vecBytes[i].second, SIZE);
            // The counts rise strictly and stay below the full size, so the end of a file is not
            // reported. As each report must name the size of big.bin, one made for small.txt would
            // fail too.
            EXPECT_LT(vecBytes[i].first, SIZE);
            if (i > 0) {
                EXPECT_GT(vecBytes[i].first, vecBytes[i - 1].first);
            }
        }
    }
}

TEST_F(CWrite, LinkedDirectoriesAreNotEntered)
{
    MakeTree({{"src/sub/", ""}, {"src/sub/f.txt", "f"}});
    // The link leads from sub back to src. A walk that followed it would go round through
    // sub/loop/sub/loop without end.
    ASSERT_EQ(symlink("..", m_dir.Join("src/sub/loop").c_str()), 0);
    std::vector<std::string> vecProgress;
    {
        CScopedChdir into(m_dir.Join("src"));
        ASSERT_EQ(WriteArchive(m_dir.Join("x.tar"), FMT_USTAR, false, "*.*", true,
                               [&](const std::string& strMember) { vecProgress.push_back(strMember); }),
                  1);
        // This is checked inside the scope, because CScopedChdir changes the directory back on
        // leaving it and would hide a walk that ended in sub.
        EXPECT_EQ(platform::GetCurrentDir(), m_dir.Join("src")) << "the walk comes back";
    }
    // The link is neither entered nor stored as a member of its own.
    EXPECT_EQ(ListLines("x.tar", FMT_USTAR), (std::vector<std::string>{"sub/", "sub/f.txt"}));
    EXPECT_EQ(vecProgress, std::vector<std::string>{"sub/f.txt"}) << "progress shows files only";
}

} // namespace
