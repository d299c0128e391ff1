// Extraction: 8.3 name conversion and its confinement to the target, directory making, and the
// member walk with its choices, options, questions and failures, over archives our writer made.
#include "ostrel/cpio/cpio_format.h"
#include "ostrel/extract/extract.h"
#include "ostrel/extract/target_tree.h"
#include "ostrel/tar/tar_format.h"
#include "tests/ostrel/walk_fixture.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using ostrel_test::CMessageRecorder;
using ostrel_test::CWalkTest;

namespace {

// Tries the name conversion on tables of names, the directory cache of CTargetTree on a real tree,
// and then the walk through an archive. The walk tests build an archive with WriteFrom from a
// source tree, or byte by byte with HandMade and HandMadeCpio where names or types must be
// unusual. CExtract::Extract runs ExtractMembers inside the directory "out", and a test then
// compares the number of files, the files on disk and the recorded messages. "out" outlives an
// extraction, so tests that run several remove it in between or count on what is left.
TEST(ConvertName, EightDotThreeRelative)
{
    // The stem runs to the first dot and is cut to 8, the extension starts after the last dot and
    // is cut to 3, so "archive.tar.gz" gives "archive.gz". By the same rule ".." becomes ".". One
    // leading slash or "./" is then gone: "../../etc/passwd" turns into "././etc/passwd" and ends
    // as "./etc/passwd".
    const std::pair<std::string, std::string> cases[] = {
        {"./src/main.c", "src/main.c"},
        {"archive.tar.gz", "archive.gz"},
        {"verylongfilename.text", "verylong.tex"},
        {"my file.c", "myfile.c"},
        {"/usr/include/sys/types.h", "usr/include/sys/types.h"},
        {"a/../../b", "a/././b"},
        {".profile", ".pro"},
        {"docs/", "docs/"},
        {"./", ""},
        {".", ""},
        {"../../etc/passwd", "./etc/passwd"},
        {"..", ""},
        {"a//b", "a/b"},
        {"x/..../y", "x/./y"},
        {"Upper/Case.TXT", "Upper/Case.TXT"},
        {"a/ /b", "a//b"}, // a component of blanks only is left empty between its slashes
        {" /b", "b"},
        {"a/ /", "a//"},
    };
    for (const auto& [name, expected] : cases) {
        std::string strName = name;
        ConvertName(strName);
        EXPECT_EQ(strName, expected) << name;
    }
}

TEST(ConvertName, NoComponentLeavesTheTarget)
{
    // Several of these become dots only once their blanks are dropped: ". ." turns into "..",
    // which must still shorten to ".". A check for ".." made before the blanks go would let them
    // through.
    const char* const hostile[] = {"../x", "a/../../../x", "/../x", "..a/..b/../c", ". ./x", ".. /x", "../",
                                   "a/.. ./b"};
    for (const char* pszName : hostile) {
        std::string strName = pszName;
        ConvertName(strName);
        EXPECT_NE(strName.substr(0, 1), "/") << pszName;
        std::size_t nStart = 0;
        // The bound includes the size, so an empty last component is looked at too. For "a/b" the
        // parts start at 0 and 2, then nStart is 4 and the loop ends.
        while (nStart <= strName.size()) {
            // find returns npos for the last component, and min turns that into the end of the
            // string.
            std::size_t nEnd = std::min(strName.find('/', nStart), strName.size());
            EXPECT_NE(strName.substr(nStart, nEnd - nStart), "..") << pszName << " -> " << strName;
            nStart = nEnd + 1;
        }
    }
}

TEST(ShortenComponent, Table)
{
    // All blanks go, tabs included, before the lengths are counted, so "a b\tc.txt" is "abc.txt".
    // A dot with nothing after it stays, as in "x.".
    const std::pair<std::string, std::string> cases[] = {
        {"readme", "readme"}, {"abcdefghijk", "abcdefgh"}, {"a.b.c.d", "a.d"}, {"x.", "x."},
        {"..", "."},          {".", "."},                  {"a b\tc.txt", "abc.txt"}, {"", ""},
    };
    for (const auto& [component, expected] : cases) {
        std::string strComponent = component;
        ShortenComponent(strComponent);
        EXPECT_EQ(strComponent, expected) << component;
    }
}

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& strText)
{
    for (std::size_t i = 0; i < strText.size();) {
        unsigned char c = static_cast<unsigned char>(strText[i]);
        // The lead byte tells the length: the first byte of the euro sign is 0xe2, which gives 3.
        // A byte that can only continue a character gives 0, so text that starts in the middle of
        // one is rejected.
        std::size_t nLength = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
        // A character cut off at the end is caught here, before the loop below could read past the
        // string: two of the euro sign's three bytes leave i + 3 beyond the size.
        if (nLength == 0 || i + nLength > strText.size())
            return false;
        for (std::size_t j = 1; j < nLength; j++)
            if ((static_cast<unsigned char>(strText[i + j]) & 0xc0) != 0x80)
                return false;
        i += nLength;
    }
    return true;
}

