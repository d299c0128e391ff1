// The script backend: reading scripts, transcript escaping, a script driving a dialog, message box
// and file dialog answers, and the errors when a script cannot be followed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/program_start.h"
#include "platform/dos_files.h"
#include "script_fixture.h"
#include "test_dialog.h"

// Tests the script backend from the text of a script up to whole dialogs. The first tests call
// ParseScript and the escape functions directly; the later ones install a script through
// UseScript, open a dialog, message box or file dialog, and compare both the returned answer and
// the transcript lines in m_lines. A script is used up from top to bottom, so the order of its
// lines must match the order in which the program opens things. Once a line cannot be followed, an
// error line is written and whatever is open ends with its declining answer.
TEST(ScriptParse, ReadsEveryActionAndSkipsCommentsAndBlankLines)
{
    // The comment, the empty line and the line of blanks give no action but still count as lines,
    // so the dialog action carries number 4. That line also ends in CR LF, and the last one has no
    // line end at all; both must parse like the rest.
    const char* script = "# a comment\n"
                         "\n"
                         "   \n"
                         "dialog 500\r\n"
                         "set 1000 two  spaces \n"
                         "set 1001\n"
                         "check 1010 1\n"
                         "radio 1022\n"
                         "pick 1041 one\n"
                         "dblclick 1040 [..]\n"
                         "click 1\n"
                         "answer yes\n"
                         "file cancel\n"
                         "file /tmp/a b\n"
                         "menu 57600\n"
                         "selecttext a\\r\\nb\\x\n"
                         "selectlines 0 3 12\n"
                         "show\n"
                         "close";
    std::vector<CScriptAction> actions;
    std::string error;
    ASSERT_TRUE(ParseScript(script, actions, error)) << error;
    // 19 lines less the 3 skipped ones. This is an ASSERT because the checks below index up to 15.
    ASSERT_EQ(actions.size(), 16u);
    EXPECT_EQ(actions[0].nVerb, VERB_DIALOG);
    EXPECT_EQ(actions[0].nId, 500);
    EXPECT_EQ(actions[0].nLine, 4);
    EXPECT_EQ(actions[1].strText, "two  spaces ") << "the rest of the line, as it is";
    EXPECT_EQ(actions[2].strText, "");
    EXPECT_EQ(actions[3].nValue, 1);
    EXPECT_EQ(actions[6].strText, "[..]");
    EXPECT_EQ(actions[8].nValue, SCRIPT_YES);
    // Cancelling is marked in nValue, which keeps it apart from a path held in strText.
    EXPECT_EQ(actions[9].nValue, 1) << "file cancel";
    EXPECT_EQ(actions[10].strText, "/tmp/a b");
    // The script holds the escapes for CR and LF, which become two bytes, and a backslash before
    // x, which is no known escape and so keeps its backslash.
    EXPECT_EQ(actions[12].strText, "a\r\nb\\x") << "selecttext decodes the transcript escapes";
    EXPECT_EQ(actions[13].lines, (std::vector<int>{0, 3, 12}));
    EXPECT_EQ(actions[15].nVerb, VERB_CLOSE);
}

