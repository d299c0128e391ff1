// Whole programs run by the script backend: the new-document step at start-up and later, the
// caption and view events, command routing with its enable rules, posted commands, selection and
// Copy, the form view's list, and the running-out rules.
#include <gtest/gtest.h>

#include <chrono>

#include "script_fixture.h"
#include "test_dialog.h"

namespace {

constexpr int ID_TEST_OTHER = 40000;  // handled by the document, enabled while m_bOtherOn
constexpr int ID_TEST_SWITCH = 40001; // posts File > New
constexpr int ID_TEST_ASK = 40002;    // asks a question from the view
// It is in the File menu but in no command table, so it is offered and yet disabled.
constexpr int ID_TEST_UNHANDLED = 40003;
constexpr int ID_TEST_RETITLE = 40004; // sets the title twice
constexpr int ID_TEST_SAMETITLE = 40005; // sets another title and the old one back
constexpr int ID_TEST_NESTED = 40006;    // only in a submenu of a submenu

// Must come before kMorePopup, which stores its address. An item that opens a submenu carries
// ID_SEPARATOR in place of a command, with the pointer beside it.
const CMenuPopupTemplate kDeepPopup = {"&Deeper", {{"&Nested", ID_TEST_NESTED}}};
const CMenuPopupTemplate kMorePopup = {"&More", {{"&Deeper", ID_SEPARATOR, &kDeepPopup}}};

// Number 2 ties the menu, the accelerators and the title strings together, and both applications
// pass it to their document template. Dialog 600 is the form that CListView is built on.
const CResourceTable kAppResources = {
    .dialogs = {{.nId = 600, .pszCaption = "", .cx = 200, .cy = 100, .nStyle = DLG_CHILD,
                 .controls = {{CTRL_LISTBOX, 1000, "", 0, 0, 200, 100, STYLE_MULTISELECT}}}},
    .menus = {{2,
               {{"&File",
                 {{"&New\tCtrl+N", ID_FILE_NEW},
                  {"&Other", ID_TEST_OTHER},
                  {"&Switch to...", ID_TEST_SWITCH},
                  {"&Ask", ID_TEST_ASK},
                  {"&Nobody", ID_TEST_UNHANDLED},
                  {"&Retitle", ID_TEST_RETITLE},
                  {"&Same title", ID_TEST_SAMETITLE},
                  {"&More", ID_SEPARATOR, &kMorePopup},
                  {},
                  {"E&xit", ID_APP_EXIT}}},
                {"&Edit", {{"&Copy\tCtrl+C", ID_EDIT_COPY}}}}}},
    .accelerators = {{2, {{'C', ACCEL_CTRL, ID_EDIT_COPY}}}},
    .strings = {{2, "Test Window\nTestDoc\nTESTDOC Document"}},
};

std::string g_strOutput; // what the view shows after each successful New

class CTestDoc : public CDocument {
public:
    // Nothing of the old state is touched until the dialog ends with OK. On cancel it returns
    // before g_strOutput or the title changes, which lets a later failed New leave the open window
    // as it was.
    bool OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return false;
        CTestDlg dlg;
        if (dlg.DoModal() != IDOK)
            return false;
        // Has to be set before returning true, because the view copies this text in
        // OnInitialUpdate, which follows a successful New.
        g_strOutput = "result for " + dlg.m_strName + "\r\nsecond line\r\n";
        SetTitle(dlg.m_strName);
        return true;
    }
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override
    {
        // ID_TEST_UNHANDLED is missing on purpose. Only ID_TEST_OTHER has an update function; the
        // other entries are enabled simply by being handled.
        static const CCommandEntry<CTestDoc> kCommands[] = {
            {ID_TEST_OTHER, &CTestDoc::OnOther, &CTestDoc::OnUpdateOther},
            {ID_TEST_SWITCH, &CTestDoc::OnSwitch},
            {ID_TEST_RETITLE, &CTestDoc::OnRetitle},
            {ID_TEST_SAMETITLE, &CTestDoc::OnSameTitle},
            {ID_TEST_NESTED, &CTestDoc::OnNested},
        };
        return DispatchCommand<CTestDoc>(this, kCommands, nId, pCmdUI);
    }
    void OnOther() { ++m_nOther; }
    void OnUpdateOther(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(m_bOtherOn);
        // The check mark appears after the command has run once, which lets a test see that the
        // state is asked for afresh each time.
        pCmdUI->SetCheck(m_nOther > 0);
    }
    // Posting lets this command finish before New opens its dialog. Calling New directly would run
    // the dialog inside this handler.
    void OnSwitch() { GetFirstView()->GetParentFrame()->PostCommand(ID_FILE_NEW); }
    // Sets two titles within one command, so a caption written on each call would show "NULL" in
    // the transcript.
    void OnRetitle()
    {
        SetTitle("NULL");
        SetTitle("[No Archive]");
    }
    void OnNested() { AfxMessageBox("nested"); }
    void OnSameTitle()
    {
        // Takes a copy first, as the next call replaces the document's title. The net change is
        // none, so no caption line should follow.
        std::string title = GetTitle();
        SetTitle("other");
        SetTitle(title);
    }