TEST(ShortenComponent, NeverCutsInsideAUtf8Character)
{
    // The limits of 8 and 3 count characters, not bytes. The first stem keeps eight characters
    // that take 24 bytes, and an extension of "ab" and two euro signs keeps one of them whole.
    const std::pair<std::string, std::string> cases[] = {
        {"日本語のファイル名です.txt", "日本語のファイル.txt"},
        {"données_été.tar.€ab", "données_.€ab"},
        {"ab€.ab€€", "ab€.ab€"},
        {"straße-und-mehr", "straße-u"},
        {"é é é é é é é é é", "éééééééé"},
    };
    for (const auto& [component, expected] : cases) {
        std::string strComponent = component;
        ShortenComponent(strComponent);
        EXPECT_EQ(strComponent, expected) << component;
        EXPECT_TRUE(IsValidUtf8(strComponent)) << component;
    }
    // The whole path goes through the same cut, component by component: "ordner-m" is 8 characters
    // in 8 bytes, while the eight kept from the second stem take 12.
    std::string strName = "ordner-mit-ümlauten/ünïcödé-name.ñame";
    ConvertName(strName);
    EXPECT_EQ(strName, "ordner-m/ünïcödé-.ñam");
}

// Adds nothing to CWalkTest; it gives the directory tests a suite name of their own.
class CTargetTreeTest : public CWalkTest {};