TEST(ScriptParse, RejectsMalformedLinesWithTheirNumber)
{
    // The cases cover a missing argument, a number that is no number or is negative, a check state
    // other than 0 or 1, an unknown answer, surplus words, a verb in the wrong case, and
    // 99999999999, which does not fit a 32-bit int.
    const char* const bad[] = {"bogus 1", "dialog", "dialog x", "dialog -1", "check 5 2", "check 5",
                               "answer maybe", "file", "selectlines 1 a", "show extra", "click",
                               "Dialog 500", "set x y", "menu 99999999999"};
    for (const char* line : bad) {
        std::vector<CScriptAction> actions;
        std::string error;
        EXPECT_FALSE(ParseScript(std::string("show\n") + line, actions, error)) << line;
        // Searching backwards from position 0 can match nowhere but at the start, so this tests
        // the prefix.
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
}

// Escaping must be reversible, so the backslash is doubled along with the control characters;
// otherwise a text holding a backslash and an n would read back as a line feed.
TEST(TranscriptText, EscapesControlCharactersAndBackslash)
{
    EXPECT_EQ(EscapeTranscriptText("a\tb\r\nc\\d"), "a\\tb\\r\\nc\\\\d");
    EXPECT_EQ(EscapeTranscriptText("plain"), "plain");
    EXPECT_EQ(EscapeTranscriptText("\n"), "\\n") << "nothing but an escape";
    EXPECT_EQ(EscapeTranscriptText("\\\\x\t"), "\\\\\\\\x\\t") << "escapes side by side and at the end";
    // The length 4 is given because the text holds a NUL, at which a string made from the bare
    // literal would end.
    EXPECT_EQ(EscapeTranscriptText(std::string("\xff\x00\x8d\x8a", 4)), std::string("\xff\x00\x8d\x8a", 4))
        << "bytes above 0x7f and NUL stay as they are";
    std::string line = "view\t";
    AppendTranscriptText(line, "a\nb");
    EXPECT_EQ(line, "view\ta\\nb") << "appended after what is there";
    EXPECT_EQ(UnescapeScriptText("a\\tb\\r\\nc\\\\d"), "a\tb\r\nc\\d");
    // Here the lone backslash at the very end stays too, so a path can be written in a script
    // without doubling.
    EXPECT_EQ(UnescapeScriptText("c:\\src\\x\\"), "c:\\src\\x\\") << "unknown escapes stay";
}

namespace {

// Adds an application and the dialog CTestDlg to the script fixture. The resources registered in
// SetUp are dropped again by the base class's TearDown.
class CScriptDialogTest : public CScriptTest {
protected:
    void SetUp() override
    {
        RegisterTestResources();
        // These two values turn up in the expected transcripts: the name as the caption of message
        // boxes, the path in the help lines.
        m_app.m_strAppName = "Test App";
        m_app.m_strHelpFilePath = "/opt/corvane/test.html";
    }

    int RunDialog(const std::string& script)
    {
        // A script that does not parse gives -2, which differs from a button's id and from the -1
        // of a missing template.
        if (!UseScript(script))
            return -2;
        return m_dlg.DoModal();
    }

    CWinApp m_app;
    CTestDlg m_dlg;
};

// What the transcript holds once dialog 500 is open: one line for each edit, check box, radio
// button and list box in template order, none for labels, group boxes and push buttons. m_nGroupA
// is 0, so 1020 is checked; m_nGroupB is -1, so neither 1030 nor 1031 is. List 1040 is sorted
// without regard to case: '[' is 0x5b, which comes after 'A' (0x41) but before 'a' (0x61), so
// [dir] leads. List 1041 keeps the order of insertion.
const char kOpenFields[] = "dialog\t500\topen\n"
                           "field\t1000\t\n"
                           "field\t1001\t0\n"
                           "field\t1002\t\n"
                           "field\t1003\t\n"
                           "field\t1010\t0\n"
                           "field\t1020\t1\n"
                           "field\t1021\t0\n"
                           "field\t1022\t0\n"
                           "field\t1030\t0\n"
                           "field\t1031\t0\n"
                           "field\t1040\t[dir]\\nApple\\nfig\\npear\n"
                           "field\t1041\tone\\ntwo\\nthree\n";

} // namespace

TEST_F(CScriptDialogTest, ScriptFillsTheControlsAndPressesOk)
{
    // The order of the lines matters. The double-click on fig comes after the set lines, and its
    // handler first reads all controls into the members and then writes them back, so 42 and the
    // other entries survive while hello is replaced by fig.
    int result = RunDialog("dialog 500\n"
                           "set 1000 hello\n"
                           "set 1001 42\n"
                           "set 1003 ABCDEFGH\n"
                           "check 1010 1\n"
                           "radio 1022\n"
                           "radio 1031\n"
                           "pick 1041 one\n"
                           "pick 1041 three\n"
                           "dblclick 1040 fig\n"
                           "click 3\n"
                           "show\n"
                           "click 1\n");
    EXPECT_EQ(result, IDOK);
    // The help line stems from click 3 and stands before the second block of fields, which show
    // writes. Pressing OK adds just the end line.
    EXPECT_EQ(Transcript(), std::string(kOpenFields) +
                                "help\t/opt/corvane/test.html\t1008\n"
                                "field\t1000\tfig\n"
                                "field\t1001\t42\n"
                                "field\t1002\t\n"
                                "field\t1003\tabcde\n"
                                "field\t1010\t1\n"
                                "field\t1020\t0\n"
                                "field\t1021\t0\n"
                                "field\t1022\t1\n"
                                "field\t1030\t0\n"
                                "field\t1031\t1\n"
                                "field\t1040\t[dir]\\nApple\\nfig\\npear\n"
                                "field\t1041\tone\\ntwo\\nthree\n"
                                "dialog\t500\tend\tOK\n");
    EXPECT_EQ(m_dlg.m_strName, "fig") << "the double-click handler ran";
    EXPECT_EQ(m_dlg.m_nCount, 42);
    EXPECT_EQ(m_dlg.m_strShort, "abcde") << "lower-cased and cut to the edit's limit";
    EXPECT_EQ(m_dlg.m_bFlag, 1);
    // The member holds the position within its group: 1022 is the third button counted from 1020,
    // so 2, and 1031 the second from 1030, so 1.
    EXPECT_EQ(m_dlg.m_nGroupA, 2);
    EXPECT_EQ(m_dlg.m_nGroupB, 1);
    EXPECT_EQ(m_dlg.m_multi.GetSelItems(), (std::vector<int>{0, 2})) << "pick adds in a multi-select list";
    EXPECT_FALSE(m_pBackend->HasFailed());
    // Without a failure the status passed in comes back unchanged; after one it is 3, as the error
    // cases below check.
    EXPECT_EQ(m_pBackend->ExitStatus(0), 0);
}

TEST_F(CScriptDialogTest, FailedExchangeKeepsTheDialogOpen)
{
    // The first click 1 fails because abc is no integer. The message box has just an OK button and
    // needs no answer line, so the next action, set 1001 7, goes to the dialog that is still open.
    int result = RunDialog("dialog 500\nset 1001 abc\nclick 1\nset 1001 7\nclick 1\n");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Transcript(), std::string(kOpenFields) +
                                "message\tTest App\tPlease enter an integer.\tOK\n"
                                "dialog\t500\tend\tOK\n");
    EXPECT_EQ(m_dlg.m_nCount, 7);
}