    bool m_bOtherOn = false;
    int m_nOther = 0;
};

class CTestView : public CEditView {
public:
    // Runs again for each successful New, so it replaces the whole text instead of adding to it.
    void OnInitialUpdate() override
    {
        SetReadOnly();
        SetFixedFont();
        SetText(g_strOutput);
    }
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override
    {
        static const CCommandEntry<CTestView> kCommands[] = {{ID_TEST_ASK, &CTestView::OnAsk}};
        // The view's own table is tried first, then CEditView, which supplies Copy. Without the
        // second call ID_EDIT_COPY would not be enabled by a selection.
        return DispatchCommand<CTestView>(this, kCommands, nId, pCmdUI) || CEditView::OnCmdMsg(nId, pCmdUI);
    }
    void OnAsk() { AfxMessageBox("Go on?", MB_YESNO | MB_ICONQUESTION); }
};

class CTestApp : public CWinApp {
public:
    // Returns true even when the first New was cancelled and there is no window. The run then ends
    // by itself with status 0.
    bool InitInstance() override
    {
        RegisterTestResources();
        RegisterResources(kAppResources);
        AddDocTemplate(CSingleDocTemplate::Make<CTestDoc, CFrameWnd, CTestView>(2));
        OnFileNew();
        // Recorded here because m_pMainWnd can be null again once the run is over, and the tests
        // look at the application only afterwards.
        m_bHadWindow = m_pMainWnd != nullptr;
        return true;
    }
    bool m_bHadWindow = false;
};

// A document whose New always succeeds, with a form view holding one list.
class CListDoc : public CDocument {
public:
    // Asks nothing, so a script for this document starts directly with actions for the main
    // window.
    bool OnNewDocument() override
    {
        CDocument::OnNewDocument();
        SetTitle("[No Archive]");
        return true;
    }
};

class CListView : public CFormView {
public:
    // The list with number 1000 is stretched over the client area, which makes it the whole
    // visible content of the view.
    CListView() : CFormView(600) { FillClientWith(1000); }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1000, m_list); }
    void OnInitialUpdate() override
    {
        // The base call goes first: m_list is tied to control 1000 through DoDataExchange, and the
        // lines below need a connected list.
        CFormView::OnInitialUpdate();
        // Empties the list so that a repeated New would not add the lines a second time.
        m_list.ResetContent();
        // Deliberately out of alphabetical order, so the transcript shows that the list keeps the
        // order in which lines were added.
        for (const char* line : {"b/one", "a/two", "c/three"})
            m_list.AddString(line);
    }
    CListBox m_list;
};

class CListApp : public CWinApp {
public:
    bool InitInstance() override
    {
        RegisterResources(kAppResources);
        m_strAppName = "Lister";
        AddDocTemplate(CSingleDocTemplate::Make<CListDoc, CFrameWnd, CListView>(2));
        OnFileNew();
        return true;
    }
};

class CAppTest : public CScriptTest {
protected:
    // Runs a program from start to end and returns its exit status. A script that cannot be loaded
    // gives -1, which differs from the 0 and 3 the tests expect.
    int Run(CWinApp& app, const std::string& script)
    {
        if (!UseScript(script))
            return -1;
        // The arguments are arrays because argv takes pointers to writable characters. The count
        // of 3 leaves out the closing null.
        char arg0[] = "/opt/corvane/testapp";
        char arg1[] = "-w";
        char arg2[] = "c:\\src\\main.c";
        char* argv[] = {arg0, arg1, arg2, nullptr};
        PrepareApplication(app, 3, argv);
        // Fills in a name only where the application has none, which is where the "Test App" in
        // the captions and message lines comes from.
        app.m_strAppName = app.m_strAppName.empty() ? "Test App" : app.m_strAppName;
        return RunPreparedApplication(app);
    }
};