// The directory kept from the last member is taken again only for the same components, however
// the path spells them; a name that merely starts like it is another directory.
TEST_F(CTargetTreeTest, LastDirectoryOnlyForTheSameComponents)
{
    // "a/bc" and "ab" begin with the same letters as "a/b" and "a", so a comparison of bare text
    // instead of components would take the wrong directory.
    MakeTree({{"a/b/", ""}, {"a/bc/", ""}, {"ab/", ""}});
    // A descriptor and a path cannot be compared directly, so both are turned into the inode of
    // the directory they lead to.
    const auto inode = [](int nFd) {
        struct stat info {};
        return nFd >= 0 && fstat(nFd, &info) == 0 ? info.st_ino : 0;
    };
    const auto inodeOf = [](const std::string& strPath) {
        struct stat info {};
        return stat(strPath.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    // The order matters, since each case starts with the directory kept from the one before.
    // "a/b/c" is not in the tree made above, so asking for the parent of "a/b/c/d" has to create
    // it; the next case steps back up to "a/b", and the last goes down again.
    const struct {
        const char* pszPath;
        const char* pszParent;
    } cases[] = {
        {"a/b/x", "a/b"},  {"a/bc/x", "a/bc"}, {"a/b/./y", "a/b"}, {"./a//b/z", "a/b"}, {"a/b", "a"},
        {"ab/x", "ab"},    {"a/x", "a"},       {"x", "."},         {"a/b/c/d", "a/b/c"}, {"a/b/c", "a/b"},
        {"a/b/c/e", "a/b/c"},
    };
    // One tree serves all the cases; a new one for each would have no last directory to take
    // wrongly.
    CTargetTree tree;
    for (const auto& c : cases) {
        std::string strLeaf;
        int nFd = tree.OpenParent(c.pszPath, strLeaf);
        ASSERT_GE(nFd, 0) << c.pszPath;
        EXPECT_EQ(inode(nFd), inodeOf(c.pszParent)) << c.pszPath;
    }
}

// Holds what the walk tests share: running an extraction inside "out", making numbered files, and
// looking for a result. It keeps the member number the last walk stopped at.
class CExtract : public CWalkTest {
protected:
    // Extracts the given members (all when empty) of archive into the directory "out".
    int Extract(const std::string& strArchive, ArchiveFormat eFormat, std::vector<int> vecIndices = {},
                const CExtractOptions& options = {}, const CExtractHooks& hooks = {})
    {
        // An empty list stands for all members, which are counted by listing the archive first.
        // Tests on cut archives pass their indices, and so skip this listing.
        if (vecIndices.empty())
            for (int i = 0; i < static_cast<int>(ListLines(strArchive, eFormat).size()); i++)
                vecIndices.push_back(i);
        std::filesystem::create_directories(m_dir.Join("out"));
        // The members are written relative to the current directory, so the walk runs from inside
        // "out". The archive is opened after the change, by its path from m_dir.
        CScopedChdir into(m_dir.Join("out"));
        const CFormatOps* pOps = FindFormatOps(eFormat);
        CArchiveStream stream(m_dir.Join(strArchive), "rb", pOps->nStreamBuffer);
        // Tests read this after the walk, where it is one past the last member dealt with, so a
        // value from an earlier extraction must not remain.
        m_nNextMember = 0;
        return ExtractMembers(stream.Get(), eFormat, vecIndices, options, hooks, m_nNextMember);
    }

    void MakeNumberedTree(int nFiles)
    {
        // The callers count on member i being the file numbered i, and its content repeats the
        // number, so a mix-up of members shows in the data.
        for (int i = 0; i < nFiles; i++)
            m_dir.WriteFile("src/f" + std::to_string(i) + ".txt", "data " + std::to_string(i));
    }

    // access follows links, so a link that leads nowhere counts as missing.
    bool Exists(const std::string& strName) { return access(m_dir.Join("out/" + strName).c_str(), F_OK) == 0; }

    int m_nNextMember = 0;
};

TEST_F(CExtract, RoundTripEveryFormat)
{
    // The 1500 bytes are no multiple of 512, so in the tar formats they take three blocks, the
    // last one padded; the empty file has a header and no data at all.
    MakeTree({{"src/a.txt", "alpha"}, {"src/sub/", ""}, {"src/sub/deep/", ""}, {"src/sub/deep/LongFileName.text", std::string(1500, 'z')},
              {"src/sub/empty.dat", ""}});
    for (ArchiveFormat eFormat : {FMT_CPIO, FMT_USTAR, FMT_TAR}) {
        std::filesystem::remove_all(m_dir.Join("out"));
        ASSERT_EQ(WriteFrom("src", "a.arc", eFormat), 1);
        // The archive has five members, but the result counts files written and leaves out the two
        // directories. m_nNextMember below counts all five.
        EXPECT_EQ(Extract("a.arc", eFormat), 3) << ArchiveFormatName(eFormat);
        EXPECT_EQ(m_dir.ReadFile("out/a.txt"), "alpha");
        // The name changes twice: the writer stores it in lower case, and extraction cuts it to
        // 8.3, so "LongFileName.text" ends as "longfile.tex".
        EXPECT_EQ(m_dir.ReadFile("out/sub/deep/longfile.tex"), std::string(1500, 'z'));
        EXPECT_TRUE(Exists("sub/empty.dat"));
        EXPECT_EQ(m_nNextMember, 5);
    }
}

// A large member tells its bytes done every few megabytes while it is written, from a mapped
// archive (all its data in one piece) as from a stream; a small one tells only its name.
TEST_F(CExtract, LargeMemberTellsItsBytesDone)
{
    // Nine megabytes are enough for at least two reports at a step of a few megabytes.
    constexpr std::uint64_t SIZE = 9 << 20;
    MakeTree({{"src/big.bin", std::string(SIZE, 'b')}, {"src/small.txt", "s"}});
    for (ArchiveFormat eFormat : {FMT_CPIO, FMT_USTAR}) {
        ASSERT_EQ(WriteFrom("src", "a.arc", eFormat), 1);
        for (bool bMapped : {true, false}) {
            std::filesystem::remove_all(m_dir.Join("out"));
            std::vector<std::string> vecNames;
            std::vector<std::pair<std::uint64_t, std::uint64_t>> vecBytes;
            CExtractHooks hooks;
            hooks.showProgress = [&](const std::string& strName) { vecNames.push_back(strName); };
            hooks.showBytes = [&](std::uint64_t nDone, std::uint64_t nSize) { vecBytes.emplace_back(nDone, nSize); };
            // Extract reads through CArchiveStream, so the mapped case repeats its steps here with
            // CArchiveInput.
            if (bMapped) {
                std::filesystem::create_directories(m_dir.Join("out"));
                CScopedChdir into(m_dir.Join("out"));
                CArchiveInput input(m_dir.Join("a.arc"), FindFormatOps(eFormat)->nStreamBuffer);
                m_nNextMember = 0;
                EXPECT_EQ(ExtractMembers(input.Get(), eFormat, {0, 1}, {}, hooks, m_nNextMember), 2);
            } else {
                EXPECT_EQ(Extract("a.arc", eFormat, {}, {}, hooks), 2);
            }
            EXPECT_EQ(vecNames, (std::vector<std::string>{"big.bin", "small.txt"}));
            EXPECT_EQ(m_dir.ReadFile("out/big.bin").size(), SIZE);
            ASSERT_GE(vecBytes.size(), 2u) << eFormat << bMapped;
            for (std::size_t i = 0; i < vecBytes.size(); i++) {
                // A report for the one byte file would carry the size 1 and fail here, so this
                // also shows that small members report no bytes.
                EXPECT_EQ(vecBytes[i].second, SIZE);
                // Progress is told while data is still to come, never at the full size, and the
                // check below wants it to grow from one report to the next.
                EXPECT_LT(vecBytes[i].first, SIZE);
                if (i > 0) {
                    EXPECT_GT(vecBytes[i].first, vecBytes[i - 1].first);
                }
            }
        }
    }
}

TEST_F(CExtract, SelectedMembersOnly)
{
    MakeNumberedTree(8);
    for (ArchiveFormat eFormat : {FMT_CPIO, FMT_USTAR}) {
        std::filesystem::remove_all(m_dir.Join("out"));
        ASSERT_EQ(WriteFrom("src", "a.arc", eFormat), 1);
        // Members 0, 1, 3 and 4 lie between the wanted ones, so the walk must step over their data
        // correctly to reach f5 with the right content.
        EXPECT_EQ(Extract("a.arc", eFormat, {2, 5}), 2);
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(Exists("f" + std::to_string(i) + ".txt"), i == 2 || i == 5) << i;
        EXPECT_EQ(m_dir.ReadFile("out/f5.txt"), "data 5");
        EXPECT_EQ(m_nNextMember, 6) << "the rest of the archive is not read";
    }
}

TEST_F(CExtract, Options)
{
    MakeTree({{"src/new.txt", "archived"}, {"src/old.txt", "archived"}, {"src/same.txt", "archived"}});
    // The times are set before the archive is written, because the headers take them from the
    // files.
    ostrel_test::SetFileTime(m_dir.Join("src/new.txt"), 900000000);
    ostrel_test::SetFileTime(m_dir.Join("src/old.txt"), 800000000);
    ostrel_test::SetFileTime(m_dir.Join("src/same.txt"), 850000000);
    ASSERT_EQ(WriteFrom("src", "a.tar", FMT_USTAR), 1);
    // Puts back three files of the user's own, all with the time 850000000. The archived ones are
    // then newer (900000000), older (800000000) and equal, and one option's run cannot affect the
    // next.
    auto Reset = [&] {
        std::filesystem::remove_all(m_dir.Join("out"));
        MakeTree({{"out/new.txt", "mine"}, {"out/old.txt", "mine"}, {"out/same.txt", "mine"}});
        for (const char* pszName : {"new.txt", "old.txt", "same.txt"})
            ostrel_test::SetFileTime(m_dir.Join(std::string("out/") + pszName), 850000000);
    };

    Reset();
    CExtractOptions noOverwrite;
    noOverwrite.bNoOverwrite = true;
    EXPECT_EQ(Extract("a.tar", FMT_USTAR, {}, noOverwrite), 0);
    EXPECT_EQ(m_dir.ReadFile("out/new.txt"), "mine");

    Reset();
    CExtractOptions ignoreOlder;
    ignoreOlder.bIgnoreOlder = true;
    ignoreOlder.bRestoreTimes = true;
    // Only old.txt is skipped, 800000000 being less than 850000000, so two of the three are
    // written.
    EXPECT_EQ(Extract("a.tar", FMT_USTAR, {}, ignoreOlder), 2);
    EXPECT_EQ(m_dir.ReadFile("out/new.txt"), "archived");
    EXPECT_EQ(m_dir.ReadFile("out/old.txt"), "mine");
    EXPECT_EQ(m_dir.ReadFile("out/same.txt"), "archived") << "equal times extract";
    struct stat info {};
    ASSERT_EQ(stat(m_dir.Join("out/new.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 900000000) << "times restored";
}

TEST_F(CExtract, Rename)
{
    MakeNumberedTree(4);
    ASSERT_EQ(WriteFrom("src", "a.cpio", FMT_CPIO), 1);
    // The answers go to f0, f1 and f2 in turn: a new name, "." to keep the member's own name, and
    // an empty name to skip it. The fourth question finds no answer left and cancels, so two files
    // are written.
    std::vector<std::string> vecAnswers = {"renamed.txt", ".", ""};
    std::vector<std::string> vecAsked;
    CExtractOptions options;
    options.bRename = true;
    CExtractHooks hooks;
    hooks.askRename = [&](const std::string& strFrom, std::string& strTo) {
        // The name is recorded before the answer is looked up, so the size is already 1 at the
        // first question, hence the index of size - 1 below.
        vecAsked.push_back(strFrom);
        if (vecAsked.size() > vecAnswers.size())
            return false; // Cancel
        strTo = vecAnswers[vecAsked.size() - 1];
        return true;
    };
    EXPECT_EQ(Extract("a.cpio", FMT_CPIO, {}, options, hooks), 2);
    EXPECT_EQ(vecAsked, (std::vector<std::string>{"f0.txt", "f1.txt", "f2.txt", "f3.txt"}));
    EXPECT_EQ(m_dir.ReadFile("out/renamed.txt"), "data 0");
    EXPECT_TRUE(Exists("f1.txt"));
    EXPECT_FALSE(Exists("f0.txt"));
    EXPECT_FALSE(Exists("f2.txt")) << "an empty name skips";
    EXPECT_FALSE(Exists("f3.txt")) << "Cancel stops";
}

TEST_F(CExtract, ReadOnlyModes)
{
    MakeTree({{"src/ro.txt", "r"}, {"src/rw.txt", "w"}});
    // This comes before WriteFrom, since the mode reaches the extracted file through the archive's
    // header.
    chmod(m_dir.Join("src/ro.txt").c_str(), 0444);
    ASSERT_EQ(WriteFrom("src", "a.tar", FMT_TAR), 1);
    EXPECT_EQ(Extract("a.tar", FMT_TAR), 2);
    struct stat info {};
    ASSERT_EQ(stat(m_dir.Join("out/ro.txt").c_str(), &info), 0);
    // No write bit may be left for anyone. For rw.txt just the owner's bit is tested, since the
    // umask may take the others away.
    EXPECT_EQ(info.st_mode & 0222, 0u);
    ASSERT_EQ(stat(m_dir.Join("out/rw.txt").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & 0200, 0u);
}

// A ustar archive of hand-made headers: name, typeflag, data.
std::string HandMade(const std::vector<std::tuple<std::string, char, std::string>>& members)
{
    std::string strArchive;
    for (const auto& [strName, cType, strData] : members) {
        CTarHeader header;
        CMemberStatus status = ostrel_test::FileStatus(0644, strData.size(), 0);
        // The header is made for the plain name "x"; the wanted name, type and checksum are then
        // put over it, so names such as "../../escape.txt" reach the archive exactly as given.
        EXPECT_EQ(EncodeTarHeader(status, "x", FMT_USTAR, header), TARENC_OK);
        // Clearing the field first removes the "x" and leaves NULs after a short name.
        std::memset(header.name, 0, sizeof header.name);
        std::memcpy(header.name, strName.data(), std::min(strName.size(), sizeof header.name));
        header.typeflag = cType;
        // A tar checksum is taken with its own field counted as blanks, so this has to come before
        // the sum, and both after the name and type are in place.
        std::memset(header.chksum, ' ', sizeof header.chksum);
        // The size of 7 leaves six octal digits and a NUL; the eighth byte stays the blank set
        // above.
        std::snprintf(header.chksum, 7, "%06o", static_cast<unsigned>(ComputeTarChecksum(header, CHECKSUM_UNSIGNED_500)));
        // Data is filled up to whole blocks: 700 bytes take two blocks and 324 NULs, and a member
        // without data adds nothing.
        strArchive += std::string(reinterpret_cast<const char*>(&header), 512) + strData +
                      std::string(TarDataBlocks(strData.size()) * 512 - strData.size(), '\0');
    }
    // Two blocks of zeros mark the end of a tar archive.
    return strArchive + std::string(1024, '\0');
}

TEST_F(CExtract, HostileAndOtherMembers)
{
    m_dir.WriteFile("h.tar", HandMade({{"../../escape.txt", '0', "e"},
                                       {"/abs/olute.txt", '0', "a"},
                                       {"link", '2', ""},
                                       {"contig.dat", '7', std::string(700, 'c')},
                                       {"after.txt", '0', "after"}}));
    // The three plain files are written, inside "out", whatever their names ask for. The link and
    // the type 7 member give no file and do not count, but the latter's two data blocks must be
    // passed to find after.txt.
    EXPECT_EQ(Extract("h.tar", FMT_USTAR), 3);
    EXPECT_EQ(m_dir.ReadFile("out/escape.txt"), "e");
    EXPECT_EQ(m_dir.ReadFile("out/abs/olute.txt"), "a");
    EXPECT_FALSE(Exists("link"));
    EXPECT_FALSE(Exists("contig.dat"));
    EXPECT_EQ(m_dir.ReadFile("out/after.txt"), "after") << "data of other types is passed";
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("escape.txt")));
}

// A cpio archive of hand-made members: name (written with its NUL unless empty), mode, data.
std::string HandMadeCpio(const std::vector<std::tuple<std::string, std::uint32_t, std::string>>& members)
{
    std::string strArchive;
    for (const auto& [strName, nMode, strData] : members) {
        CMemberStatus status = ostrel_test::FileStatus(0, strData.size(), 0);
        status.nMode = nMode;
        // The directory flag is taken from the same mode bit that goes into the header, so the two
        // cannot disagree.
        status.bDirectory = (nMode & 040000) != 0;
        // The size counts the closing NUL, except that an empty name gets size 0 and no bytes at
        // all, which makes a member that is truly nameless.
        std::size_t nNameSize = strName.empty() ? 0 : strName.size() + 1;
        CCpioRawHeader raw;
        EXPECT_TRUE(EncodeCpioHeader(status, nNameSize, raw));
        // The name is copied from c_str() with its stated size, so the terminating NUL goes into
        // the archive with it.
        strArchive += std::string(reinterpret_cast<const char*>(&raw), sizeof raw) + std::string(strName.c_str(), nNameSize) + strData;
    }
    CCpioRawHeader trailer;
    // The name size of 11 is the ten characters of "TRAILER!!!" and their NUL.
    EncodeCpioHeader(CMemberStatus{}, 11, trailer);
    return strArchive + std::string(reinterpret_cast<const char*>(&trailer), sizeof trailer) + std::string("TRAILER!!!", 11);
}

TEST_F(CExtract, NoComponentIsFollowedThroughALink)
{
    MakeTree({{"src/after.txt", "after"}, {"src/sub/x", "x"}, {"src/sub/y", "y"}, {"src/sub/new/f", "f"},
              {"src/a/b/z", "z"}, {"outside/", ""}, {"out/a/", ""}});
    // One link is relative and sits at the top of the target, the other is absolute and sits
    // inside the real directory "a", so a link must be noticed at any depth of the path.
    ASSERT_EQ(symlink("../outside", m_dir.Join("out/sub").c_str()), 0);
    ASSERT_EQ(symlink(m_dir.Join("outside").c_str(), m_dir.Join("out/a/b").c_str()), 0);
    // "out" is not emptied between the formats, so the links stay in place and after.txt is simply
    // written again.
    for (ArchiveFormat eFormat : {FMT_USTAR, FMT_CPIO}) {
        ASSERT_EQ(WriteFrom("src", "a.arc", eFormat), 1);
        CMessageRecorder recorder;
        EXPECT_EQ(Extract("a.arc", eFormat), 1) << ArchiveFormatName(eFormat);
        std::vector<std::string> vecMessages = recorder.Messages();
        std::sort(vecMessages.begin(), vecMessages.end()); // subdirectories come in the host's order
        // The four files below a link fail by name, while the directory members on the same paths
        // report nothing. "sub/new/f" also shows that no directory is made through a link.
        EXPECT_EQ(vecMessages, (std::vector<std::string>{"a/b/z: create file fails", "sub/new/f: create file fails",
                                                                 "sub/x: create file fails", "sub/y: create file fails"}));
        EXPECT_EQ(m_dir.ReadFile("out/after.txt"), "after") << "the walk goes on";
        EXPECT_TRUE(std::filesystem::is_empty(m_dir.Join("outside"))) << ArchiveFormatName(eFormat);
        EXPECT_TRUE(std::filesystem::is_symlink(m_dir.Join("out/sub")));
    }
}

TEST_F(CExtract, ATargetThatCanBeWrittenButNotReadTakesTheFiles)
{
    // Giving "out" to another user needs root, yet root itself passes permission checks, so the
    // extraction has to run as that other user.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the target to an unprivileged user";
    MakeTree({{"src/a.txt", "a"}, {"src/sub/b.txt", "b"}, {"out/", ""}});
    ASSERT_EQ(WriteFrom("src", "a.tar", FMT_USTAR), 1);
    // The temporary directory may be passed through by others but not listed, and the archive is
    // made readable, so the unprivileged user can reach both the archive and "out".
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(m_dir.Join("a.tar").c_str(), 0644), 0);
    ASSERT_EQ(chown(m_dir.Join("out").c_str(), 65534, 65534), 0);
    // 0300 lets the owner create files in the directory and enter it, but not open it for reading.
    ASSERT_EQ(chmod(m_dir.Join("out").c_str(), 0300), 0);
    // Giving up root cannot be undone in a process, so a child does it and the test itself keeps
    // its rights.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group is changed first, because after setuid the process would no longer be allowed
        // to change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // _exit ends the child without running destructors or the rest of the test run, which
        // belong to the parent. Failures reach the parent only as the exit status: 0 for two files
        // extracted, 1 for another number.
        _exit(Extract("a.tar", FMT_USTAR) == 2 ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    chmod(m_dir.Join("out").c_str(), 0700);
    // The exit status below has a meaning only if the child ended by itself and was not killed by
    // a signal.
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0) << "(2: could not become an unprivileged user)";
    EXPECT_EQ(m_dir.ReadFile("out/a.txt"), "a");
    EXPECT_EQ(m_dir.ReadFile("out/sub/b.txt"), "b");
}

TEST_F(CExtract, AnEmptyConvertedNameIsACreateFailure)
{
    // All three names convert to nothing. The blank one has 600 bytes of data, so the walk must
    // pass two blocks after the failure to reach after.txt.
    m_dir.WriteFile("e.tar", HandMade({{".", '0', "dot"}, {"..", '0', "dots"}, {" ", '0', std::string(600, 'b')},
                                       {"after.txt", '0', "after"}}));
    m_dir.WriteFile("e.cpio", HandMadeCpio({{"", 0100644, "nameless"}, {".", 0100644, "dot"}, {"after.txt", 0100644, "after"}}));
    const std::pair<std::string, ArchiveFormat> cases[] = {{"e.tar", FMT_USTAR}, {"e.cpio", FMT_CPIO}};
    for (const auto& [strArchive, eFormat] : cases) {
        std::filesystem::remove_all(m_dir.Join("out"));
        CMessageRecorder recorder;
        EXPECT_EQ(Extract(strArchive, eFormat), 1) << strArchive;
        // The tar archive has three such members and the cpio one two. Each message starts with
        // the converted name, which is empty, hence the leading colon.
        std::size_t nEmpty = eFormat == FMT_USTAR ? 3 : 2;
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>(nEmpty, ": create file fails")) << strArchive;
        EXPECT_EQ(m_dir.ReadFile("out/after.txt"), "after") << strArchive;
        // after.txt is the one entry allowed; a failed member must leave neither a file nor a
        // directory behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Join("out")), {}), 1) << strArchive;
    }
}

TEST_F(CExtract, HiddenTopLevelDirectoriesKeepTheirFiles)
{
    // ".config" becomes ".con" and "..hidden" becomes ".hid", an empty stem and a three letter
    // extension. For "./.ssh" just the "./" in front is removed, not the dot of the name itself.
    // No member makes ".ssh" or ".hid", so they are created for their files.
    m_dir.WriteFile("h.tar", HandMade({{".config/", '5', ""}, {".config/app.conf", '0', "conf"},
                                       {"./.ssh/id_rsa", '0', "key"}, {"..hidden/note.txt", '0', "note"}}));
    m_dir.WriteFile("h.cpio", HandMadeCpio({{".config", 040755, ""}, {".config/app.conf", 0100644, "conf"},
                                            {"./.ssh/id_rsa", 0100644, "key"}, {"..hidden/note.txt", 0100644, "note"}}));
    const std::pair<std::string, ArchiveFormat> cases[] = {{"h.tar", FMT_USTAR}, {"h.cpio", FMT_CPIO}};
    for (const auto& [strArchive, eFormat] : cases) {
        std::filesystem::remove_all(m_dir.Join("out"));
        CMessageRecorder recorder;
        // The directory member is not counted, so three files are the result of four members.
        EXPECT_EQ(Extract(strArchive, eFormat), 3) << strArchive;
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>{}) << strArchive;
        EXPECT_EQ(m_dir.ReadFile("out/.con/app.con"), "conf") << strArchive;
        EXPECT_EQ(m_dir.ReadFile("out/.ssh/id_rsa"), "key") << strArchive;
        EXPECT_EQ(m_dir.ReadFile("out/.hid/note.txt"), "note") << strArchive;
        std::vector<std::string> vecTop;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Join("out")))
            vecTop.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(vecTop.begin(), vecTop.end());
        EXPECT_EQ(vecTop, (std::vector<std::string>{".con", ".hid", ".ssh"})) << "no directory under another name";
    }
}