TEST_F(CScriptDialogTest, CancelEndsWithCancel)
{
    EXPECT_EQ(RunDialog("dialog 500\nclick 2\n"), IDCANCEL);
    EXPECT_EQ(Transcript(), std::string(kOpenFields) + "dialog\t500\tend\tCANCEL\n");
}

TEST_F(CScriptDialogTest, EscapesFieldTexts)
{
    // The script line holds one backslash and a real tab. Edit 1000 has a single line and takes
    // them as they are; show then doubles the backslash and writes the tab as an escape.
    RunDialog("dialog 500\nset 1000 a\\b\tc\nshow\nclick 2\n");
    EXPECT_NE(Transcript().find("field\t1000\ta\\\\b\\tc\n"), std::string::npos) << Transcript();
}

TEST_F(CScriptDialogTest, ScriptThatCannotBeFollowedIsAnError)
{
    // Each text is what follows the word error and a tab. An action that does not fit what is open
    // is reported with the dialog first, while an action that fits but fails on its control starts
    // with the line number.
    struct {
        const char* pszScript;
        const char* pszError;
    } const cases[] = {
        {"dialog 501\n", "dialog 500 opened, but line 1 expects dialog 501"},
        {"", "dialog 500 opened, but the script ended"},
        {"click 1\n", "dialog 500 opened, but line 1 has \"click\""},
        {"dialog 500\n", "dialog 500 is open, but the script ended"},
        {"dialog 500\nset 1002 x\n", "line 2: edit 1002 of dialog 500 is read-only"},
        {"dialog 500\nset 1010 x\n", "line 2: control 1010 of dialog 500 is not an edit"},
        {"dialog 500\ncheck 1020 1\n", "line 2: control 1020 of dialog 500 is not a check box"},
        {"dialog 500\nradio 1010\n", "line 2: control 1010 of dialog 500 is not a radio button"},
        {"dialog 500\nclick 1040\n", "line 2: control 1040 of dialog 500 is not a push button"},
        {"dialog 500\nclick 77\n", "line 2: dialog 500 has no control 77"},
        {"dialog 500\npick 1040 kiwi\n", "line 2: list box 1040 of dialog 500 has no entry \"kiwi\""},
        {"dialog 500\nmenu 57600\n", "dialog 500 is open, but line 2 has \"menu\""},
        {"dialog 500\nanswer yes\n", "dialog 500 is open, but line 2 has \"answer\""},
        {"dialog 500\ndialog 500\n", "dialog 500 is open, but line 2 has \"dialog\""},
    };
    for (const auto& c : cases) {
        m_lines.clear();
        // A dialog of its own for each case, so that no case sees members changed by the one
        // before.
        CTestDlg dlg;
        ASSERT_TRUE(UseScript(c.pszScript));
        // The failure ends the dialog as if it were cancelled, so DoModal returns instead of
        // waiting for input that cannot come.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.pszScript;
        ASSERT_FALSE(m_lines.empty());
        EXPECT_EQ(m_lines.back(), std::string("error\t") + c.pszError) << c.pszScript;
        EXPECT_EQ(m_pBackend->ExitStatus(0), 3);
        // Nothing is written after the error, and later dialogs give up at once.
        std::size_t count = m_lines.size();
        EXPECT_EQ(CTestDlg().DoModal(), IDCANCEL);
        // A Yes/No box has no Cancel button, so its declining answer is IDNO.
        EXPECT_EQ(AfxMessageBox("later", MB_YESNO), IDNO);
        EXPECT_EQ(m_lines.size(), count);
    }
}