const char kDialogCancelled[] = "dialog 500\nclick 2\n";
const char kDialogOk[] = "dialog 500\nset 1000 first\nclick 1\n";

} // namespace

TEST_F(CAppTest, CancelAtStartUpEndsWithoutAWindow)
{
    CTestApp app;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(app, kDialogCancelled), 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(app.m_bHadWindow);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(m_lines.back(), "dialog\t500\tend\tCANCEL");
    EXPECT_EQ(Transcript().find("title"), std::string::npos) << "no window, no caption";
    // With no window to show, the program must end at once and not wait in a message loop.
    EXPECT_LT(elapsed, std::chrono::milliseconds(50));
    // The command line leaves out the program's own name and joins the remaining arguments with a
    // space.
    EXPECT_EQ(app.m_strCmdLine, "-w c:\\src\\main.c");
}

TEST_F(CAppTest, SuccessShowsTheFrameWithCaptionAndView)
{
    CTestApp app;
    EXPECT_EQ(Run(app, kDialogOk), 0);
    // Stops the test here if lines are missing, since the unsigned subtractions below would wrap
    // round to a huge index.
    ASSERT_GE(m_lines.size(), 3u);
    // The order matters: the dialog closes first, then the caption is written, then the view's
    // text. Line ends inside the text appear as written escapes, so each event stays on one line.
    EXPECT_EQ(m_lines[m_lines.size() - 3], "dialog\t500\tend\tOK");
    EXPECT_EQ(m_lines[m_lines.size() - 2], "title\tTest App - first");
    EXPECT_EQ(m_lines.back(), "view\tresult for first\\r\\nsecond line\\r\\n");
    EXPECT_TRUE(app.m_bHadWindow);
}

TEST_F(CAppTest, LaterFailureLeavesTheWindowAsItWas)
{
    CTestApp app;
    // Command 57600 is File > New. It is chosen twice after the start, first cancelled and then
    // completed with another name.
    EXPECT_EQ(Run(app, std::string(kDialogOk) + "menu 57600\n" + kDialogCancelled +
                           "menu 57600\ndialog 500\nset 1000 second\nclick 1\n"),
              0);
    std::string transcript = Transcript();
    std::size_t firstTitle = transcript.find("title\tTest App - first\n");
    std::size_t cancelled = transcript.find("dialog\t500\tend\tCANCEL\n");
    std::size_t secondTitle = transcript.find("title\tTest App - second\n");
    ASSERT_NE(firstTitle, std::string::npos);
    ASSERT_NE(cancelled, std::string::npos);
    ASSERT_NE(secondTitle, std::string::npos);
    // The stretch from the cancelled dialog to the next caption is where a wrongly refreshed view
    // would appear.
    std::string between = transcript.substr(cancelled, secondTitle - cancelled);
    EXPECT_EQ(between.find("title"), between.rfind("title")) << "no caption change after the failure";
    EXPECT_EQ(between.find("view"), std::string::npos) << "the view keeps its text";
    EXPECT_EQ(m_lines.back(), "view\tresult for second\\r\\nsecond line\\r\\n");
}

TEST_F(CAppTest, CaptionIsWrittenOnceTheCommandIsDone)
{
    CTestApp app;
    // 40005 ends on the title it began with and writes nothing. The first 40004 writes only its
    // last title, and the second changes nothing, so the three commands add one caption line.
    EXPECT_EQ(Run(app, std::string(kDialogOk) + "menu 40005\nmenu 40004\nmenu 40004\nclose\n"), 0);
    std::string transcript = Transcript();
    std::size_t first = transcript.find("title\t");
    ASSERT_NE(first, std::string::npos);
    // Compares everything from the first caption to the end, so an extra line anywhere would fail
    // the test.
    EXPECT_EQ(transcript.substr(first), "title\tTest App - first\n"
                                        "view\tresult for first\\r\\nsecond line\\r\\n\n"
                                        "title\tTest App - [No Archive]\n");
}

TEST_F(CAppTest, CommandsInSubmenusAreOffered)
{
    CTestApp app;
    // Reaches the command through More and then Deeper. The message has only an OK button, so the
    // script needs no answer line for it.
    EXPECT_EQ(Run(app, std::string(kDialogOk) + "menu 40006\n"), 0);
    EXPECT_EQ(m_lines.back(), "message\tTest App\tnested\tOK");
}

