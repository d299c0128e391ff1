// The extension's rule without any file manager: every command's line for one selected file and
// for none, the launch directory, the refusals and messages, the menu layout, and that a command
// with an unassigned number does nothing at all.
#include "tessel/core/command_table.h"
#include "tessel/core/menu_command.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Runs menu commands against an in-memory host and checks what they asked of it. A test sets the
// host's answers, calls RunMenuCommand with a number, then compares the recorded program lines,
// directory changes and message boxes, so the paths used need not exist. The menu tests do the
// same for BuildExtensionMenu with a second recorder that turns popup calls into text. The wide
// tests run from tables and build a fresh recorder for each case.
struct CShownMessage {
    std::string m_strText;
    std::string m_strCaption; // "(none)" for a box without a caption of its own
    unsigned m_nIcon;
};

// Every override adds to m_nCalls, so a test can tell that a command never touched the host at
// all.
class CFakeHost : public CExtensionHost {
public:
    std::string ReadLoadPath() override { ++m_nCalls; return m_strLoadPath; }
    std::string ReadEditor() override { ++m_nCalls; return m_strEditor; }
    std::string ReadShell() override { ++m_nCalls; return m_strShell; }
    std::uint32_t SelectionCount() override { ++m_nCalls; return m_nCount; }
    std::string CurrentDirectory() override { ++m_nCalls; return m_strCurrent; }
    // The name is written even when m_bFills is false. A command that ignored the result would
    // therefore go on with a usable name, and the "record not filled" case would catch it.
    bool SelectedFile(std::string& name) override
    {
        ++m_nCalls;
        name = m_strSelected;
        return m_bFills;
    }
    void ChangeDirectory(const std::string& dir) override { ++m_nCalls; m_chdirs.push_back(dir); }
    int StartProgram(const std::string& line) override
    {
        ++m_nCalls;
        m_starts.push_back(line);
        return m_nStartResult;
    }
    void ShowMessage(const CExtensionMessageText& message) override
    {
        ++m_nCalls;
        // A null caption becomes "(none)" because a std::string cannot be made from a null
        // pointer; the text has no such guard and must not be null.
        m_messages.push_back({message.m_pszText, message.m_pszCaption ? message.m_pszCaption : "(none)", message.m_nIcon});
    }

    void SelectOne(const std::string& name)
    {
        m_nCount = 1;
        m_strSelected = name;
    }

    std::string m_strLoadPath = "c:/corvane";
    std::string m_strEditor = "notepad.exe";
    std::string m_strShell = "command.com";
    std::uint32_t m_nCount = 0;
    std::string m_strCurrent = "/home/u/docs";
    std::string m_strSelected;
    bool m_bFills = true;
    // Follows the WinExec convention that a result above 31 means started: in RefusalsAndMessages
    // the editor's 32 brings no message and 2 does.
    int m_nStartResult = 33;
    int m_nCalls = 0;
    std::vector<std::string> m_chdirs;
    std::vector<std::string> m_starts;
    std::vector<CShownMessage> m_messages;
};

const char* const SEVERAL_TEXT =
    "Multiple file selections cannot be made from this level.  Select a single file (or none) and then "
    "select the required tool; multiple files can be selected in the resulting dialog (where appropriate)";

// The line each starting command gives for the selected file /home/u/docs/a.txt, and for none in a
// listing of /home/u/docs (du then names the directory).
struct CLineCase {
    int nNumber;
    const char* pszWithFile;
    // Null for a command that refuses to start without a file. Elsewhere the blank before the
    // missing name stays, as in "notepad.exe " for 16, while 4, 17 and 41 to 51 give the same line
    // either way.
    const char* pszWithNone;
};