TEST_F(CScriptDialogTest, DisabledControlsCannotBeUsed)
{
    ASSERT_TRUE(UseScript("dialog 500\nset 1000 x\n"));
    // Disables the edit after the base class has set up the dialog and before the script's set
    // line reaches it.
    struct CDisablingDlg : CTestDlg {
        bool OnInitDialog() override
        {
            CTestDlg::OnInitDialog();
            EnableDlgItem(IDC_NAME, false);
            return true;
        }
    } dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_lines.back(), "error\tline 2: control 1000 of dialog 500 is disabled");
}

TEST_F(CScriptDialogTest, HiddenControlsCannotBeUsed)
{
    ASSERT_TRUE(UseScript("dialog 500\nclick 3\n"));
    struct CHidingDlg : CTestDlg {
        bool OnInitDialog() override
        {
            CTestDlg::OnInitDialog();
            ShowDlgItem(IDC_HELP, false);
            return true;
        }
    } dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_lines.back(), "error\tline 2: control 3 of dialog 500 is hidden");
    // The click is refused before it reaches the dialog, so the help handler never counts it.
    EXPECT_EQ(dlg.m_nHelpClicks, 0);
}

// The missing template is noticed before the script is asked for a line: even an empty script
// gives no error line here, just the answer -1.
TEST_F(CScriptDialogTest, MissingTemplateAnswersMinusOne)
{
    ASSERT_TRUE(UseScript(""));
    CDialog dlg(999);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(CScriptDialogTest, MessageBoxAnswers)
{
    // A box with OK alone is answered without a script line. The others need an answer that names
    // one of their buttons; if it is missing or does not fit, as ok in a Yes/No/Cancel box, the
    // error line replaces the message line and the result is IDCANCEL where the box has Cancel,
    // otherwise IDNO.
    struct {
        const char* pszScript;
        unsigned nType;
        int nResult;
        const char* pszEvent; // the last transcript line
    } const cases[] = {
        {"", MB_OK | MB_ICONEXCLAMATION, IDOK, "message\tTest App\tq\tOK"},
        {"answer ok\n", MB_OK, IDOK, "message\tTest App\tq\tOK"},
        {"answer yes\n", MB_YESNO | MB_ICONQUESTION, IDYES, "message\tTest App\tq\tYES"},
        {"answer no\n", MB_YESNO, IDNO, "message\tTest App\tq\tNO"},
        {"answer cancel\n", MB_YESNOCANCEL, IDCANCEL, "message\tTest App\tq\tCANCEL"},
        {"answer cancel\n", MB_OKCANCEL, IDCANCEL, "message\tTest App\tq\tCANCEL"},
        {"", MB_YESNO, IDNO, "error\tmessage \"q\" waits for an answer, but the script ended"},
        {"answer ok\n", MB_YESNOCANCEL, IDCANCEL,
         "error\tmessage \"q\" waits for an answer, but line 1 has \"answer\""},
        {"dialog 500\n", MB_YESNO, IDNO,
         "error\tmessage \"q\" waits for an answer, but line 1 has \"dialog\""},
    };
    for (const auto& c : cases) {
        m_lines.clear();
        ASSERT_TRUE(UseScript(c.pszScript));
        EXPECT_EQ(AfxMessageBox("q", c.nType), c.nResult) << c.pszScript;
        // Exactly one line for each box, so an error does not come in addition to a message line.
        ASSERT_EQ(m_lines.size(), 1u) << c.pszScript;
        EXPECT_EQ(m_lines.back(), c.pszEvent);
    }
}

TEST_F(CScriptDialogTest, OkBoxLeavesAnAnswerForTheNextQuestion)
{
    // The first box has OK alone and yes is no answer to it, so the line is left in the script and
    // reaches the question that follows.
    ASSERT_TRUE(UseScript("answer yes\n"));
    EXPECT_EQ(AfxMessageBox("note"), IDOK);
    EXPECT_EQ(AfxMessageBox("sure?", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(Transcript(), "message\tTest App\tnote\tOK\nmessage\tTest App\tsure?\tYES\n");
}

TEST_F(CScriptDialogTest, FileDialogAnswers)
{
    // Taken before the dialogs run, because the relative name out.txt is expected to be joined to
    // this directory.
    std::string cwd = platform::GetCurrentDir();
    // Each DoModal below uses up one of these lines in turn.
    ASSERT_TRUE(UseScript("file cancel\nfile out.txt\nfile /abs/x\nfile /no/such/file\n"));
    CFileDialog save(false, "", "*.*", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), platform::JoinPath(cwd, "out.txt"));
    EXPECT_EQ(save.GetFileName(), "out.txt");
    // The default extension is added to a name that has none: /abs/x becomes /abs/x.tar.
    CFileDialog withExt(false, "tar", "*.*");
    EXPECT_EQ(withExt.DoModal(), IDOK);
    EXPECT_EQ(withExt.GetPathName(), "/abs/x.tar");
    // With OFN_FILEMUSTEXIST a name that is not on disk is an error and ends the dialog as
    // cancelled, while the save dialogs above accept names of files that need not exist.
    CFileDialog open(true, "", "*.*", OFN_FILEMUSTEXIST);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(Transcript(), "file\tsave\tCANCEL\n"
                            "file\tsave\t" + platform::JoinPath(cwd, "out.txt") + "\n"
                            "file\tsave\t/abs/x.tar\n"
                            "error\tline 4: /no/such/file does not exist\n");
}

TEST_F(CScriptDialogTest, FileDialogNeedsAFileAction)
{
    // An answer line serves message boxes; a file dialog does not skip over it to look for a file
    // line.
    ASSERT_TRUE(UseScript("answer ok\n"));
    CFileDialog open(true);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(Transcript(), "error\ta file open dialog waits, but line 1 has \"answer\"\n");
}

TEST_F(CScriptDialogTest, HelpClipboardAndProgramStartEvents)
{
    ASSERT_TRUE(UseScript(""));
    m_app.WinHelp(0, HELP_CONTENTS);
    m_app.WinHelp(1003, HELP_CONTEXT);
    // Closing the help writes no line, so these three calls give two help lines.
    m_app.WinHelp(0, HELP_QUIT);
    EXPECT_TRUE(CopyTextToClipboard("a\r\nb"));
    // Set just around this one call and removed right after it, since the environment is shared by
    // the whole test process.
    setenv("CORVANE_EXEC", "record", 1);
    EXPECT_EQ(platform::StartProgram("/opt/corvane/more.exe ov123456"), platform::EXEC_STARTED);
    unsetenv("CORVANE_EXEC");
    EXPECT_EQ(Transcript(), "help\t/opt/corvane/test.html\tcontents\n"
                            "help\t/opt/corvane/test.html\t1003\n"
                            "clipboard\ta\\r\\nb\n"
                            "exec\t/opt/corvane/more.exe ov123456\t33\n");
}

TEST_F(CScriptDialogTest, ClipboardCanBeOpenedOnlyOnce)
{
    ASSERT_TRUE(UseScript(""));
    // Two objects compete for one clipboard: the second cannot open it until the first has closed
    // it.
    CClipboard first, second;
    EXPECT_TRUE(first.Open());
    EXPECT_FALSE(second.Open());
    EXPECT_TRUE(first.Empty());
    first.Close();
    EXPECT_TRUE(second.Open());
    EXPECT_TRUE(m_lines.empty()) << "emptying puts no text on the clipboard";
}

namespace {

// A dialog with multi-line edits beside a single-line one: its template text has CR LF line ends.
const CResourceTable kLinesResources = {
    .dialogs = {{.nId = 510, .pszCaption = "Lines", .cx = 200, .cy = 100,
                 .controls = {
                     {CTRL_EDIT, 101, "", 0, 0, 100, 12},
                     {CTRL_EDIT, 102, "first\r\nsecond\r", 0, 14, 100, 40, STYLE_MULTILINE | STYLE_WANTRETURN},
                     {CTRL_EDIT, 103, "", 0, 60, 100, 30, STYLE_MULTILINE | STYLE_LOWERCASE, 6},
                     {CTRL_EDIT, 104, "", 0, 60, 100, 30, STYLE_MULTILINE | STYLE_READONLY},
                     {CTRL_BUTTON, IDOK, "OK", 150, 0, 40, 14, STYLE_DEFAULT},
                 }}},
};

// Exchanges edits 101 to 103 with string members. The read-only edit 104 has no member and keeps
// the template's text.
class CLinesDlg : public CDialog {
public:
    CLinesDlg() : CDialog(510) {}
    std::string m_strSingle, m_strLines, m_strShort;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 101, m_strSingle);
        DDX_Text(pDX, 102, m_strLines);
        DDX_Text(pDX, 103, m_strShort);
    }
};

// Registers the table with dialog 510 in place of the one with dialog 500; the base class clears
// it again.
class CMultiLineEditTest : public CScriptTest {
protected:
    void SetUp() override { RegisterResources(kLinesResources); }
    CWinApp m_app;
};

} // namespace

