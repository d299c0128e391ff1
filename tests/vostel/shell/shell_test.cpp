// vostel's start-up logic: the switch, the command-line file, start values and the new-document flow.
#include "vostel/shell/shell.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Table tests call the command-line, dialog and list functions directly, while the NewDocumentTest
// cases run RunNewDocument against CFakeHost, which answers from fixed values and records the
// dialog kind, start values and title it is given. The flow works on the globals CurrentUtility,
// CommandLineText and CommandLineFile, so a case sets them through Start first. One run uses up
// the command line, and CurrentUtility carries the choice into the next run unless it is set back
// to UTIL_NONE.
TEST(ShellTest, SwitchSelectsOnlyLowerCaseLettersOfTheTable)
{
    const struct {
        const char* pszText;
        UtilityKind nExpected;
    } cases[] = {
        {"-c c:\\a\\b.txt", UTIL_CSPLIT}, {"-d", UTIL_DU}, {"-f x", UTIL_FILE}, {"-p c:\\a\\big.dat", UTIL_SPLIT},
        {"-s report.txt", UTIL_STRINGS}, {"-t", UTIL_TAIL}, {"-w c:\\src\\main.c", UTIL_WC},
        {"-x c:\\a\\b.txt", UTIL_NONE}, {"-W c:\\a\\b.txt", UTIL_NONE}, {"c:\\data\\report.txt", UTIL_NONE},
        {"", UTIL_NONE}, {"-", UTIL_NONE}, {"w", UTIL_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UtilityFromCommandLine(c.pszText), c.nExpected) << c.pszText;
}

TEST(ShellTest, CommandLineFileIsTheLowerCasedTailAfterTheLastSeparator)
{
    // Slash and backslash both count as separators. A name without one is dropped, so -s
    // report.txt yields an empty file, as does a path that ends in a separator. Bytes above 0x7F
    // pass through the lower-casing unchanged.
    const struct {
        const char* pszText;
        const char* pszFile;
    } cases[] = {
        {"-w c:\\data\\REPORT.TXT", "report.txt"}, {"-w /home/u/Main.C", "main.c"}, {"-s report.txt", ""},
        {"-t", ""}, {"-w a/b\\c.txt", "c.txt"}, {"-w dir/", ""}, {"-w /tmp/\xc3\x84X.TXT", "\xc3\x84x.txt"},
    };
    for (const auto& c : cases) {
        CommandLineText = c.pszText;
        TakeCommandLineFile();
        EXPECT_EQ(CommandLineFile, c.pszFile) << c.pszText;
        // The text is cut down to the same tail, which removes the switch, so the utility has to
        // be read from it before this call.
        EXPECT_EQ(CommandLineText, c.pszFile);
    }
}

TEST(ShellTest, WcPatternKeepsTheExtensionOnly)
{
    // The extension starts at the last dot and is lower-cased: a.tar.GZ gives *.gz. A name without
    // a dot gives *.*, while a trailing dot is kept with nothing after it.
    EXPECT_EQ(WcFilePattern("main.c"), "*.c");
    EXPECT_EQ(WcFilePattern("makefile"), "*.*");
    EXPECT_EQ(WcFilePattern(""), "*.*");
    EXPECT_EQ(WcFilePattern("a.tar.GZ"), "*.gz");
    EXPECT_EQ(WcFilePattern("notes."), "*.");
}

TEST(ShellTest, StartValuesOfEachDialog)
{
    const std::string d = "/work", f = "big.dat";
    using V = std::vector<CStartValue>;
    EXPECT_EQ(DialogStartValues(UTIL_CSPLIT, d, f),
              (V{{1000, START_TEXT, f}, {114, START_TEXT, "xx"}, {115, START_NUMBER, "", 2}}));
    EXPECT_EQ(DialogStartValues(UTIL_DU, d, f), (V{{1007, START_TEXT, d}, {105, START_RADIO, "", 0}}));
    EXPECT_EQ(DialogStartValues(UTIL_FILE, d, f),
              (V{{1002, START_TEXT, d}, {1000, START_TEXT, "*.*"}, {101, START_RADIO, "", 0}}));
    EXPECT_EQ(DialogStartValues(UTIL_SPLIT, d, f),
              (V{{1000, START_TEXT, f}, {1001, START_TEXT, "xaa"}, {1004, START_NUMBER, "", 1000},
                 {103, START_RADIO, "", 0}, {101, START_RADIO, "", 0}}));
    EXPECT_EQ(DialogStartValues(UTIL_STRINGS, d, f),
              (V{{123, START_TEXT, d}, {121, START_TEXT, f}, {122, START_NUMBER, "", 4}, {1000, START_RADIO, "", 0}}));
    EXPECT_EQ(DialogStartValues(UTIL_TAIL, d, f),
              (V{{109, START_TEXT, d}, {108, START_TEXT, f}, {111, START_NUMBER, "", 10}, {112, START_RADIO, "", 1}}));
    // wc turns the file name into a pattern, big.dat into *.dat, where split, strings and tail
    // pass the name itself.
    EXPECT_EQ(DialogStartValues(UTIL_WC, d, f),
              (V{{1007, START_TEXT, d}, {1000, START_TEXT, "*.dat"}, {1002, START_CHECK, "", 1},
                 {1003, START_CHECK, "", 1}, {1004, START_CHECK, "", 1}}));
}

TEST(ShellTest, UtilityTableMatchesTheResources)
{
    const CUtilityInfo* pWc = FindUtility(UTIL_WC);
    ASSERT_NE(pWc, nullptr);
    EXPECT_EQ(pWc->nDialogId, 111);
    EXPECT_EQ(pWc->nHelpButtonId, 126);
    EXPECT_EQ(pWc->nHelpContext, 1008);
    EXPECT_EQ(FindUtility(-1), nullptr);
    EXPECT_EQ(FindUtility(UTILITY_COUNT), nullptr);
    // The table has an entry for each kind from 0 to UTILITY_COUNT - 1. bReports is false for
    // csplit and split, whose runs also return false from RunNewDocument.
    for (int i = 0; i < UTILITY_COUNT; ++i) {
        EXPECT_EQ(FindUtility(i)->nKind, i);
        EXPECT_EQ(FindUtility(i)->bReports, i != UTIL_CSPLIT && i != UTIL_SPLIT);
    }
}

// Answers the flow's questions from fixed values and records what it was asked.
class CFakeHost : public CNewDocumentHost {
public:
    UtilityKind SelectUtility() override
    {
        ++m_nSelections;
        return m_nSelect;
    }
    bool RunUtilityDialog(UtilityKind kind, const std::vector<CStartValue>& values) override
    {
        m_nDialog = kind;
        m_values = values;
        return m_bDialogOk;
    }
    // Mixed case lets a test tell the lower-cased start directory from the title, which keeps its
    // case.
    std::string CurrentDirectory() override { return "/Work/Dir"; }
    void SetDocumentTitle(const std::string& title) override { m_title = title; }

    // Returns the first text value of control 1000 or 121. The kind has to be checked too, because
    // 1000 is a radio button in the strings dialog. A question mark means there was no such field,
    // as opposed to an empty one.
    std::string FileField() const
    {
        for (const CStartValue& value : m_values) {
            if (value.nKind == START_TEXT && (value.nControl == 1000 || value.nControl == 121))
                return value.strText;
        }
        return "?";
    }

    UtilityKind m_nSelect = UTIL_NONE;
    bool m_bDialogOk = true;
    int m_nSelections = 0;
    // Empty until a dialog is requested, so a test can tell that the flow stopped before it.
    std::optional<UtilityKind> m_nDialog;
    std::vector<CStartValue> m_values;
    std::optional<std::string> m_title;
};

class NewDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { Start(""); }
    // The globals outlive a test, so state left by an earlier run would steer the next one.
    // UTIL_NONE makes the flow look at the command line again.
    static void Start(const char* pszCommandLine)
    {
        CurrentUtility = UTIL_NONE;
        CommandLineText = pszCommandLine;
        CommandLineFile.clear();
    }
    CFakeHost m_host;
};