// Number 18 is left out because it starts nothing, and 19, 20, 29, 39 and 40 are unassigned. A new
// starting command needs a row here, or the count at the end of the next test fails.
const CLineCase LINE_CASES[] = {
    {1, "c:/corvane/diff.exe -c /home/u/docs/a.txt", "c:/corvane/diff.exe -c "},
    {2, "c:/corvane/vostel.exe -c /home/u/docs/a.txt", "c:/corvane/vostel.exe -c "},
    {3, "c:/corvane/diff.exe -u /home/u/docs/a.txt", "c:/corvane/diff.exe -u "},
    {4, "c:/corvane/vostel.exe -d /home/u/docs", "c:/corvane/vostel.exe -d /home/u/docs"},
    {5, "c:/corvane/vostel.exe -f /home/u/docs/a.txt", "c:/corvane/vostel.exe -f "},
    {6, "c:/corvane/grep.exe /home/u/docs/a.txt", "c:/corvane/grep.exe "},
    {7, "c:/corvane/hd.exe /home/u/docs/a.txt", "c:/corvane/hd.exe "},
    {8, "c:/corvane/more.exe /home/u/docs/a.txt", "c:/corvane/more.exe "},
    {9, "c:/corvane/ostrel.exe /home/u/docs/a.txt", "c:/corvane/ostrel.exe "},
    {10, "c:/corvane/more.exe /p /home/u/docs/a.txt", nullptr},
    {11, "c:/corvane/sed.exe /home/u/docs/a.txt", "c:/corvane/sed.exe "},
    {12, "c:/corvane/vostel.exe -p /home/u/docs/a.txt", "c:/corvane/vostel.exe -p "},
    {13, "c:/corvane/vostel.exe -s /home/u/docs/a.txt", "c:/corvane/vostel.exe -s "},
    {14, "c:/corvane/vostel.exe -t /home/u/docs/a.txt", "c:/corvane/vostel.exe -t "},
    {15, "c:/corvane/vostel.exe -w /home/u/docs/a.txt", "c:/corvane/vostel.exe -w "},
    {16, "notepad.exe /home/u/docs/a.txt", "notepad.exe "},
    {17, "command.com", "command.com"},
    {21, "c:/corvane/calbrin.exe -d /home/u/docs/a.txt", "c:/corvane/calbrin.exe -d "},
    {22, "c:/corvane/calbrin.exe -u /home/u/docs/a.txt", "c:/corvane/calbrin.exe -u "},
    {23, "c:/corvane/calbrin.exe -e /home/u/docs/a.txt", "c:/corvane/calbrin.exe -e "},
    {24, "c:/corvane/calbrin.exe -f /home/u/docs/a.txt", "c:/corvane/calbrin.exe -f "},
    {25, "c:/corvane/calbrin.exe -x /home/u/docs/a.txt", "c:/corvane/calbrin.exe -x "},
    {26, "c:/corvane/calbrin.exe -y /home/u/docs/a.txt", "c:/corvane/calbrin.exe -y "},
    {27, "c:/corvane/calbrin.exe -s /home/u/docs/a.txt", "c:/corvane/calbrin.exe -s "},
    {28, "c:/corvane/calbrin.exe -r /home/u/docs/a.txt", "c:/corvane/calbrin.exe -r "},
    {30, "c:/corvane/filters.exe -c /home/u/docs/a.txt", "c:/corvane/filters.exe -c "},
    {31, "c:/corvane/filters.exe -o /home/u/docs/a.txt", "c:/corvane/filters.exe -o "},
    {32, "c:/corvane/filters.exe -e /home/u/docs/a.txt", "c:/corvane/filters.exe -e "},
    {33, "c:/corvane/filters.exe -m /home/u/docs/a.txt", "c:/corvane/filters.exe -m "},
    {34, "c:/corvane/filters.exe -f /home/u/docs/a.txt", "c:/corvane/filters.exe -f "},
    {35, "c:/corvane/filters.exe -g /home/u/docs/a.txt", "c:/corvane/filters.exe -g "},
    {36, "c:/corvane/filters.exe -s /home/u/docs/a.txt", "c:/corvane/filters.exe -s "},
    {37, "c:/corvane/filters.exe -t /home/u/docs/a.txt", "c:/corvane/filters.exe -t "},
    {38, "c:/corvane/filters.exe -n /home/u/docs/a.txt", "c:/corvane/filters.exe -n "},
    {41, "winhelp.exe c:/corvane/vostel.hlp", "winhelp.exe c:/corvane/vostel.hlp"},
    {42, "winhelp.exe c:/corvane/ostrel.hlp", "winhelp.exe c:/corvane/ostrel.hlp"},
    {43, "winhelp.exe c:/corvane/diff.hlp", "winhelp.exe c:/corvane/diff.hlp"},
    {44, "winhelp.exe c:/corvane/grep.hlp", "winhelp.exe c:/corvane/grep.hlp"},
    {45, "winhelp.exe c:/corvane/hd.hlp", "winhelp.exe c:/corvane/hd.hlp"},
    {46, "winhelp.exe c:/corvane/more.hlp", "winhelp.exe c:/corvane/more.hlp"},
    {47, "winhelp.exe c:/corvane/pr.hlp", "winhelp.exe c:/corvane/pr.hlp"},
    {48, "winhelp.exe c:/corvane/sed.hlp", "winhelp.exe c:/corvane/sed.hlp"},
    {49, "winhelp.exe c:/corvane/filters.hlp", "winhelp.exe c:/corvane/filters.hlp"},
    {50, "winhelp.exe c:/corvane/calbrin.hlp", "winhelp.exe c:/corvane/calbrin.hlp"},
    {51, "winhelp.exe c:/corvane/setup.hlp", "winhelp.exe c:/corvane/setup.hlp"},
};