TEST_F(CExtract, ChecksumQuestion)
{
    std::string strArchive = HandMade({{"one.txt", '0', "1"}, {"two.txt", '0', "2"}, {"three.txt", '0', "3"}});
    // The checksum starts at byte 148 of a header. The sum of 512 bytes never needs its first
    // octal digit, so a 7 there is always wrong. One byte of data fills a block, so members are
    // 1024 bytes apart and the third header starts at 2 * 1024.
    strArchive[148] = '7'; // first and ...
    strArchive[2 * 1024 + 148] = '7'; // ... third header damaged
    m_dir.WriteFile("bad.tar", strArchive);
    // YES takes all three files. NO skips the two damaged ones and leaves two.txt. CANCEL ends the
    // walk at the first header, so the undamaged two.txt is not written either.
    const struct {
        AnswerKind eAnswer;
        int nFiles;
        bool bOne, bThree;
    } cases[] = {{ANSWER_YES, 3, true, true}, {ANSWER_NO, 1, false, false}, {ANSWER_CANCEL, 0, false, false}};
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_dir.Join("out"));
        std::vector<std::string> vecAsked;
        QuestionHandler previous = SetQuestionHandler([&](const std::string& strText, QuestionKind eKind) {
            EXPECT_EQ(eKind, QUESTION_YESNOCANCEL);
            vecAsked.push_back(strText);
            return c.eAnswer;
        });
        EXPECT_EQ(Extract("bad.tar", FMT_USTAR), c.nFiles);
        // The handler refers to this round's answer and list, so it must be taken out before they
        // go out of scope.
        SetQuestionHandler(previous);
        EXPECT_EQ(Exists("one.txt"), c.bOne);
        EXPECT_EQ(Exists("two.txt"), c.eAnswer != ANSWER_CANCEL);
        EXPECT_EQ(Exists("three.txt"), c.bThree);
        ASSERT_FALSE(vecAsked.empty());
        EXPECT_EQ(vecAsked[0], "Header checksum error for file one.txt!!!  This could indicate a media fault.  "
                               "Select YES to extract the file anyway, NO to skip this file, or CANCEL to abandon.");
    }
}

