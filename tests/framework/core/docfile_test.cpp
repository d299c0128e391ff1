// Opening documents, the frame's bars and their commands, a frame that cannot be created, modeless
// windows, string tables and the wait cursor.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dos_files.h"
#include "script_fixture.h"

namespace {

constexpr int IDR_LISTER = 3;
constexpr int IDD_PROGRESS = 650;

// Menu, toolbar and title string share the ID IDR_LISTER, which is all the document template and
// the frame are given to find them by. The tests also rely on what is absent: there is no toolbar
// 99, no dialog 9999 and no string for the idle prompt.
const CResourceTable kResources = {
    .dialogs = {{.nId = 601, .pszCaption = "", .cx = 200, .cy = 100, .nStyle = DLG_CHILD,
                 .controls = {{CTRL_LISTBOX, 1000, "", 0, 0, 200, 100, STYLE_MULTISELECT}}},
                {.nId = IDD_PROGRESS, .pszCaption = "Reading....", .x = 34, .y = 22, .cx = 221, .cy = 13,
                 .nStyle = DLG_NOCLOSE,
                 .controls = {{CTRL_EDIT, 1015, "", 0, 0, 221, 13, STYLE_READONLY | STYLE_LOWERCASE}}}},
    .menus = {{IDR_LISTER,
               {{"&File", {{"&Open...", ID_FILE_OPEN}, {"E&xit", ID_APP_EXIT}}},
                {"&View", {{"&Toolbar", ID_VIEW_TOOLBAR}, {"&Status Bar", ID_VIEW_STATUS_BAR}}}}}},
    .toolbars = {{IDR_LISTER, {ID_FILE_OPEN, ID_SEPARATOR, ID_APP_EXIT}}},
    .strings = {{IDR_LISTER, "Lister\n\nLISTER"}, {AFX_IDS_APP_TITLE, "Lister"}, {ID_FILE_OPEN, "Open an archive"}},
};

// A document that judges a file by its name alone and never reads it, so most tests can open paths
// that do not exist. It counts its opens, to tell a real open from a mere return to the document
// already loaded.
class CArchiveDoc : public CDocument {
public:
    bool OnNewDocument() override
    {
        CDocument::OnNewDocument();
        SetTitle("[No Archive]");
        return true;
    }
    bool OnOpenDocument(const std::string& path) override
    {
        ++m_nOpens;
        m_strOpened = path;
        // The length test keeps the subtraction from wrapping below zero for short names, and also
        // refuses a bare ".tar". For "a.tar" the length is 5 and the comparison starts at position
        // 1.
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".tar") == 0)
            return true;
        AfxMessageBox("Unknown archive type - sorry");
        // The title is set before failure is reported, and the window keeps it: a failed open does
        // not put the old file name back.
        SetTitle("[No Archive]");
        return false;
    }
    int m_nOpens = 0;
    std::string m_strOpened;
};

class CArchiveView : public CFormView {
public:
    // 1000 is the list box in dialog 601 of the table above, so the two numbers must change
    // together.
    CArchiveView() : CFormView(601) { FillClientWith(1000); }
};

class CBarFrame : public CFrameWnd {
public:
    // The chain stops at the first step that fails, and that result decides whether the frame
    // exists. The toolbar has to be created before its buttons are loaded, and the status bar
    // before its panes are set. The separator makes pane 0, where the prompt appears, and CAPS
    // makes pane 1.
    bool OnCreate() override
    {
        return m_toolBar.Create(this) && m_toolBar.LoadToolBar(IDR_LISTER) && m_statusBar.Create(this) &&
               m_statusBar.SetIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM});
    }
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
};

class CFailingFrame : public CFrameWnd {
public:
    // The bar itself can be created, but the table has no toolbar 99, so loading fails and
    // creation of the frame fails with it.
    bool OnCreate() override { return m_toolBar.Create(this) && m_toolBar.LoadToolBar(99); }
    CToolBar m_toolBar;
};

// The frame is a parameter so that the same startup can be run with a frame that works and with
// one that cannot be created.
template <class TFrame>
class CArchiveApp : public CWinApp {
public:
    // Resources come first, since the template refers to them by ID. A new document is made before
    // the command line is looked at, so a window already exists when the file is opened. The
    // result is true even if no frame could be made, so callers must check m_pMainWnd.
    bool InitInstance() override
    {
        RegisterResources(kResources);
        AddDocTemplate(CSingleDocTemplate::Make<CArchiveDoc, TFrame, CArchiveView>(IDR_LISTER));
        OnFileNew();
        if (!m_strCmdLine.empty())
            OpenDocumentFile(m_strCmdLine);
        return true;
    }
    CArchiveDoc* Doc() const
    {
        // Without a main window the answer is null. The cast holds because the one template added
        // above makes CArchiveDoc objects.
        return m_pMainWnd ? static_cast<CArchiveDoc*>(m_pMainWnd->GetActiveDocument()) : nullptr;
    }
};