// Each row runs on two new hosts, so every vector must hold exactly this command's single call.
// The launch directory comes from the file's name in the first run and from CurrentDirectory in
// the second; both are /home/u/docs, so one expected value serves.
TEST(TesselCommands, EveryCommandLineForOneFileAndForNone)
{
    for (const CLineCase& c : LINE_CASES) {
        CFakeHost one;
        one.SelectOne("/home/u/docs/a.txt");
        EXPECT_TRUE(RunMenuCommand(c.nNumber, one));
        EXPECT_EQ(one.m_starts, std::vector<std::string>{c.pszWithFile}) << c.nNumber;
        EXPECT_EQ(one.m_chdirs, std::vector<std::string>{"/home/u/docs"}) << c.nNumber;
        EXPECT_TRUE(one.m_messages.empty()) << c.nNumber;

        CFakeHost none;
        EXPECT_TRUE(RunMenuCommand(c.nNumber, none));
        EXPECT_EQ(none.m_chdirs, std::vector<std::string>{"/home/u/docs"}) << c.nNumber;
        // Command 10 is skipped here, yet the checks above still hold for it: it returns true and
        // changes directory even though it refuses to start.
        if (c.pszWithNone != nullptr) {
            EXPECT_EQ(none.m_starts, std::vector<std::string>{c.pszWithNone}) << c.nNumber;
        }
    }
    std::size_t nStarting = 0;
    // The comparison adds 1 for each row that is not CMDKIND_ABOUT. The table has 45 rows: 17 for
    // 1 to 17, 8 for 21 to 28, 9 for 30 to 38 and 11 for 41 to 51.
    for (const CMenuCommand& row : MenuCommands())
        nStarting += row.m_nKind != CMDKIND_ABOUT;
    EXPECT_EQ(nStarting, std::size(LINE_CASES)) << "every starting row has a case";
}

// The load path is put in front of both programs and help files, but winhelp.exe itself stays
// without a directory. One host serves all three commands, so m_starts lists them in the order
// they ran.
TEST(TesselCommands, InstallationDirectoryComesFromTheHost)
{
    CFakeHost host;
    host.m_strLoadPath = "/opt/corvane";
    host.SelectOne("/srv/x/b.c");
    RunMenuCommand(15, host);
    RunMenuCommand(44, host);
    RunMenuCommand(4, host);
    EXPECT_EQ(host.m_starts, (std::vector<std::string>{"/opt/corvane/vostel.exe -w /srv/x/b.c",
                                                       "winhelp.exe /opt/corvane/grep.hlp",
                                                       "/opt/corvane/vostel.exe -d /srv/x"}));
}

