// List boxes: sorted insertion, selection, the finite capacity, and the directory listing.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dos_files.h"
#include "script_fixture.h"
#include "test_dialog.h"

namespace {

class CListBoxTest : public CScriptTest {
protected:
    // The list objects are only handles on controls of m_dlg, so the controls must be loaded
    // before the handles are attached.
    void SetUp() override
    {
        ASSERT_TRUE(UseScript(""));
        RegisterTestResources();
        m_dlg.LoadControls(*FindDialogTemplate(IDD_TEST));
        m_sorted.Attach(&m_dlg, IDC_LIST);
        m_plain.Attach(&m_dlg, IDC_MULTI);
    }

    std::vector<std::string> Entries(const CListBox& list) const
    {
        std::vector<std::string> entries;
        for (int i = 0; i < list.GetCount(); ++i)
            entries.push_back(list.GetText(i));
        return entries;
    }

    // Declared before the two handles, so it is destroyed after them.
    CTestDlg m_dlg;
    CListBox m_sorted;
    CListBox m_plain;
};

} // namespace

TEST_F(CListBoxTest, SortedListsIgnoreCaseAndPutBracketsBeforeLetters)
{
    // In ASCII the bracket lies between the capitals and the small letters. It comes before every
    // letter only if case is ignored by comparing in small letters; comparing in capitals would
    // put [dir] after pear.
    for (const char* text : {"pear", "Apple", "[dir]", "apple", "10", "[..]", "fig"})
        m_sorted.AddString(text);
    EXPECT_EQ(Entries(m_sorted),
              (std::vector<std::string>{"10", "[..]", "[dir]", "Apple", "apple", "fig", "pear"}));
    for (const char* text : {"b", "a"})
        m_plain.AddString(text);
    EXPECT_EQ(Entries(m_plain), (std::vector<std::string>{"b", "a"})) << "unsorted keeps order";
}

TEST_F(CListBoxTest, SelectionFollowsEntriesAndListsAscending)
{
    for (const char* text : {"one", "two", "three"})
        m_plain.AddString(text);
    // Selected in the order 2, 0 but reported as 0, 2. The marks belong to the entries, not to the
    // positions: inserting at the front moves them to 1 and 3, and deleting entry 1, which is
    // "one", leaves "three" at 2.
    m_plain.SetSel(2);
    m_plain.SetSel(0);
    EXPECT_EQ(m_plain.GetSelItems(), (std::vector<int>{0, 2}));
    m_plain.InsertString(0, "zero");
    EXPECT_EQ(m_plain.GetSelItems(), (std::vector<int>{1, 3}));
    m_plain.DeleteString(1);
    EXPECT_EQ(m_plain.GetSelItems(), (std::vector<int>{2}));
    // Index -1 stands for all entries. Four were present and one was deleted, so three are
    // selected.
    m_plain.SetSel(-1, true);
    EXPECT_EQ(m_plain.GetSelCount(), 3);
    EXPECT_EQ(m_plain.SetCurSel(7), LB_ERR);
    EXPECT_EQ(m_plain.GetCurSel(), LB_ERR);
    std::string text;
    EXPECT_EQ(m_plain.GetText(9, text), LB_ERR);
}

TEST_F(CListBoxTest, FullListAnswersErrSpaceAndKeepsWhatItHolds)
{
    // With one byte more for its end, each line takes 1024 bytes, so the number that fits is the
    // capacity divided by 1024.
    std::string line(1023, 'x');
    int added = 0;
    int result = 0;
    // AddString returns the new index, or a negative code on failure, so the loop ends with the
    // code still in result.
    while ((result = m_plain.AddString(line)) >= 0)
        ++added;
    EXPECT_EQ(result, LB_ERRSPACE);
    EXPECT_EQ(m_plain.GetCount(), added);
    EXPECT_EQ(static_cast<std::size_t>(added), LIST_TEXT_CAPACITY / 1024);
    EXPECT_EQ(m_plain.AddString(""), LB_ERRSPACE) << "even an empty entry counts";
    m_plain.ResetContent();
    EXPECT_EQ(m_plain.AddString(line), 0) << "emptying gives the room back";
}

TEST_F(CListBoxTest, DetachedHandlesDoNothing)
{
    CListBox none;
    EXPECT_EQ(none.AddString("x"), LB_ERR);
    EXPECT_EQ(none.GetCount(), 0);
    CListBox wrong;
    // Attaching to a control of another kind leaves the handle detached, so later calls on it
    // cannot touch the edit.
    wrong.Attach(&m_dlg, IDC_NAME); // an edit, not a list
    EXPECT_FALSE(wrong.IsAttached());
}

