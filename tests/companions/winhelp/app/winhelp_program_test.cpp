// winhelp run unattended: the page and anchor a command line names (tessel's backslash join, a
// context number, .hlp for .html), Contents, Back, Forward, Find and its message, a missing page;
// and in-process, links followed to pages, anchors and the desktop's opener.
#include "companions/winhelp/winhelp_app.h"
#include "framework/script/script_backend.h"
#include "platform/program_start.h"

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Writes two small linked pages into a help folder and checks what winhelp shows of them. The
// first tests run the program with a command line and a script, then compare its whole transcript
// with the expected text. The link tests instead start the application inside the test on a script
// backend and call the view's methods. There the backend must be set before InitInstance and stay
// set until the documents are released.
const char GREP_PAGE[] = "<html><head><title>Searching files</title></head><body>\n"
                         "<h1 id=\"contents\">grep</h1><p>Finds lines. See <a href=\"sed.hlp#script\">sed</a>.</p>\n"
                         "<h2 id=\"2\">Options</h2><p>Ignore case finds Case and case.</p></body></html>\n";
const char SED_PAGE[] = "<html><head><title>Stream editor</title></head><body>\n"
                        "<h1>sed</h1><h2 id=\"script\">The script</h2><p>One command a line.</p></body></html>\n";

// Help() lies below the root of m_run, so the pages belong to that run's own tree. Transcript()
// answers for the latest Run, which lets a test run the program twice.
class WinhelpProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Help());
        test_support::WriteFile(Help() + "/grep.html", GREP_PAGE);
        test_support::WriteFile(Help() + "/sed.html", SED_PAGE);
    }
    std::string Help() const { return m_run.Root() + "/lib/corvane"; }
    int Run(const std::vector<std::string>& args, const std::string& script) { return m_run.Run(args, script); }
    std::string Transcript() const { return m_run.Transcript(); }

    test_support::CProgramRun m_run{"winhelp", "winhelp"};
};

// Line ends inside the page are written as the two characters \n, so a page is one line of the
// transcript. The link leaves just its text.
const std::string GREP_SHOWN = "view\tgrep\\n\\nFinds lines. See sed.\\n\\nOptions\\n\\nIgnore case finds Case and case.\n";
const std::string SED_SHOWN = "view\tsed\\n\\nThe script\\n\\nOne command a line.\n";
// Pages are listed by title with their h2 sections below them. The h1 texts, grep and sed, do not
// appear.
const std::string CONTENTS_SHOWN =
    "title\tHelp - Contents\nview\tContents\\n\\n- Searching files\\n  - Options\\n- Stream editor\\n  - The script\n";

TEST_F(WinhelpProgram, ShowsThePageAndAnchorOfTheCommandLine)
{
    struct CArgsCase {
        std::vector<std::string> args;
        std::string strTitle;
    };
    // The anchor shows up in the title alone, since the view line holds the full page wherever it
    // is scrolled. An upper-case name is answered with the file's real spelling.
    const CArgsCase cases[] = {
        {{Help() + "\\grep.hlp"}, "grep.html"}, // tessel's "winhelp.exe " + dir + "\" + NAME.hlp
        {{Help() + "/grep.hlp#2"}, "grep.html#2"},
        {{Help() + "/GREP.HTML#2"}, "grep.html#2"},
        {{"../lib/corvane/grep.hlp"}, "grep.html"}, // relative to the directory it starts in
    };
    for (const CArgsCase& c : cases) {
        ASSERT_EQ(Run(c.args, ""), 0) << c.args[0];
        EXPECT_EQ(Transcript(), "title\tHelp - " + c.strTitle + "\n" + GREP_SHOWN) << c.args[0];
    }
}

TEST_F(WinhelpProgram, ContentsBackForward)
{
    // 32773 is Contents, 32774 Back and 32775 Forward. The path is sed, Contents, sed, Contents,
    // sed, and the fifth command then finds Back disabled at the first page, which ends the run
    // with status 3.
    ASSERT_EQ(Run({Help() + "/sed.hlp#script"}, "menu 32773\nmenu 32774\nmenu 32775\nmenu 32774\nmenu 32774\n"), 3);
    const std::string sed = "title\tHelp - sed.html#script\n" + SED_SHOWN;
    EXPECT_EQ(Transcript(), sed + CONTENTS_SHOWN + sed + CONTENTS_SHOWN + sed +
                                "error\tline 5: command 32774 is disabled\n");
    // A fresh start has nothing ahead, so Forward is disabled from the first line.
    ASSERT_EQ(Run({Help() + "/sed.hlp#script"}, "menu 32775\n"), 3);
    EXPECT_EQ(Transcript(), sed + "error\tline 1: command 32775 is disabled\n");
}

TEST_F(WinhelpProgram, FindAndItsMessage)
{
    // The second dialog opens with "case" and 1 because the last search is remembered. A search
    // that succeeds adds no line of its own, and one that fails gives a message but still leaves
    // status 0.
    ASSERT_EQ(Run({Help() + "/grep.hlp"}, "menu 32772\ndialog 200\nset 1001 case\ncheck 1002 1\nclick 1\n"
                                          "menu 32771\ndialog 200\nset 1001 absent\nclick 1\n"),
              0);
    EXPECT_EQ(Transcript(), "title\tHelp - grep.html\n" + GREP_SHOWN +
                                "dialog\t200\topen\nfield\t1001\t\nfield\t1002\t0\ndialog\t200\tend\tOK\n"
                                "dialog\t200\topen\nfield\t1001\tcase\nfield\t1002\t1\ndialog\t200\tend\tOK\n"
                                "message\tHelp\tCannot find \"absent\" on this page.\tOK\n");
}