TEST(TesselCommands, NamesWithBlanksStayOneArgument)
{
    CFakeHost host;
    host.SelectOne("/home/u/my docs/a b.txt");
    RunMenuCommand(6, host);
    RunMenuCommand(16, host);
    RunMenuCommand(4, host);
    EXPECT_EQ(host.m_starts, (std::vector<std::string>{"c:/corvane/grep.exe \"/home/u/my docs/a b.txt\"",
                                                       "notepad.exe \"/home/u/my docs/a b.txt\"",
                                                       "c:/corvane/vostel.exe -d \"/home/u/my docs\""}));
    // The directory to change to carries no quotes, since they belong to the command line only and
    // would become part of the path.
    EXPECT_EQ(host.m_chdirs.front(), "/home/u/my docs");
}

TEST(TesselCommands, SeveralSelectedStopsEveryCommand)
{
    // The last two values have 0 and 1 in their low 16 bits, so a count cut to 16 bits would pass
    // for none or one selected file.
    for (std::uint32_t nCount : {2u, 7u, 0x10000u, 0x10001u}) {
        for (const CMenuCommand& row : MenuCommands()) {
            CFakeHost host;
            host.m_nCount = nCount;
            RunMenuCommand(row.m_nNumber, host);
            ASSERT_EQ(host.m_messages.size(), 1u) << row.m_nNumber;
            EXPECT_EQ(host.m_messages[0].m_strText, SEVERAL_TEXT);
            EXPECT_EQ(host.m_messages[0].m_strCaption, "Corvane File Selection");
            EXPECT_EQ(host.m_messages[0].m_nIcon, MSGICON_INFORMATION);
            EXPECT_TRUE(host.m_starts.empty() && host.m_chdirs.empty()) << row.m_nNumber;
        }
    }
}

// Each case sets the host's answers and names the one box expected, or none. A failed start brings
// a box only for the editor and the shell; a missing tool or help viewer is passed over in
// silence.
TEST(TesselCommands, RefusalsAndMessages)
{
    const struct {
        const char* pszWhat;
        int nNumber;
        std::uint32_t nCount;
        const char* pszSelected;
        bool bFills;
        int nStartResult;
        const char* pszText; // null: no message
        const char* pszCaption;
        unsigned nIcon;
        bool bStarts;
    } cases[] = {
        {"pr with none", 10, 0, "", true, 33, "No file selected!", "(none)", MSGICON_EXCLAMATION, false},
        {"record not filled", 15, 1, "/a/b", false, 33, "File Selection Fails", "(none)", MSGICON_EXCLAMATION, false},
        {"name without separator", 8, 1, "a.txt", true, 33, "File Selection Fails", "(none)", MSGICON_EXCLAMATION, false},
        {"editor missing", 16, 1, "/a/b", true, 2, "Cant execute editor - sorry", "Editor Option", MSGICON_INFORMATION, true},
        {"shell missing", 17, 0, "", true, 2, "Cant run command interpreter - sorry", "Shell Option", MSGICON_INFORMATION, true},
        {"editor started", 16, 0, "", true, 32, nullptr, nullptr, 0, true},
        {"tool missing", 15, 1, "/a/b", true, 2, nullptr, nullptr, 0, true},
        {"help missing", 41, 0, "", true, 0, nullptr, nullptr, 0, true},
        {"about", 18, 1, "/a/b", true, 33, "        Corvane Version 1.5\r\n", "UNIX Tools for Windows", MSGICON_INFORMATION, false},
    };
    for (const auto& c : cases) {
        CFakeHost host;
        host.m_nCount = c.nCount;
        host.m_strSelected = c.pszSelected;
        host.m_bFills = c.bFills;
        host.m_nStartResult = c.nStartResult;
        RunMenuCommand(c.nNumber, host);
        EXPECT_EQ(host.m_starts.size(), c.bStarts ? 1u : 0u) << c.pszWhat;
        if (c.pszText == nullptr) {
            EXPECT_TRUE(host.m_messages.empty()) << c.pszWhat;
            // Stops here because pszCaption is null as well, and comparing a std::string with a
            // null pointer is undefined.
            continue;
        }
        ASSERT_EQ(host.m_messages.size(), 1u) << c.pszWhat;
        EXPECT_EQ(host.m_messages[0].m_strText, c.pszText) << c.pszWhat;
        EXPECT_EQ(host.m_messages[0].m_strCaption, c.pszCaption) << c.pszWhat;
        EXPECT_EQ(host.m_messages[0].m_nIcon, c.nIcon) << c.pszWhat;
    }
}