TEST_F(NewDocumentTest, WcFromTheCommandLineThenFileNewGetsEverything)
{
    Start("-w c:\\src\\MAIN.C");
    EXPECT_TRUE(RunNewDocument(m_host));
    EXPECT_EQ(m_host.m_nSelections, 0);
    EXPECT_EQ(m_host.m_nDialog, UTIL_WC);
    EXPECT_EQ(m_host.FileField(), "*.c");
    EXPECT_EQ(m_host.m_values[0].strText, "/work/dir");
    EXPECT_EQ(m_host.m_title, "/Work/Dir");
    EXPECT_TRUE(CommandLineText.empty());

    // The utility is still wc, but the file went with the first run, so the pattern for an empty
    // name appears.
    EXPECT_TRUE(RunNewDocument(m_host));
    EXPECT_EQ(m_host.FileField(), "*.*");
}

TEST_F(NewDocumentTest, UnknownSwitchShowsTheSelectionAndKeepsTheFile)
{
    for (const char* pszLine : {"-x c:\\a\\b.txt", "-W c:\\a\\b.txt", "c:\\a\\b.txt"}) {
        Start(pszLine);
        m_host.m_nSelect = UTIL_STRINGS;
        m_host.m_nSelections = 0;
        EXPECT_TRUE(RunNewDocument(m_host));
        EXPECT_EQ(m_host.m_nSelections, 1) << pszLine;
        EXPECT_EQ(m_host.m_nDialog, UTIL_STRINGS);
        EXPECT_EQ(m_host.FileField(), "b.txt");
        EXPECT_EQ(CurrentUtility, UTIL_STRINGS);
    }
}