TEST_F(CExtract, Failures)
{
    MakeTree({{"src/a.txt", std::string(2000, 'a')}, {"src/b.txt", "b"}});
    ASSERT_EQ(WriteFrom("src", "a.cpio", FMT_CPIO), 1);
    ASSERT_EQ(WriteFrom("src", "a.tar", FMT_USTAR), 1);
    std::string strCpio = m_dir.ReadFile("a.cpio");
    std::string strTar = m_dir.ReadFile("a.tar");
    // The cut falls in a.txt's data: 76 bytes of header, 6 of name with its NUL, and 1000 of the
    // 2000 data bytes. The tar one keeps a header and two of the four data blocks.
    m_dir.WriteFile("short.cpio", strCpio.substr(0, 76 + 6 + 1000));
    m_dir.WriteFile("short.tar", strTar.substr(0, 512 + 1024));
    const struct {
        std::string strArchive;
        ArchiveFormat eFormat;
        std::string strMessage;
    } cases[] = {
        {"short.cpio", FMT_CPIO, "I/O error reading cpio file"},
        {"short.tar", FMT_USTAR, "I/O error reading tar file"},
    };
    for (const auto& c : cases) {
        CMessageRecorder recorder;
        // Both members are asked for, but the walk ends at the cut: no file counts, and the one
        // message is about a.txt's data.
        EXPECT_EQ(Extract(c.strArchive, c.eFormat, {0, 1}), 0);
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>{c.strMessage}) << c.strArchive;
    }
    {
        CMessageRecorder recorder;
        // Neither member before the third is wanted, so their data is passed without being copied,
        // and the missing bytes show up at the next header instead.
        EXPECT_EQ(Extract("short.tar", FMT_USTAR, {2}), 0);
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"I/O error reading tar header"});
    }
    // A link in the member's place is not written through; the walk goes on.
    std::filesystem::remove_all(m_dir.Join("out"));
    std::filesystem::create_directories(m_dir.Join("out"));
    // The link's target does not exist, so a plain create through the link would make the file
    // "victim" outside the target.
    ASSERT_EQ(symlink(m_dir.Join("victim").c_str(), m_dir.Join("out/a.txt").c_str()), 0);
    CMessageRecorder recorder;
    EXPECT_EQ(Extract("a.tar", FMT_USTAR, {0, 1}), 1);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"a.txt: create file fails"});
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("victim")));
    EXPECT_EQ(m_dir.ReadFile("out/b.txt"), "b");
}