// The shell's line is passed on exactly as configured, with its own arguments and without a
// trailing blank, even when a file is selected.
TEST(TesselCommands, ShellNeverGetsTheFile)
{
    CFakeHost host;
    host.m_strShell = "/bin/sh -i";
    host.SelectOne("/home/u/a.txt");
    RunMenuCommand(17, host);
    EXPECT_EQ(host.m_starts, std::vector<std::string>{"/bin/sh -i"});
}

TEST(TesselCommands, UnassignedNumbersDoNothing)
{
    for (int nNumber : {0, 19, 20, 29, 39, 40, 52, 99, 100, 101, 102, 65535}) {
        CFakeHost host;
        host.SelectOne("/a/b");
        EXPECT_FALSE(RunMenuCommand(nNumber, host));
        // Zero calls means the number is looked up before the host is asked for its settings or
        // selection.
        EXPECT_EQ(host.m_nCalls, 0) << nNumber;
    }
}

TEST(TesselCommands, SelectionStateAndLaunchDirectory)
{
    const std::pair<std::uint32_t, SelectionState> counts[] = {
        {0, SELECTION_NONE}, {1, SELECTION_ONE}, {2, SELECTION_SEVERAL},
        {0xFFFF, SELECTION_SEVERAL}, {0x10000, SELECTION_SEVERAL}, {0x10001, SELECTION_SEVERAL}};
    for (const auto& [nCount, nState] : counts)
        EXPECT_EQ(SelectionOfCount(nCount), nState) << nCount;

    // The directory ends before the last separator of either kind, so a slash followed later by a
    // backslash is cut at the backslash, and the other way round. A file in the root keeps "/", as
    // an empty directory could not be entered. A name that ends in a separator is accepted and
    // loses only that.
    const std::pair<const char*, const char*> names[] = {
        {"/home/u/a.txt", "/home/u"}, {"/a.txt", "/"}, {"C:\\DOCS\\A.TXT", "C:\\DOCS"},
        {"/x/y\\z", "/x/y"}, {"/x\\y/z", "/x\\y"}, {"dir/", "dir"}};
    for (const auto& [pszName, pszDir] : names) {
        std::string dir;
        EXPECT_TRUE(LaunchDirectoryOf(pszName, dir)) << pszName;
        EXPECT_EQ(dir, pszDir) << pszName;
    }
    // A name without a separator, the empty one included, returns false and must leave the
    // caller's string as it was.
    std::string dir = "kept";
    EXPECT_FALSE(LaunchDirectoryOf("a.txt", dir));
    EXPECT_FALSE(LaunchDirectoryOf("", dir));
    EXPECT_EQ(dir, "kept");
}