namespace {

class CDirListTest : public CListBoxTest {
protected:
    // The names cover what the patterns tell apart: capital and small letters, a name without an
    // extension, and a hidden file and directory, which are those starting with a dot.
    void SetUp() override
    {
        CListBoxTest::SetUp();
        std::filesystem::path dir = TempDir();
        for (const char* name : {"b.txt", "A.c", ".hidden", "noext"})
            std::ofstream(dir / name) << "x";
        std::filesystem::create_directory(dir / "Sub");
        std::filesystem::create_directory(dir / ".hdir");
    }
};

} // namespace

TEST_F(CDirListTest, ListsDirectoriesInBracketsAndFilesSorted)
{
    const std::string dir = TempDir().string();
    // A bare directory lists the same as *.* in it, and *.* also takes names without a dot, while
    // "*." takes only those. Extensions match in either case, so *.TXT finds b.txt. DDL_EXCLUSIVE
    // leaves out the plain files, and DDL_DRIVES adds no entries here.
    struct {
        std::string pattern;
        unsigned nType;
        std::vector<std::string> expected;
    } const cases[] = {
        {dir + "/*.*", DDL_DIRECTORY | DDL_DRIVES, {"[..]", "[Sub]", "A.c", "b.txt", "noext"}},
        {dir, DDL_DIRECTORY, {"[..]", "[Sub]", "A.c", "b.txt", "noext"}},
        {dir + "/*.*", DDL_DIRECTORY | DDL_EXCLUSIVE, {"[..]", "[Sub]"}},
        {dir + "/*.TXT", DDL_READWRITE, {"b.txt"}},
        {dir + "/*.", DDL_READWRITE, {"noext"}},
        {dir + "/*.*", DDL_DIRECTORY | DDL_HIDDEN,
         {".hidden", "[..]", "[.hdir]", "[Sub]", "A.c", "b.txt", "noext"}},
    };
    // All rows use the same list, so each pass also shows that a new listing replaces the one
    // before it.
    for (const auto& c : cases) {
        EXPECT_TRUE(m_dlg.DlgDirList(c.pattern, IDC_MULTI, c.nType)) << c.pattern;
        EXPECT_EQ(Entries(m_plain), c.expected) << c.pattern << " type " << c.nType;
    }
}

TEST_F(CDirListTest, RelativePatternUsesTheCurrentDirectory)
{
    std::string previous = platform::GetCurrentDir();
    ASSERT_TRUE(platform::ChangeDir(TempDir().string()));
    // The result is kept and checked later, so that the directory is restored before anything can
    // fail.
    bool bListed = m_dlg.DlgDirList("*.*", IDC_LIST, DDL_DIRECTORY | DDL_EXCLUSIVE);
    platform::ChangeDir(previous);
    EXPECT_TRUE(bListed);
    EXPECT_EQ(Entries(m_sorted), (std::vector<std::string>{"[..]", "[Sub]"}));
}

TEST_F(CDirListTest, RootHasNoParentEntry)
{
    ASSERT_TRUE(m_dlg.DlgDirList("/", IDC_LIST, DDL_DIRECTORY | DDL_EXCLUSIVE));
    std::vector<std::string> entries = Entries(m_sorted);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "[..]"), 0);
    // Relies on the machine having a /tmp directory. It proves that the root was really listed, so
    // the missing parent entry is not just the sign of an empty list.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "[tmp]"), 1);
}

TEST_F(CDirListTest, MissingDirectoryEmptiesTheList)
{
    // The old entry shows that a failed listing still clears the list instead of leaving names
    // from another directory.
    m_sorted.AddString("stale");
    EXPECT_FALSE(m_dlg.DlgDirList((TempDir() / "gone/*.*").string(), IDC_LIST, DDL_DIRECTORY));
    EXPECT_EQ(m_sorted.GetCount(), 0);
}

TEST_F(CDirListTest, DirSelectStripsBrackets)
{
    m_dlg.DlgDirList(TempDir().string(), IDC_LIST, DDL_DIRECTORY);
    std::string text;
    m_sorted.SetCurSel(m_sorted.FindStringExact("[Sub]"));
    // The return value tells the kinds apart, true for a directory and false for a file. False is
    // no failure: the text is filled in both cases.
    EXPECT_TRUE(m_dlg.DlgDirSelect(text, IDC_LIST));
    EXPECT_EQ(text, "Sub");
    m_sorted.SetCurSel(m_sorted.FindStringExact("b.txt"));
    EXPECT_FALSE(m_dlg.DlgDirSelect(text, IDC_LIST));
    EXPECT_EQ(text, "b.txt");
}
