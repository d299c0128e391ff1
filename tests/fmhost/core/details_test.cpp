// The details view's entries, sorting, line layout and change signature, and double-clicking a
// file: through the registration database's open command for its extension when one is
// registered, else the desktop's opener, each with the file as one argument.
#include "fmhost/core/details.h"

#include "platform/program_start.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>

namespace {

// Leaves m_strAttributes as the struct starts it. A test that needs attribute letters sets them on
// the returned entry.
CDetailsEntry Entry(const char* pszName, bool bDirectory, std::uint64_t nSize, std::time_t tWhen)
{
    CDetailsEntry entry;
    entry.m_strName = pszName;
    entry.m_bDirectory = bDirectory;
    entry.m_nSize = nSize;
    entry.m_tModified = tWhen;
    return entry;
}

// Keeps the order of the entries, so a sort result can be compared with a plain list of names.
std::vector<std::string> Names(const std::vector<CDetailsEntry>& entries)
{
    std::vector<std::string> names;
    for (const CDetailsEntry& entry : entries)
        names.push_back(entry.m_strName);
    return names;
}

TEST(FmHostDetails, SortsByEachColumnWithFoldersFirst)
{
    // The sizes and times hold deliberate ties: A.c and c.txt are both 500 bytes, and the folders
    // all have size 0, so the second sort key shows as well as the first.
    const std::vector<CDetailsEntry> entries = {
        Entry("b.txt", false, 10, 300),  Entry("sub", true, 0, 100),   Entry("A.c", false, 500, 100),
        Entry("c.txt", false, 500, 200), Entry("..", true, 0, 900),    Entry("Docs", true, 0, 50),
        Entry("zz", false, 1, 400),
    };
    struct CCase {
        DetailsSort m_nSort;
        std::vector<std::string> m_expected;
    } cases[] = {
        {SORT_BY_NAME, {"..", "Docs", "sub", "A.c", "b.txt", "c.txt", "zz"}},
        {SORT_BY_TYPE, {"..", "Docs", "sub", "zz", "A.c", "b.txt", "c.txt"}},
        {SORT_BY_SIZE, {"..", "Docs", "sub", "A.c", "c.txt", "b.txt", "zz"}},
        {SORT_BY_DATE, {"..", "sub", "Docs", "zz", "b.txt", "c.txt", "A.c"}},
    };
    for (const CCase& c : cases) {
        std::vector<CDetailsEntry> sorted = entries;
        SortDetails(sorted, c.m_nSort);
        EXPECT_EQ(Names(sorted), c.m_expected) << "sort " << c.m_nSort;
    }
}

// The parent entry stays on top even when reversed. By date, ".." has the newest time, 900, and
// would come last among the folders if it were turned around with them, yet Docs (50) and sub
// (100) follow it.
TEST(FmHostDetails, ReversedTurnsEachGroupAroundAndKeepsFoldersFirst)
{
    const std::vector<CDetailsEntry> entries = {
        Entry("b.txt", false, 10, 300), Entry("sub", true, 0, 100), Entry("..", true, 0, 900),
        Entry("A.c", false, 500, 100),  Entry("Docs", true, 0, 50),
    };
    // Reversing turns the name tie-break around too: sub and Docs both have size 0 and come out in
    // descending name order.
    struct CCase {
        DetailsSort m_nSort;
        std::vector<std::string> m_expected;
    } cases[] = {
        {SORT_BY_NAME, {"..", "sub", "Docs", "b.txt", "A.c"}},
        {SORT_BY_SIZE, {"..", "sub", "Docs", "b.txt", "A.c"}},
        {SORT_BY_DATE, {"..", "Docs", "sub", "A.c", "b.txt"}},
    };
    for (const CCase& c : cases) {
        std::vector<CDetailsEntry> sorted = entries;
        SortDetails(sorted, c.m_nSort, true);
        EXPECT_EQ(Names(sorted), c.m_expected) << "sort " << c.m_nSort;
    }
}

TEST(FmHostDetails, SortingByTheSameColumnAgainReversesIt)
{
    // A fresh order is by name and not reversed, which is why choosing the name column first gives
    // a reversed one.
    CDetailsOrder order;
    EXPECT_EQ(NextOrder(order, SORT_BY_NAME), (CDetailsOrder{SORT_BY_NAME, true}));
    EXPECT_EQ(NextOrder(order, SORT_BY_SIZE), (CDetailsOrder{SORT_BY_SIZE, false}));
    // A new column starts unreversed even when the previous one was reversed. The direction
    // belongs to the column and is not carried over.
    EXPECT_EQ(NextOrder({SORT_BY_SIZE, true}, SORT_BY_DATE), (CDetailsOrder{SORT_BY_DATE, false}));
    EXPECT_EQ(NextOrder({SORT_BY_DATE, true}, SORT_BY_DATE), (CDetailsOrder{SORT_BY_DATE, false}));
    // Runs from one before column 0 to one past the attributes column, so out-of-range numbers are
    // refused as well. The attributes column itself sorts nothing.
    for (int nColumn = -1; nColumn <= DETAILS_ATTRIBUTES_COLUMN + 1; ++nColumn) {
        // SORT_BY_TYPE has no column, so if SortOfColumn returned true without setting nSort, the
        // round trip through ColumnOfSort would give -1 and fail.
        DetailsSort nSort = SORT_BY_TYPE;
        bool bSorts = SortOfColumn(nColumn, nSort);
        EXPECT_EQ(bSorts, nColumn >= DETAILS_NAME_COLUMN && nColumn < DETAILS_ATTRIBUTES_COLUMN) << nColumn;
        if (bSorts) {
            EXPECT_EQ(ColumnOfSort(nSort), nColumn);
        }
    }
    EXPECT_EQ(ColumnOfSort(SORT_BY_TYPE), -1);
}

TEST(FmHostDetails, LinesHaveFixedColumns)
{
    // The line prints the time in the process's time zone. Fixing it to UTC, with tzset to make
    // the C library take it up, keeps the expected text the same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    // 1970 has 365 days, so 366 days after the epoch is 2 January 1971, and the rest adds 13:05.
    CDetailsEntry file = Entry("données.txt", false, 1234, 86400 * 366 + 3600 * 13 + 60 * 5);
    file.m_strAttributes = "rx";
    // The name is 11 characters but 12 bytes in UTF-8. Padding counts characters: 3 spaces fill
    // the 14-wide name column, and 10 more put the four digits at the end of the next 14. Counting
    // bytes would give one space fewer.
    EXPECT_EQ(DetailsLine(file, 14), "données.txt" + std::string(13, ' ') + "1234  1971-01-02 13:05  rx");
    CDetailsEntry dir = Entry("sub", true, 4096, 0);
    dir.m_strAttributes = "d";
    // A folder gets a slash, which counts toward its width, and its size of 4096 is left blank.
    // The 18 spaces are 2 to fill the name column, 14 for the empty size part and 2 before the
    // date.
    EXPECT_EQ(DetailsLine(dir, 6), "sub/" + std::string(18, ' ') + "1970-01-01 00:00  d");
    EXPECT_EQ(NameColumnWidth({file, dir}), 11u);
    // One very long name cannot push the other columns away, because the width stops at
    // MAX_NAME_COLUMN.
    EXPECT_EQ(NameColumnWidth({Entry(std::string(100, 'n').c_str(), false, 0, 0)}), MAX_NAME_COLUMN);
}

TEST(FmHostDetails, ReadsAttributesAndHidesDotNamesUnlessAsked)
{
    CTempDir dir;
    dir.WriteFile("plain.txt", "12345");
    dir.WriteFile(".hidden", "");
    dir.WriteFile("tool", "#!/bin/sh\n");
    // The modes are set explicitly because they decide the letters: an execute bit gives "x", and
    // a file without write permission gives "r".
    chmod(dir.Join("tool").c_str(), 0755);
    dir.WriteFile("locked", "");
    chmod(dir.Join("locked").c_str(), 0444);
    ASSERT_EQ(symlink("plain.txt", dir.Join("link").c_str()), 0);
    std::filesystem::create_directory(dir.Join("folder"));

    std::vector<CDetailsEntry> shown = ReadDetails(dir.Path(), false);
    SortDetails(shown, SORT_BY_NAME);
    EXPECT_EQ(Names(shown), (std::vector<std::string>{"..", "folder", "link", "locked", "plain.txt", "tool"}));
    // Gives a marker text for an absent name instead of dereferencing end(), so a lost entry shows
    // up as a readable mismatch.
    auto attributes = [&](const std::string& name) {
        auto it = std::find_if(shown.begin(), shown.end(), [&](const CDetailsEntry& e) { return e.m_strName == name; });
        return it == shown.end() ? std::string("<missing>") : it->m_strAttributes;
    };
    EXPECT_EQ(attributes("folder"), "d");
    EXPECT_EQ(attributes("link"), "l");
    EXPECT_EQ(attributes("locked"), "r");
    EXPECT_EQ(attributes("tool"), "x");
    // The size is that of the target: plain.txt holds 5 bytes, while the link itself would report
    // 9, the length of the name it stores. The attribute still says "l".
    EXPECT_EQ(std::find_if(shown.begin(), shown.end(), [](const CDetailsEntry& e) { return e.m_strName == "link"; })->m_nSize, 5u);

    std::vector<CDetailsEntry> all = ReadDetails(dir.Path(), true);
    // Only .hidden is added. The parent entry is in both lists although its name starts with dots.
    EXPECT_EQ(all.size(), shown.size() + 1);
    EXPECT_NE(std::find_if(all.begin(), all.end(), [](const CDetailsEntry& e) { return e.m_strAttributes == "h"; }),
              all.end());
    // A folder that cannot be read gives no entries at all, not even the parent.
    EXPECT_TRUE(ReadDetails(dir.Join("missing"), true).empty());
    EXPECT_EQ(Names(ReadDetails("/", false)).front() == "..", false) << "no parent at the root";
}

TEST(FmHostDetails, SignatureChangesWhenEntriesComeAndGo)
{
    CTempDir dir;
    std::string before = FolderSignature(dir.Path());
    // Reading an untouched folder twice must agree, else the view would see a change on each
    // check.
    EXPECT_EQ(FolderSignature(dir.Path()), before);
    dir.WriteFile("new.txt", "x");
    std::string added = FolderSignature(dir.Path());
    EXPECT_NE(added, before);
    // A rename keeps the number of files and their content, so a signature made from those alone
    // would miss it.
    std::filesystem::rename(dir.Join("new.txt"), dir.Join("renamed.txt"));
    EXPECT_NE(FolderSignature(dir.Path()), added);
}

// Members are built in the order declared, so m_dir must stay first: m_windir takes its path from
// it. They are destroyed in reverse, so the folder outlives the variables that point into it.
class FmHostOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback holds a bare pointer to this fixture, so TearDown has to remove it before
        // the fixture is destroyed.
        platform::SetProgramStartObserver([this](const std::string& line, int) { m_starts.push_back(line); });
    }
    void TearDown() override { platform::SetProgramStartObserver(nullptr); }

    CTempDir m_dir;
    CScopedEnv m_windir{"CORVANE_WINDIR", m_dir.Join("win")};
    CScopedEnv m_registry{"CORVANE_REGISTRY", ""};
    CScopedEnv m_mime{"CORVANE_MIME_DIR", ""};
    CScopedEnv m_exec{"CORVANE_EXEC", "record"};
    std::vector<std::string> m_starts;
};