// Records the menu calls as text: "P<n>" for a popup, items as "<n> text", "-" and "[P<n> text]".
class CRecordingSink : public CMenuSink {
public:
    // Handles are positions counted from 1, which keeps 0 free as the sign of failure. Popups
    // share the m_nFailAfter countdown with Add.
    std::uint32_t CreatePopup() override
    {
        if (m_nFailAfter-- == 0)
            return 0;
        m_popups.emplace_back();
        return static_cast<std::uint32_t>(m_popups.size());
    }
    bool AppendCommand(std::uint32_t hMenu, int nNumber, const char* pszText) override
    {
        return Add(hMenu, std::to_string(nNumber) + " " + pszText);
    }
    bool AppendSeparator(std::uint32_t hMenu) override { return Add(hMenu, "-"); }
    bool AppendPopup(std::uint32_t hMenu, std::uint32_t hPopup, const char* pszText) override
    {
        return Add(hMenu, "[P" + std::to_string(hPopup) + " " + pszText + "]");
    }
    // An unknown handle fails without using up the countdown, because || stops before
    // m_nFailAfter-- is evaluated.
    bool Add(std::uint32_t hMenu, const std::string& line)
    {
        if (hMenu < 1 || hMenu > m_popups.size() || m_nFailAfter-- == 0)
            return false;
        m_popups[hMenu - 1].push_back(line);
        return true;
    }

    std::vector<std::vector<std::string>> m_popups;
    // Number of calls that succeed before one fails: with 3, the fourth call does. The countdown
    // then goes below 0, so later calls succeed again; starting at -1 it does not meet 0 in a menu
    // build.
    int m_nFailAfter = -1;
};

// Handles show the order of creation: the main menu is 1 and the Ma&n popup is 4, although it
// stands before popups 2 and 3 in the main menu. Lines follow the display order, which is not
// always by number: 38 comes between 35 and 36.
TEST(TesselMenu, PopupsInOrderWithTheirLines)
{
    CRecordingSink sink;
    ASSERT_EQ(BuildExtensionMenu(sink), 1u);
    ASSERT_EQ(sink.m_popups.size(), 4u);
    EXPECT_EQ(sink.m_popups[0],
              (std::vector<std::string>{"1 &Cmp...", "2 Cspl&it...", "3 &Diff...", "4 D&u...", "5 &File...",
                                        "6 &Grep...", "7 &Hd...", "[P4 Ma&n...]", "8 &More...", "9 Pa&x...",
                                        "10 &Pr...", "11 &Sed...", "12 Sp&lit...", "13 St&rings...", "14 &Tail...",
                                        "15 &Wc...", "-", "[P2 e&Xchange...]", "[P3 &Filters...]", "-",
                                        "16 &Editor...", "17 She&ll...", "-", "18 &About..."}));
    EXPECT_EQ(sink.m_popups[1],
              (std::vector<std::string>{"21 Do&s2unix...", "22 Uni&x2dos...", "23 Uu&encode...", "24 Uu&decode...",
                                        "25 &Compress...", "26 U&ncompress...", "27 &Gzip...", "28 G&unzip..."}));
    EXPECT_EQ(sink.m_popups[2],
              (std::vector<std::string>{"30 &Cat...", "31 C&ol...", "32 &Expand...", "33 F&mt...", "34 &Fold...",
                                        "35 &Grex...", "38 &Nl...", "36 &Sort...", "37 &Tr..."}));
    EXPECT_EQ(sink.m_popups[3],
              (std::vector<std::string>{"41 &Utilites", "-", "42 &Archiving", "43 &Compare files",
                                        "44 &Search files", "45 &Display files (binary)", "46 &Display files (text)",
                                        "47 &Printing", "48 &Stream editor", "-", "49 &Filters...",
                                        "50 e&Xchange...", "-", "51 &Setup..."}));
}

// A full build makes 59 calls, 4 for popups and 55 for lines, so each value makes one call fail
// inside it; 0 hits the first CreatePopup. Only that one call fails, so a builder that overlooked
// it would finish and return a handle.
TEST(TesselMenu, AFailedMenuCallRefusesLoading)
{
    for (int nFailAfter : {0, 3, 10, 40}) {
        CRecordingSink sink;
        sink.m_nFailAfter = nFailAfter;
        EXPECT_EQ(BuildExtensionMenu(sink), 0u) << nFailAfter;
    }
}

} // namespace