class CDocFileTest : public CScriptTest {
protected:
    void SetUp() override { m_strPrevious = platform::GetCurrentDir(); }
    // The working directory belongs to the whole process, so it is put back before the base class
    // cleans up and before another test runs.
    void TearDown() override
    {
        platform::ChangeDir(m_strPrevious);
        CScriptTest::TearDown();
    }

    // Starts the application unattended, in the test's directory, with the given command line.
    template <class TApp>
    bool Start(TApp& app, const std::string& script, const char* pszArgument)
    {
        // The script and the directory must be in place before InitInstance, which may already
        // open a relative path. On failure the application is not started at all, so callers stop
        // on a false result.
        if (!UseScript(script) || !platform::ChangeDir(TempDir().string()))
            return false;
        char arg0[] = "/opt/corvane/lister";
        std::string argument = pszArgument ? pszArgument : "";
        // argv takes writable strings, hence the local array and string instead of literals.
        // Without an argument the second entry is still there but empty, and the count of 1 keeps
        // it out of the command line.
        char* argv[] = {arg0, argument.data(), nullptr};
        PrepareApplication(app, pszArgument ? 2 : 1, argv);
        return app.InitInstance();
    }

    std::string m_strPrevious;
};

} // namespace

TEST_F(CDocFileTest, OpenMakesThePathAbsoluteAndTitlesTheWindowWithItsName)
{
    CArchiveApp<CBarFrame> app;
    ASSERT_TRUE(Start(app, "", "sub/a.tar"));
    CArchiveDoc* doc = app.Doc();
    ASSERT_NE(doc, nullptr);
    std::string full = platform::JoinPath(platform::GetCurrentDir(), "sub/a.tar");
    EXPECT_EQ(doc->m_strOpened, full);
    EXPECT_EQ(doc->GetPathName(), full);
    EXPECT_EQ(app.m_pMainWnd->GetWindowText(), "Lister - a.tar");

    // The absolute and the relative spelling lead to the same path, so both calls return the open
    // document and the count stays at 1.
    EXPECT_EQ(app.OpenDocumentFile(full), doc);
    EXPECT_EQ(app.OpenDocumentFile("sub/a.tar"), doc);
    EXPECT_EQ(doc->m_nOpens, 1) << "the open document is only brought forward";

    // This name reaches OnOpenDocument and is refused there, so the count rises to 2. The caller
    // gets null although the document object lives on, with the new title but the old path.
    EXPECT_EQ(app.OpenDocumentFile("b.zip"), nullptr);
    EXPECT_EQ(doc->m_nOpens, 2);
    EXPECT_EQ(app.m_pMainWnd->GetWindowText(), "Lister - [No Archive]") << "as the failed open left it";
    EXPECT_EQ(doc->GetPathName(), full) << "a failed open does not take the path";
    GetBackend().ExitStatus(0);
    app.ReleaseDocuments();
}

TEST_F(CDocFileTest, FileOpenDialogOpensTheChosenFile)
{
    CArchiveApp<CBarFrame> app;
    ASSERT_TRUE(Start(app, "menu 57601\nfile x.tar\nmenu 57601\nfile cancel\n", nullptr));
    // The menu actions are played by the message loop, not by Start, so the file made here is in
    // place when the dialog asks for it.
    std::ofstream(TempDir() / "x.tar") << "data";
    GetBackend().RunMessageLoop(app);
    EXPECT_EQ(GetBackend().ExitStatus(0), 0);
    // The name given in the script appears as a full path. Cancelling adds its own line but no
    // title line, because the document is untouched.
    EXPECT_EQ(Transcript(), "title\tLister - [No Archive]\n"
                            "file\topen\t" + (TempDir() / "x.tar").string() + "\n"
                            "title\tLister - x.tar\n"
                            "file\topen\tCANCEL\n")
        << "a view that is not refilled writes no view event";
    app.ReleaseDocuments();
}