TEST_F(CMultiLineEditTest, SetDecodesTheTranscriptEscapesOnlyInAMultiLineEdit)
{
    // In the row for 103 the text is cut to 6 characters with the line feed counted: a, b, LF, c,
    // d, e. In the row for 101 the backslash and the n stay two characters, because a single-line
    // edit does not decode.
    const struct {
        int nId;
        const char* pszSet;  // the rest of the set line
        const char* pszText; // the control's text after it
    } cases[] = {
        {102, "one\\ntwo\\tthree\\\\n", "one\ntwo\tthree\\n"},
        {102, "crlf\\r\\nlone cr\\rend\\n", "crlf\nlone cr\nend\n"}, // line ends as typing gives them
        {102, "c:\\src\\x\\", "c:\\src\\x\\"},                      // unknown escapes stay
        {102, "", ""},
        {103, "AB\\nCDEFGH", "ab\ncde"},                             // lower-cased, the line feed counts
        {101, "one\\ntwo", "one\\ntwo"},                             // a single-line edit takes it as written
    };
    for (const auto& c : cases) {
        m_lines.clear();
        // The show line writes the fields a second time after the set, and click 1 then carries
        // the text into the members, so both ways out of the control are checked.
        ASSERT_TRUE(UseScript("dialog 510\nset " + std::to_string(c.nId) + " " + c.pszSet + "\nshow\nclick 1\n"));
        CLinesDlg dlg;
        ASSERT_EQ(dlg.DoModal(), IDOK) << Transcript();
        std::string value = c.nId == 101 ? dlg.m_strSingle : c.nId == 102 ? dlg.m_strLines : dlg.m_strShort;
        EXPECT_EQ(value, c.pszText) << c.pszSet;
        std::string field = "field\t" + std::to_string(c.nId) + "\t" + EscapeTranscriptText(c.pszText) + "\n";
        std::string transcript = Transcript();
        // The opening already wrote a line for this control, so the search runs from the end to
        // find the one that show wrote.
        std::size_t shown = transcript.rfind("field\t" + std::to_string(c.nId) + "\t");
        ASSERT_NE(shown, std::string::npos);
        // The expected text ends in a line feed, so a longer value in the transcript would not
        // match.
        EXPECT_EQ(transcript.substr(shown, field.size()), field) << "show writes it escaped";
    }
}