TEST_F(CExtract, AShortArchiveNeverHalfOverwritesAFile)
{
    // 3000 bytes take six blocks, so with its header each member is seven blocks long.
    MakeTree({{"src/keep.txt", std::string(3000, 'n')}, {"src/new.txt", std::string(3000, 'p')}});
    ASSERT_EQ(WriteFrom("src", "a.tar", FMT_USTAR), 1);
    std::string strTar = m_dir.ReadFile("a.tar");
    m_dir.WriteFile("keep.tar", strTar.substr(0, 512 + 1024));     // keep.txt cut inside its data
    // Seven blocks pass keep.txt whole; then come new.txt's header and the first 1024 of its 3000
    // bytes.
    m_dir.WriteFile("new.tar", strTar.substr(0, 512 * 7 + 512 + 1024)); // the same for new.txt
    MakeTree({{"out/keep.txt", "the file on disk"}});
    {
        CMessageRecorder recorder;
        EXPECT_EQ(Extract("keep.tar", FMT_USTAR, {0}), 0);
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"I/O error reading tar file"});
    }
    // A file already there is replaced only by complete data, so after a failed read the old
    // content must be whole, not partly the archive's.
    EXPECT_EQ(m_dir.ReadFile("out/keep.txt"), "the file on disk");
    {
        CMessageRecorder recorder;
        EXPECT_EQ(Extract("new.tar", FMT_USTAR, {1}), 0);
    }
    EXPECT_EQ(m_dir.ReadFile("out/new.txt"), std::string(1024, 'p')) << "a new file keeps what was written";
    std::vector<std::string> vecLeft;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Join("out")))
        vecLeft.push_back(entry.path().filename().string());
    std::sort(vecLeft.begin(), vecLeft.end());
    EXPECT_EQ(vecLeft, (std::vector<std::string>{"keep.txt", "new.txt"})) << "no temporary is left";

    // The umask can be read only by setting it, so it is put back at once.
    mode_t nMask = umask(0);
    umask(nMask);
    struct stat info {};
    ASSERT_EQ(stat(m_dir.Join("out/new.txt").c_str(), &info), 0);
    // The unfinished file has the permissions of any newly created one, for example 0644 with a
    // umask of 022.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~nMask);
}

TEST_F(CExtract, NeverOverwritesTheArchiveItself)
{
    // An archive written from a tree that holds it has itself as a member.
    MakeTree({{"out/a.txt", "a"}});
    {
        // The block limits the change of directory to the writing. The archive is created in the
        // directory it is made from, so the pattern matches the archive too.
        CScopedChdir into(m_dir.Join("out"));
        ASSERT_EQ(WriteArchive(m_dir.Join("out/self.tar"), FMT_USTAR, false, "*.*", false, nullptr), 1);
    }
    // The bytes are kept before extracting, to compare afterwards.
    std::string strBefore = m_dir.ReadFile("out/self.tar");
    CMessageRecorder recorder;
    // Writing self.tar would destroy the archive while it is being read, so that member is refused
    // like any file that cannot be created, and a.txt alone counts.
    EXPECT_EQ(Extract("out/self.tar", FMT_USTAR), 1);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"self.tar: create file fails"});
    EXPECT_EQ(m_dir.ReadFile("out/self.tar"), strBefore);
    EXPECT_EQ(m_dir.ReadFile("out/a.txt"), "a");
}

} // namespace