TEST_F(NewDocumentTest, StringsWithoutSeparatorGetsNoFile)
{
    Start("-s report.txt");
    EXPECT_TRUE(RunNewDocument(m_host));
    EXPECT_EQ(m_host.FileField(), "");
}

TEST_F(NewDocumentTest, CancelFailsAndLeavesTheTitle)
{
    Start("");
    EXPECT_FALSE(RunNewDocument(m_host)); // selection cancelled
    EXPECT_FALSE(m_host.m_nDialog.has_value());
    EXPECT_EQ(CurrentUtility, UTIL_NONE);

    Start("-w c:\\a\\b.txt");
    m_host.m_bDialogOk = false;
    // A cancelled dialog leaves CurrentUtility at wc, whereas the cancelled selection above leaves
    // it at UTIL_NONE.
    EXPECT_FALSE(RunNewDocument(m_host));
    EXPECT_FALSE(m_host.m_title.has_value());
    EXPECT_EQ(CurrentUtility, UTIL_WC);
}

TEST_F(NewDocumentTest, SplitAndCsplitAlwaysFail)
{
    // The host accepts the dialog here, m_bDialogOk being true, so the false result comes from the
    // kind and not from a cancel.
    for (const char* pszLine : {"-p c:\\a\\big.dat", "-c c:\\a\\big.dat"}) {
        Start(pszLine);
        EXPECT_FALSE(RunNewDocument(m_host));
        EXPECT_EQ(m_host.FileField(), "big.dat");
        EXPECT_FALSE(m_host.m_title.has_value());
    }
}

TEST_F(NewDocumentTest, SwitchToAfterARunOffersTheSelection)
{
    Start("-w c:\\a\\b.txt");
    EXPECT_TRUE(RunNewDocument(m_host));
    m_host.m_title.reset();
    // The first run used up the command line, so with UTIL_NONE set there is nothing left to
    // choose by and the host is asked.
    CurrentUtility = UTIL_NONE;
    m_host.m_nSelect = UTIL_SPLIT;
    EXPECT_FALSE(RunNewDocument(m_host));
    EXPECT_EQ(m_host.m_nSelections, 1);
    EXPECT_EQ(m_host.m_nDialog, UTIL_SPLIT);
    EXPECT_FALSE(m_host.m_title.has_value());
}

} // namespace

namespace {

TEST(ShellTest, ListEntriesNameDirectoriesDrivesAndFiles)
{
    // Brackets mark a directory and bracketed dashes a drive, whose letter is lower-cased. A bare
    // name is a file when files are listed; otherwise the result is ENTRY_DIRECTORY with an empty
    // target, as for an empty entry.
    const struct {
        const char* pszEntry;
        bool bListFiles;
        ListEntryKind nKind;
        const char* pszTarget;
    } cases[] = {
        {"[..]", false, ENTRY_DIRECTORY, ".."}, {"[src]", true, ENTRY_DIRECTORY, "src"},
        {"[-C-]", false, ENTRY_DRIVE, "c"},     {"main.c", true, ENTRY_FILE, "main.c"},
        {"x", false, ENTRY_DIRECTORY, ""},      {"", false, ENTRY_DIRECTORY, ""},
    };
    for (const auto& c : cases) {
        std::string strTarget;
        EXPECT_EQ(ParseListEntry(c.pszEntry, c.bListFiles, strTarget), c.nKind) << c.pszEntry;
        EXPECT_EQ(strTarget, c.pszTarget) << c.pszEntry;
    }
    EXPECT_EQ(AppendFileName("", "a.c"), "a.c");
    EXPECT_EQ(AppendFileName("*.h", "a.c"), "*.h a.c");
}

TEST(ShellTest, RequiredFieldsOfTheBrowsingDialogs)
{
    EXPECT_STREQ(RequiredFieldMessage(UTIL_DU, "", "x"), "No directory specified");
    EXPECT_EQ(RequiredFieldMessage(UTIL_DU, "/d", ""), nullptr);
    for (UtilityKind kind : {UTIL_FILE, UTIL_STRINGS, UTIL_TAIL, UTIL_WC}) {
        EXPECT_STREQ(RequiredFieldMessage(kind, "/d", ""), "No input file specified");
        EXPECT_EQ(RequiredFieldMessage(kind, "/d", "*.*"), nullptr);
    }
    EXPECT_EQ(RequiredFieldMessage(UTIL_SPLIT, "", ""), nullptr);
    EXPECT_EQ(FindBrowseRule(UTIL_WC)->nListId, 107);
    EXPECT_FALSE(FindBrowseRule(UTIL_WC)->bLowerCase);
    EXPECT_EQ(FindBrowseRule(UTIL_CSPLIT), nullptr);
}

} // namespace
