// Directory search with the attribute rules, file status, read-only, case-insensitive resolution
// and the small path helpers, over fixtures in a temporary directory.
#include "platform/dos_files.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <set>

namespace {

// Checks the file functions against a small directory that holds one entry of each kind they treat
// differently, such as a hidden file, a read-only one, a pipe and links with and without a target.
// SetUp makes it anew for each test of the fixture, so a test may change modes or the current
// directory. Search results are compared as sets of names, because their order is not part of what
// is checked. The path helpers at the end work on strings alone and need no files.
std::set<std::string> Names(const std::vector<platform::CFindEntry>& entries)
{
    std::set<std::string> names;
    for (const platform::CFindEntry& entry : entries)
        names.insert(entry.strName);
    return names;
}

class FindFilesTest : public ::testing::Test {
protected:
    // Nearly every name ends in .txt, even the directory's and the pipe's, so with the pattern
    // *.txt only the kind of an entry decides whether it is found. Docs and B.TXT have capitals
    // for the lookups that ignore case.
    void SetUp() override
    {
        m_dir.WriteFile("a.txt", "alpha");
        m_dir.WriteFile("B.TXT", "bravo!");
        m_dir.WriteFile("readme", "");
        m_dir.WriteFile(".hidden.txt", "h");
        m_dir.WriteFile("locked.txt", "r");
        chmod(m_dir.Join("locked.txt").c_str(), 0444);
        std::filesystem::create_directory(m_dir.Join("sub.txt"));
        m_dir.WriteFile("Docs/inner.txt", "i");
        mkfifo(m_dir.Join("pipe.txt").c_str(), 0600);
        symlink("missing-target", m_dir.Join("dangling.txt").c_str());
        symlink("a.txt", m_dir.Join("link.txt").c_str());
    }
    CTempDir m_dir;
};

TEST_F(FindFilesTest, OrdinaryFilesOnlyByDefault)
{
    auto entries = platform::FindFiles(m_dir.Join("*.txt"), platform::ATTR_NORMAL);
    // The link counts as an ordinary file because its target is one. B.TXT fits the pattern in
    // spite of its capitals.
    EXPECT_EQ(Names(entries), (std::set<std::string>{"a.txt", "B.TXT", "locked.txt", "link.txt"}));
    for (const platform::CFindEntry& entry : entries) {
        if (entry.strName == "locked.txt") {
            // Read-only files are returned without being asked for; the attribute only describes
            // them.
            EXPECT_TRUE(entry.nAttributes & platform::ATTR_READONLY);
        }
        if (entry.strName == "B.TXT") {
            EXPECT_EQ(entry.nSize, 6u);
        }
    }
}

TEST_F(FindFilesTest, SpecialEntriesOnlyWhenAsked)
{
    struct CAskCase {
        unsigned nAttributes;
        std::set<std::string> extra;
    };
    // An asked attribute adds entries to the ordinary files and does not replace them. A pipe and
    // a link without a target both count as system entries.
    const CAskCase cases[] = {
        {platform::ATTR_HIDDEN, {".hidden.txt"}},
        {platform::ATTR_SYSTEM, {"pipe.txt", "dangling.txt"}},
        {platform::ATTR_DIRECTORY, {"sub.txt"}},
    };
    for (const CAskCase& c : cases) {
        std::set<std::string> expected{"a.txt", "B.TXT", "locked.txt", "link.txt"};
        expected.insert(c.extra.begin(), c.extra.end());
        EXPECT_EQ(Names(platform::FindFiles(m_dir.Join("*.txt"), c.nAttributes)), expected) << c.nAttributes;
    }
}

TEST_F(FindFilesTest, DotEntriesAreDirectoriesNotHidden)
{
    auto entries = platform::FindFiles(m_dir.Join("*.*"), platform::ATTR_DIRECTORY);
    std::set<std::string> names = Names(entries);
    // The pattern *.* also fits names without a dot, such as Docs and readme, as it did under DOS.
    EXPECT_TRUE(names.count(".") && names.count("..") && names.count("Docs") && names.count("readme"));
    EXPECT_FALSE(names.count(".hidden.txt"));
    for (const platform::CFindEntry& entry : entries) {
        if (entry.strName == "." || entry.strName == "..") {
            // Both names begin with a dot, which marks other entries as hidden. The mask keeps the
            // two attributes in question, so the directory bit must be set and the hidden bit
            // clear.
            EXPECT_EQ(entry.nAttributes & (platform::ATTR_DIRECTORY | platform::ATTR_HIDDEN), platform::ATTR_DIRECTORY);
        }
    }
}

TEST_F(FindFilesTest, PatternRelativeToCurrentDirAndDirectoryPartWithoutCase)
{
    CScopedChdir inside(m_dir.Path());
    EXPECT_EQ(Names(platform::FindFiles("a.TXT", 0)), (std::set<std::string>{"a.txt"}));
    EXPECT_EQ(Names(platform::FindFiles("docs/*.txt", 0)), (std::set<std::string>{"inner.txt"}));
    // A backslash separates directories just as a slash does, and case is ignored in the directory
    // part and the name.
    EXPECT_EQ(Names(platform::FindFiles("DOCS\\INNER.TXT", 0)), (std::set<std::string>{"inner.txt"}));
    // A missing directory, an empty pattern and a pattern that ends in a separator give an empty
    // result and not an error.
    EXPECT_TRUE(platform::FindFiles("nowhere/*.txt", 0).empty());
    EXPECT_TRUE(platform::FindFiles("", 0).empty());
    EXPECT_TRUE(platform::FindFiles("docs/", 0).empty());
}

TEST_F(FindFilesTest, StatusAndReadOnly)
{
    platform::CFileStatus status;
    ASSERT_TRUE(platform::GetFileStatus(m_dir.Join("a.txt"), status));
    EXPECT_TRUE(status.bRegular);
    EXPECT_EQ(status.nSize, 5u);
    EXPECT_EQ(status.nAttributes & platform::ATTR_READONLY, 0u);
    // The status is that of a link's target, so a link without one fails like a missing file.
    EXPECT_FALSE(platform::GetFileStatus(m_dir.Join("dangling.txt"), status));
    EXPECT_FALSE(platform::GetFileStatus(m_dir.Join("absent"), status));

    bool bSymlink = false;
    ASSERT_TRUE(platform::GetLinkStatus(m_dir.Join("link.txt"), status, bSymlink));
    EXPECT_TRUE(bSymlink);
    ASSERT_TRUE(platform::GetLinkStatus(m_dir.Join("Docs"), status, bSymlink));
    // bSymlink is still true from the call before, so this also shows that the call sets it in
    // both cases.
    EXPECT_FALSE(bSymlink);
    EXPECT_TRUE(status.bDirectory);

    ASSERT_TRUE(platform::MakeReadOnly(m_dir.Join("a.txt")));
    ASSERT_TRUE(platform::GetFileStatus(m_dir.Join("a.txt"), status));
    // 0222 covers the write bits of owner, group and others, and none of them may remain.
    EXPECT_EQ(status.nMode & 0222, 0u);
    EXPECT_TRUE(status.nAttributes & platform::ATTR_READONLY);
    EXPECT_FALSE(platform::MakeReadOnly(m_dir.Join("absent")));
}

TEST_F(FindFilesTest, ResolvePathNoCase)
{
    struct CResolveCase {
        std::string strAsked;
        std::string strExpected;
    };
    const std::string root = m_dir.Path();
    // Each part is matched against the directory found so far, so /docs/INNER.txt becomes
    // /Docs/inner.txt. Doubled slashes and "." are kept as written, since only the spelling of
    // names is corrected.
    const CResolveCase cases[] = {
        {root + "/a.txt", root + "/a.txt"},
        {root + "/A.TXT", root + "/a.txt"},
        {root + "/b.txt", root + "/B.TXT"},
        {root + "/docs/INNER.txt", root + "/Docs/inner.txt"},
        {root + "//docs/./inner.txt", root + "//Docs/./inner.txt"},
        // What does not exist keeps its spelling; the existing directories still resolve.
        {root + "/docs/new.txt", root + "/Docs/new.txt"},
        {root + "/nothing/INNER.TXT", root + "/nothing/INNER.TXT"},
        {"", ""},
    };
    for (const CResolveCase& c : cases)
        EXPECT_EQ(platform::ResolvePathNoCase(c.strAsked), c.strExpected) << c.strAsked;

    CScopedChdir inside(m_dir.Path());
    // A relative path stays relative, with nothing put in front.
    EXPECT_EQ(platform::ResolvePathNoCase("DOCS/Inner.TXT"), "Docs/inner.txt");
}

TEST_F(FindFilesTest, CurrentDirAndClusterSize)
{
    // The directory is changed for the whole process, so it must be put back before the temporary
    // directory is removed and other tests run.
    std::string previous = platform::GetCurrentDir();
    ASSERT_TRUE(platform::ChangeDir(m_dir.Join("docs")));
    // The system reports the directory with links resolved, and the path of the temporary
    // directory may contain some, so the expected side is made canonical.
    EXPECT_EQ(std::filesystem::path(platform::GetCurrentDir()), std::filesystem::canonical(m_dir.Join("Docs")));
    ASSERT_TRUE(platform::ChangeDir(previous));
    EXPECT_FALSE(platform::ChangeDir(m_dir.Join("absent")));
    EXPECT_FALSE(platform::ChangeDir(""));

    std::uint32_t size = platform::GetClusterSize(m_dir.Path());
    EXPECT_GT(size, 0u);
    // A power of two has a single bit set, so 4096 & 4095 is 0. Zero would pass this test too,
    // which is why it is ruled out first.
    EXPECT_EQ(size & (size - 1), 0u) << "a block size is a power of two";
    EXPECT_EQ(platform::GetClusterSize(m_dir.Join("absent/x")), 0u);
}

TEST(PathHelpers, JoinSeparatorLower)
{
    EXPECT_EQ(platform::JoinPath("dir", "a"), "dir/a");
    // A separator already at the end is not doubled, and a backslash counts as one. An empty
    // directory adds none, since "/a" would mean the root.
    EXPECT_EQ(platform::JoinPath("dir/", "a"), "dir/a");
    EXPECT_EQ(platform::JoinPath("c:\\corvane\\", "a"), "c:\\corvane\\a");
    EXPECT_EQ(platform::JoinPath("", "a"), "a");
    EXPECT_EQ(platform::JoinPath("/", "a"), "/a");

    EXPECT_EQ(platform::LastSeparator("a/b\\c"), 3u);
    EXPECT_EQ(platform::LastSeparator("a\\b/c"), 3u);
    // The result is the index of the last separator of either kind: in C:\DOCS\A.TXT the
    // backslashes stand at 2 and 7.
    EXPECT_EQ(platform::LastSeparator("C:\\DOCS\\A.TXT"), 7u);
    EXPECT_EQ(platform::LastSeparator("plain"), std::string::npos);

    EXPECT_EQ(platform::AsciiLower("ReadMe.TXT"), "readme.txt");
    // Only A to Z change. The two bytes of the accented capital stay as they are, so UTF-8 text is
    // not damaged.
    EXPECT_EQ(platform::AsciiLower("\xC3\x89T\xC3\x89.TXT"), "\xC3\x89t\xC3\x89.txt");
}

} // namespace