TEST_F(FmHostOpen, RegisteredExtensionStartsItsOpenCommandAndOthersTheDesktopOpener)
{
    // An extension names a class, and the class holds the command. Three cases are set up: a
    // command with %1, one without it, and a class with no command at all.
    m_dir.WriteFile("win/registry.txt", ".abc = abcfile\nabcfile\\shell\\open\\command = /opt/v/viewer -r %1\n"
                                        ".nop = nopfile\nnopfile\\shell\\open\\command = /opt/v/plain\n"
                                        ".cls = clsonly\n");
    const std::string spaced = m_dir.Join("a \"b\".ABC");
    struct CCase {
        std::string m_strPath;
        // The upper-case .ABC still finds .abc. The path holds a space and quotes, so it is
        // wrapped in quotes with the inner ones escaped. Without %1, as for .nop, the file is
        // added at the end.
        std::string m_strStarted;
    } cases[] = {
        {spaced, "/opt/v/viewer -r \"" + m_dir.Join("a \\\"b\\\".ABC") + "\""},
        {m_dir.Join("x.nop"), "/opt/v/plain " + m_dir.Join("x.nop")},
        {m_dir.Join("x.cls"), "xdg-open " + m_dir.Join("x.cls")},
        {m_dir.Join("x.zzz"), "xdg-open " + m_dir.Join("x.zzz")},
        {m_dir.Join("noextension"), "xdg-open " + m_dir.Join("noextension")},
    };
    for (const CCase& c : cases) {
        m_starts.clear();
        // 32 is the lowest result that counts as started, as with the Windows calls that launch
        // programs.
        EXPECT_GE(OpenFileAsFileManager(c.m_strPath), 32);
        EXPECT_EQ(m_starts, std::vector<std::string>{c.m_strStarted}) << c.m_strPath;
    }
    std::string line;
    ASSERT_TRUE(RegisteredOpenCommand(spaced, line));
    // Cuts off the program and splits the rest again. Getting exactly "-r" and the original path
    // back proves that the quoting keeps the file one argument.
    std::string rest = line.substr(std::string("/opt/v/viewer").size());
    EXPECT_EQ(platform::SplitCommandArguments(rest), (std::vector<std::string>{"-r", spaced}));
}

// Setup's "Set MORE" writes the text-file class; the desktop names a text file's type instead, and
// a double-click on it must still reach that class's command.
TEST_F(FmHostOpen, TextFileOpensThroughTheTextFileClass)
{
    // Neither extension names txtfile. The type text/plain leads to that class, while
    // text/markdown does not, so the .md file goes to the desktop's opener.
    m_dir.WriteFile("win/registry.txt", ".txt = text/plain\n.md = text/markdown\n"
                                        "txtfile\\shell\\open\\command = /opt/c/more.exe %1\n");
    EXPECT_GE(OpenFileAsFileManager(m_dir.Join("notes.TXT")), 32);
    EXPECT_GE(OpenFileAsFileManager(m_dir.Join("read.md")), 32);
    EXPECT_EQ(m_starts, (std::vector<std::string>{"/opt/c/more.exe " + m_dir.Join("notes.TXT"),
                                                  "xdg-open " + m_dir.Join("read.md")}));
}

} // namespace