TEST_F(WinhelpProgram, MissingPageSaysSoAndShowsTheFolder)
{
    ASSERT_EQ(Run({Help() + "\\diff.hlp#3"}, ""), 0);
    // The title is reported before the message and the page after it, so the title is cut off the
    // expected contents here. The message names the .html file with a forward slash, not the .hlp
    // of the command line.
    EXPECT_EQ(Transcript(), "title\tHelp - Contents\nmessage\tHelp\tCannot open the help file " + Help() +
                                "/diff.html.\tOK\n" + CONTENTS_SHOWN.substr(CONTENTS_SHOWN.find("view")));
}

TEST_F(WinhelpProgram, WithoutAFileTheContentsOfItsOwnFolder)
{
    ASSERT_EQ(Run({}, ""), 0);
    std::string transcript = Transcript();
    // rfind from position 0 tests for a prefix. The program's own folder holds other pages too, so
    // just the start and one known entry are compared.
    EXPECT_EQ(transcript.rfind("title\tHelp - Contents\nview\tContents\\n\\n- ", 0), 0u) << transcript;
    EXPECT_NE(transcript.find("- How to use Help\\n"), std::string::npos) << transcript; // its own page
}

// In-process: the links a user follows.
class WinhelpLinks : public WinhelpProgram {
protected:
    void SetUp() override
    {
        // The base class writes the pages, which have to exist before InitInstance opens grep.hlp.
        WinhelpProgram::SetUp();
        // The action list is empty because the tests drive the view directly. What the backend
        // reports is collected in m_lines.
        m_pBackend = std::make_unique<CScriptBackend>(std::vector<CScriptAction>{},
                                                      [this](const std::string& line) { m_lines.push_back(line); });
        SetBackend(m_pBackend.get());
        m_app.m_strExePath = Help() + "/winhelp";
        m_app.m_strCmdLine = Help() + "/grep.hlp";
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_NE(m_app.m_pMainWnd, nullptr);
        m_pView = dynamic_cast<CHelpView*>(m_app.m_pMainWnd->GetActiveView());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_pView
        // unchecked.
        ASSERT_NE(m_pView, nullptr);
    }
    void TearDown() override
    {
        // The documents go while the backend is still set. Clearing it afterwards keeps a pointer
        // to the destroyed backend from outliving the fixture.
        m_app.ReleaseDocuments();
        SetBackend(nullptr);
    }

    // Set before the application starts. The opener's command then arrives in m_lines as an "exec"
    // line.
    CScopedEnv m_record{"CORVANE_EXEC", "record"};
    std::vector<std::string> m_lines;
    std::unique_ptr<CScriptBackend> m_pBackend;
    // Declared after the backend and m_lines, so it is destroyed before them.
    CHelpApp m_app;
    CHelpView* m_pView = nullptr;
};

TEST_F(WinhelpLinks, PagesAnchorsAndTheDesktopsOpener)
{
    EXPECT_EQ(m_pView->GetFile(), Help() + "/grep.html");
    m_pView->OnFollowLink("sed.hlp#script");
    EXPECT_EQ(m_pView->GetFile(), Help() + "/sed.html");
    EXPECT_EQ(m_pView->GetAnchor(), "script");
    EXPECT_EQ(m_pView->GetDocument()->GetTitle(), "sed.html#script");
    m_pView->OnFollowLink("grep.html#2");
    EXPECT_EQ(m_pView->GetFile(), Help() + "/grep.html");
    // An anchor alone stays on the current page but is still a step of the history, so the first
    // Back returns to anchor 2 and the second to sed.html.
    m_pView->OnFollowLink("#contents");
    EXPECT_EQ(m_pView->GetAnchor(), "contents");
    m_pView->OnBack();
    EXPECT_EQ(m_pView->GetAnchor(), "2");
    m_pView->OnBack();
    EXPECT_EQ(m_pView->GetFile(), Help() + "/sed.html");

    m_pView->OnFollowLink("https://example.org/a b");
    EXPECT_EQ(m_pView->GetFile(), Help() + "/sed.html") << "the page stays";
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "exec\txdg-open \"https://example.org/a b\"\t33"), m_lines.end());
}

TEST_F(WinhelpLinks, FindWalksTheOccurrencesAndStartsAgain)
{
    const std::string& text = m_pView->GetViewText();
    // The second argument asks for matching case. Without it the page has three occurrences,
    // "case", "Case" and "case"; with it there are two.
    EXPECT_TRUE(m_pView->FindText("case", false));
    EXPECT_EQ(m_pView->GetFoundOffset(), text.find("case"));
    EXPECT_TRUE(m_pView->FindText("case", false));
    EXPECT_EQ(m_pView->GetFoundOffset(), text.find("Case"));
    EXPECT_TRUE(m_pView->FindText("case", true));
    EXPECT_EQ(m_pView->GetFoundIndex(), 0) << "another search starts at the first";
    EXPECT_TRUE(m_pView->FindText("case", true));
    EXPECT_EQ(m_pView->GetFoundOffset(), text.rfind("case"));
    // The last occurrence was reached just before, so the search wraps round to index 0.
    EXPECT_TRUE(m_pView->FindText("case", true));
    EXPECT_EQ(m_pView->GetFoundIndex(), 0);
    EXPECT_FALSE(m_pView->FindText("absent", false));
    EXPECT_EQ(m_pView->GetFoundIndex(), -1);
}

} // namespace