TEST(CFrameMenuTest, SubmenuThatNamesItselfEnds)
{
    // The item points back to the popup that holds it. The command 7 comes after it, so the search
    // has to get past the loop to find it.
    static const CMenuPopupTemplate kLoop = {"Loop", {{"again", ID_SEPARATOR, &kLoop}, {"x", 7}}};
    static const CMenuTemplate kMenu = {9, {kLoop}};
    CFrameWnd frame;
    frame.SetMenu(&kMenu);
    EXPECT_TRUE(frame.OffersCommand(7));
    // An absent number is the harder case: the search has to visit everything and still come to an
    // end.
    EXPECT_FALSE(frame.OffersCommand(8));
    frame.SetMenu(nullptr);
    EXPECT_FALSE(frame.OffersCommand(7));
}

// A toolbar's pictures: its resource names those of the program's commands (an id another
// program uses for something else gets no picture from it), the framework's commands have theirs.
TEST(CToolBarTest, ButtonPicturesComeFromTheResourceThenTheFramework)
{
    // 32775 and About have pictures in the resource, while New and 32776 have none there. New
    // falls back to the framework's picture, and 32776, which the framework does not know, gets
    // none.
    static const CResourceTable kTable = {
        .toolbars = {{9,
                      {ID_FILE_NEW, ID_SEPARATOR, 32775, 32776, ID_APP_ABOUT},
                      {{32775, TOOLIMAGE_CONTENTS}, {ID_APP_ABOUT, TOOLIMAGE_DETAILS}}}},
    };
    RegisterResources(kTable);
    CToolBar bar;
    ASSERT_TRUE(bar.LoadToolBar(9));
    // The bar has to keep what it loaded, since the table is no longer registered when the
    // pictures are asked for.
    ClearResources();
    struct {
        int nCommand;
        ToolImage nImage;
    } const cases[] = {
        {ID_FILE_NEW, TOOLIMAGE_NEW},       {32775, TOOLIMAGE_CONTENTS},     {32776, TOOLIMAGE_NONE},
        {ID_APP_ABOUT, TOOLIMAGE_DETAILS},  {ID_EDIT_COPY, TOOLIMAGE_COPY},  {ID_FILE_PRINT, TOOLIMAGE_PRINT},
        {ID_FILE_OPEN, TOOLIMAGE_OPEN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bar.GetButtonImage(c.nCommand), c.nImage) << c.nCommand;
}

TEST_F(CAppTest, PostedCommandRunsAfterTheCurrentOne)
{
    CTestApp app;
    // The dialog lines belong to the posted New. They are used up after command 40001 and before
    // "close", so the last line is that dialog's end.
    EXPECT_EQ(Run(app, std::string(kDialogOk) + "menu 40001\n" + kDialogCancelled + "close\n"), 0);
    EXPECT_EQ(m_lines.back(), "dialog\t500\tend\tCANCEL");
}

TEST_F(CAppTest, CommandStateFollowsTheUpdateRules)
{
    CTestApp app;
    ASSERT_TRUE(UseScript(kDialogOk));
    char arg0[] = "/opt/corvane/testapp";
    char* argv[] = {arg0, nullptr};
    PrepareApplication(app, 1, argv);
    // Starts the application without a message loop, so the frame can be asked directly. The test
    // must therefore do the closing steps itself at the end.
    ASSERT_TRUE(app.InitInstance());
    CFrameWnd* pFrame = app.m_pMainWnd;
    ASSERT_NE(pFrame, nullptr);
    auto* pDoc = static_cast<CTestDoc*>(pFrame->GetActiveDocument());
    EXPECT_FALSE(pFrame->GetCommandState(ID_TEST_OTHER).m_bEnabled);
    pDoc->m_bOtherOn = true;
    EXPECT_TRUE(pFrame->GetCommandState(ID_TEST_OTHER).m_bEnabled);
    // Enabled but not yet checked. The mark follows only after SendCommand has really run the
    // handler.
    EXPECT_FALSE(pFrame->GetCommandState(ID_TEST_OTHER).m_bChecked);
    EXPECT_TRUE(pFrame->SendCommand(ID_TEST_OTHER));
    EXPECT_TRUE(pFrame->GetCommandState(ID_TEST_OTHER).m_bChecked);
    EXPECT_FALSE(pFrame->GetCommandState(ID_TEST_UNHANDLED).m_bEnabled) << "nobody handles it";
    EXPECT_FALSE(pFrame->SendCommand(ID_TEST_UNHANDLED));
    // Neither the view nor the document handles Exit, so being enabled shows that the routing goes
    // on to the application.
    EXPECT_TRUE(pFrame->GetCommandState(ID_APP_EXIT).m_bEnabled) << "the application's own";
    EXPECT_FALSE(pFrame->GetCommandState(ID_EDIT_COPY).m_bEnabled) << "nothing selected";
    // Selects the first six characters, the word "result", which is enough for Copy to become
    // available.
    static_cast<CEditView*>(pFrame->GetActiveView())->SetSel(0, 6);
    EXPECT_TRUE(pFrame->GetCommandState(ID_EDIT_COPY).m_bEnabled);
    EXPECT_FALSE(pFrame->GetCommandState(ID_VIEW_TOOLBAR).m_bEnabled) << "no toolbar";
    EXPECT_TRUE(pFrame->OffersCommand(ID_EDIT_COPY));
    // OffersCommand looks at the menu, which has no Open item, and not at whether anything handles
    // the command.
    EXPECT_FALSE(pFrame->OffersCommand(ID_FILE_OPEN));
    app.ExitInstance();
    app.ReleaseDocuments();
}

TEST_F(CAppTest, MainWindowActionsThatCannotBeFollowed)
{
    struct {
        const char* pszActions;
        const char* pszError;
    } const cases[] = {
        {"menu 40000\n", "line 4: command 40000 is disabled"},
        {"menu 57601\n", "line 4: the main window has no command 57601"},
        {"set 1000 x\n", "the main window waits, but line 4 has \"set\""},
        {"answer yes\n", "the main window waits, but line 4 has \"answer\""},
        {"selecttext nowhere\n", "line 4: the output window does not hold \"nowhere\""},
        {"selectlines 0\n", "line 4: the main window has no list"},
        {"menu 40002\n", "message \"Go on?\" waits for an answer, but the script ended"},
        {"close\nmenu 57600\n", "the program ended, but line 5 has \"menu\""},
    };
    for (const auto& c : cases) {
        // The lines of earlier runs would otherwise stay in the list, as one fixture serves all
        // the cases.
        m_lines.clear();
        CTestApp app;
        // A script that does not fit the program ends with status 3, and the error is the last
        // line written.
        EXPECT_EQ(Run(app, std::string(kDialogOk) + c.pszActions), 3) << c.pszActions;
        EXPECT_EQ(m_lines.back(), std::string("error\t") + c.pszError);
        EXPECT_EQ(app.m_pMainWnd, nullptr) << "the window closes after the error";
    }
}

TEST_F(CAppTest, SelectTextAndCopy)
{
    CTestApp app;
    // The script writes line ends with the same escapes as the transcript. Here the selection
    // spans a line break, and Copy must keep it.
    EXPECT_EQ(Run(app, std::string(kDialogOk) + "selecttext first\\r\\nsec\nmenu 57634\nclose\n"), 0);
    EXPECT_EQ(m_lines.back(), "clipboard\tfirst\\r\\nsec");
}

TEST_F(CAppTest, AnsweredQuestionFromTheMainWindow)
{
    CTestApp app;
    EXPECT_EQ(Run(app, std::string(kDialogOk) + "menu 40002\nanswer no\n"), 0);
    EXPECT_EQ(m_lines.back(), "message\tTest App\tGo on?\tNO");
}

TEST_F(CAppTest, FormViewListIsTheViewAndTakesLineSelections)
{
    CListApp app;
    // The numbers are given as 2 then 0, and GetSelItems returns them in ascending order. Choosing
    // two lines works because the list is declared with STYLE_MULTISELECT.
    ASSERT_TRUE(UseScript("selectlines 2 0\n"));
    char arg0[] = "/opt/corvane/lister";
    char* argv[] = {arg0, nullptr};
    PrepareApplication(app, 1, argv);
    ASSERT_TRUE(app.InitInstance());
    CFrameWnd* pFrame = app.m_pMainWnd;
    ASSERT_NE(pFrame, nullptr);
    // The loop is run by hand so that the view can still be examined afterwards, before
    // ReleaseDocuments.
    GetBackend().RunMessageLoop(app);
    auto* pView = static_cast<CListView*>(pFrame->GetActiveView());
    EXPECT_EQ(pView->m_list.GetSelItems(), (std::vector<int>{0, 2}));
    EXPECT_EQ(pView->GetFillId(), 1000);
    // The list's lines are joined with an escaped line end and reported as the view's text, just
    // as an edit view's text would be.
    EXPECT_EQ(Transcript(), "title\tLister - [No Archive]\nview\tb/one\\na/two\\nc/three\n");
    EXPECT_EQ(GetBackend().ExitStatus(app.ExitInstance()), 0);
    app.ReleaseDocuments();
}