TEST_F(CMultiLineEditTest, TextTheProgramSetsHasLineFeedsOnly)
{
    ASSERT_TRUE(UseScript("dialog 510\nclick 1\n"));
    CLinesDlg dlg;
    // CR LF turns into one line feed and X into x, both when the member is loaded into the edit.
    dlg.m_strShort = "X\r\nY";
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Transcript(), "dialog\t510\topen\n"
                            "field\t101\t\n"
                            "field\t102\t\n" // the member, loaded over the template's text
                            "field\t103\tx\\ny\n"
                            "field\t104\t\n"
                            "dialog\t510\tend\tOK\n");
    EXPECT_EQ(dlg.m_strShort, "x\ny");
    // A bare window without a dialog run: LoadControls fills its controls straight from the
    // template. The template's text for 102 ends in a lone CR, which becomes a line feed as well.
    CWnd wnd;
    wnd.LoadControls(kLinesResources.dialogs[0]);
    EXPECT_EQ(wnd.GetDlgItemText(102), "first\nsecond\n") << "the template's text too";
    wnd.SetDlgItemText(101, "a\r\nb");
    EXPECT_EQ(wnd.GetDlgItemText(101), "a\r\nb") << "a single-line edit keeps what it is given";
}

TEST_F(CMultiLineEditTest, ReadOnlyMultiLineEditCannotBeSet)
{
    ASSERT_TRUE(UseScript("dialog 510\nset 104 x\\ny\n"));
    CLinesDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_lines.back(), "error\tline 2: edit 104 of dialog 510 is read-only");
}