TEST_F(CDocFileTest, BarsToggleThroughTheirCommands)
{
    CArchiveApp<CBarFrame> app;
    // The first command is sent once and ends with the toolbar hidden. The second is sent twice,
    // so the status bar goes and comes back.
    ASSERT_TRUE(Start(app, "menu 59392\nmenu 59393\nmenu 59393\n", nullptr));
    auto* frame = static_cast<CBarFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetCommandState(ID_VIEW_TOOLBAR).m_bChecked);
    EXPECT_EQ(frame->m_statusBar.GetPaneText(0), "Ready");
    EXPECT_EQ(frame->m_statusBar.GetPaneText(1), "CAP");
    EXPECT_TRUE(frame->OffersCommand(ID_APP_EXIT));
    GetBackend().RunMessageLoop(app);
    EXPECT_FALSE(frame->m_toolBar.m_bVisible);
    EXPECT_TRUE(frame->m_statusBar.m_bVisible);
    EXPECT_EQ(GetBackend().ExitStatus(0), 0);
    app.ReleaseDocuments();
}

TEST_F(CDocFileTest, FrameThatCannotBeCreatedEndsTheProgram)
{
    CArchiveApp<CFailingFrame> app;
    ASSERT_TRUE(Start(app, "", nullptr));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // A failed frame leaves no half-made document behind in the template either.
    EXPECT_EQ(app.GetDocTemplate()->GetDocument(), nullptr);
    // Running an application without a main window ends at once with status 0, and no message is
    // written.
    EXPECT_EQ(RunPreparedApplication(app), 0);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(CDocFileTest, ModelessWindowLivesUntilDestroyed)
{
    ASSERT_TRUE(UseScript(""));
    RegisterResources(kResources);
    {
        CDialog progress(IDD_PROGRESS);
        ASSERT_TRUE(progress.Create());
        EXPECT_TRUE(progress.IsCreated());
        EXPECT_EQ(progress.GetWindowText(), "Reading....");
        // The edit carries STYLE_LOWERCASE, so the text is changed as it is stored and reads back
        // in small letters.
        progress.SetDlgItemText(1015, "DOC/README.TXT");
        progress.UpdateWindow();
        EXPECT_EQ(progress.GetDlgItemText(1015), "doc/readme.txt");
        progress.EndDialog(IDOK); // a modeless window just goes
        EXPECT_FALSE(progress.IsCreated());
        // The same object can be created again after it was ended. It is left open on purpose, so
        // that leaving the block tests the destructor.
        ASSERT_TRUE(progress.Create());
    } // the destructor takes the window down
    CDialog missing(9999);
    EXPECT_FALSE(missing.Create());
    EXPECT_TRUE(m_lines.empty()) << "modeless windows write no events";
}

TEST_F(CDocFileTest, StringTablesFallBackToTheFrameworksPrompts)
{
    RegisterResources(kResources);
    EXPECT_EQ(LoadString(ID_FILE_OPEN), "Open an archive") << "the program's own first";
    // The program's table has no entry for this ID, so the text comes from the framework. An ID
    // known to neither gives an empty string, not an error.
    EXPECT_EQ(LoadString(AFX_IDS_IDLEMESSAGE), "Ready");
    EXPECT_EQ(LoadString(12345), "");
    // Parts are separated by line breaks and numbered from 0. An empty part between two breaks
    // still counts, and a number past the last part gives an empty string.
    EXPECT_EQ(GetSubString("UNIX Utilities\nVostel\nVOSTEL Document", 1), "Vostel");
    EXPECT_EQ(GetSubString("UNIX Utilities\nVostel\nVOSTEL Document", 2), "VOSTEL Document");
    EXPECT_EQ(GetSubString("Lister\n\nLISTER", 1), "");
    EXPECT_EQ(GetSubString("only", 3), "");
}

namespace {

// Keeps the calls in order instead of just counting them, since the test is about when the cursor
// is turned off.
class CCountingBackend : public CScriptBackend {
public:
    CCountingBackend() : CScriptBackend({}, nullptr) {}
    void SetWaitCursor(bool bOn) override { m_calls.push_back(bOn); }
    std::vector<bool> m_calls;
};

} // namespace

TEST(CWaitCursorTest, NestedCursorsShowAndRestoreOnce)
{
    CCountingBackend backend;
    // The cursors live in an inner block so that their destructors still reach this backend. It is
    // a local object and must be taken out again before it goes out of scope.
    SetBackend(&backend);
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
        }
        outer.Restore();
    }
    SetBackend(nullptr);
    // The only false is the last entry: the cursor is turned off when the outer object ends, not
    // when the inner one does.
    EXPECT_EQ(backend.m_calls, (std::vector<bool>{true, true, false}));
}
