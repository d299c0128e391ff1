// Pictures of every registered vostel dialog, with the start values a run from the file manager
// gives it, and of the output window after a wc run, rendered offscreen into the build tree; the
// dialogs' own field checks in real widgets.
#include "framework/qt/picture.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_widgets.h"
#include "framework/script/script_backend.h"
#include "platform/dos_files.h"
#include "vostel/app/resources.h"
#include "vostel/app/utility_dlg.h"
#include "vostel/app/vostel_app.h"
#include "vostel/shell/shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The pictures are made by filling each dialog or the output window with a small directory of
// sample files and saving it as an image in the build tree. The fixture makes that directory the
// current one, because the dialogs list it, and puts the old one back afterwards. The last test
// instead opens the dialogs through the Qt backend and acts as the user, from timers that run
// while the dialogs block.
std::string PictureDir()
{
    return std::string(CORVANE_BINARY_DIR) + "/pictures/vostel";
}

// Sets up a directory with three subdirectories and three source files, so that the lists in the
// pictures have entries. The current directory and the backend belong to the whole process, so
// TearDown must restore both for the next test.
class VostelPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/vostel-picture-XXXXXX";
        ASSERT_NE(::mkdtemp(szTemplate), nullptr);
        m_dir = szTemplate;
        for (const char* pszDir : {"docs", "src", "tests"})
            fs::create_directory(m_dir / pszDir);
        Write("main.c", "#include <stdio.h>\n\nint main(void)\n{\n    puts(\"hello\");\n    return 0;\n}\n");
        Write("util.c", "int twice(int n)\n{\n    return 2 * n;\n}\n");
        Write("util.h", "int twice(int n);\n");
        // Must be read before the change below, or TearDown would have nowhere to return to.
        m_oldDir = fs::current_path();
        fs::current_path(m_dir);
        fs::create_directories(PictureDir());
        EnsureQtApplication();
    }
    void TearDown() override
    {
        SetBackend(nullptr);
        // The directory is left before it is deleted, so that the process is not standing in a
        // directory that no longer exists.
        fs::current_path(m_oldDir);
        fs::remove_all(m_dir);
    }
    void Write(const char* pszName, const std::string& text) { std::ofstream(m_dir / pszName) << text; }
    static std::string PicturePath(const std::string& name) { return std::string(PictureDir()) + "/" + name; }

    fs::path m_dir, m_oldDir;
};

TEST_F(VostelPictureTest, EveryDialog)
{
    CVostelApp app; // the dialogs in the program's colours
    app.PrepareResources();
    // Lower case, as a dialog shows its directory when the program is started with a file
    // argument.
    const std::string strDirectory = platform::AsciiLower(platform::GetCurrentDir());
    for (UtilityKind kind : RegisteredUtilities()) {
        std::unique_ptr<CUtilityDlg> pDlg = CreateUtilityDialog(kind);
        pDlg->SetStartValues(DialogStartValues(kind, strDirectory, "main.c"));
        // Files are named after the dialog's id, in line with dialog-101 and dialog-100 below,
        // which are not utilities and are therefore drawn separately.
        const std::string path = PicturePath("dialog-" + std::to_string(FindUtility(kind)->nDialogId) + ".png");
        EXPECT_TRUE(SaveDialogPicture(*pDlg, path)) << path;
    }
    CSelectUtilityDlg select;
    EXPECT_TRUE(SaveDialogPicture(select, PicturePath("dialog-101.png")));
    CAboutDlg about;
    EXPECT_TRUE(SaveDialogPicture(about, PicturePath("dialog-100.png")));
}

TEST_F(VostelPictureTest, OutputWindowAfterAWcRun)
{
    std::vector<CScriptAction> actions;
    std::string strError;
    // Two patterns in one field: together they take in main.c, util.c and util.h, which gives the
    // report in the picture several lines.
    ASSERT_TRUE(ParseScript("dialog 111\nset 1000 *.c *.h\nclick 1\n", actions, strError)) << strError;
    CScriptBackend script(std::move(actions), [](const std::string&) {});
    SetBackend(&script);

    CVostelApp app;
    app.m_strCmdLine = "-w " + (m_dir / "main.c").string();
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.m_pMainWnd->GetWindowText(), "UNIX Utilities - " + platform::GetCurrentDir());
    EXPECT_TRUE(SaveFramePicture(*app.m_pMainWnd, PicturePath("output-window.png")));
    // Called while the script backend is still registered; TearDown removes it later.
    app.ReleaseDocuments();
}

// OK on a dialog whose own check fails: the message, then the focus in the field that failed
// with its whole text selected, so that typing replaces it.
TEST_F(VostelPictureTest, FailedCheckSendsTheFocusToItsField)
{
    CVostelApp app;
    app.PrepareResources();
    CQtBackend backend;
    SetBackend(&backend);
    // Each row gives the texts to type, the message OK must bring, and the field that must then
    // have the focus with its text selected. Every row leaves one field wrong and, where it lists
    // a second, fills that one acceptably, so that the expected message can come from one check
    // alone.
    struct {
        UtilityKind kind;
        std::vector<std::pair<int, std::string>> fields;
        const char* pszMessage;
        int nFocusId;
        const char* pszSelected;
    } const cases[] = {
        {UTIL_SPLIT, {{1000, ""}, {1001, "abc"}}, "No Filename specified!", 1000, ""},
        {UTIL_SPLIT, {{1000, "main.c"}, {1001, "ab"}}, "Extension must be 3-characters!", 1001, "ab"},
        {UTIL_CSPLIT, {{1000, "main.c"}, {113, ""}}, "You must specify at least 1 argument", 113, ""},
        {UTIL_CSPLIT, {{1000, ""}, {113, "/x/"}}, "No Filename specified!", 1000, ""},
        {UTIL_WC, {{1000, ""}}, "No input file specified", 1000, ""},
        {UTIL_TAIL, {{108, "main.c"}, {111, "ten"}}, "Please enter an integer.", 111, "ten"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CUtilityDlg> pDlg = CreateUtilityDialog(c.kind);
        ASSERT_NE(pDlg, nullptr);
        // Starts without a file name, so the fields hold only what a row types and what the dialog
        // offers by default.
        pDlg->SetStartValues(DialogStartValues(c.kind, platform::AsciiLower(platform::GetCurrentDir()), ""));
        CUtilityDlg& dlg = *pDlg;
        std::string message, selected;
        bool bFocused = false;
        // Runs once DoModal has entered its event loop. The captures by reference stay valid
        // because DoModal returns only after the dialog was closed, within this pass of the loop.
        QTimer::singleShot(0, [&] {
            auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* peer = dynamic_cast<CQtWindowPeer*>(dlg.m_pPeer.get());
            if (top == nullptr || peer == nullptr) {
                ADD_FAILURE() << "not the dialog on top";
                // Without a Qt dialog to reject, the dialog is ended directly; otherwise DoModal
                // would not return and the test would hang.
                dlg.EndDialog(IDCANCEL);
                return;
            }
            // A failed ASSERT leaves just this lambda, not the test, so the guard is what closes
            // the dialog on that path as well.
            auto closeAtEnd = qScopeGuard([top] { top->reject(); }); // also after a failed assertion
            // Widgets are stored by the control's position in the dialog, not by its id, hence the
            // translation.
            auto widgetOf = [&](int nId) { return peer->m_widgets[static_cast<std::size_t>(dlg.FindControlIndex(nId))]; };
            for (const auto& [nId, text] : c.fields) {
                auto* edit = qobject_cast<QLineEdit*>(widgetOf(nId));
                ASSERT_NE(edit, nullptr) << nId;
                edit->setFocus();
                edit->selectAll();
                // insert replaces the selected text, as typing does. For an empty value an "x" is
                // typed and deleted again, so the field becomes empty through editing.
                edit->insert(QString::fromStdString(text.empty() ? "x" : text));
                if (text.empty())
                    edit->backspace();
            }
            // Queued before OK is clicked, because the click does not return while the message box
            // is open. The timer fires inside the box's loop, notes its text and closes it.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    message = box->text().toStdString();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            QWidget* ok = widgetOf(IDOK);
            // Moves the focus off the fields first, so that finding it in one of them afterwards
            // is the work of the failed check.
            ok->setFocus(Qt::MouseFocusReason);
            static_cast<QPushButton*>(ok)->click();
            auto* field = qobject_cast<QLineEdit*>(widgetOf(c.nFocusId));
            // The dialog is asked for its own focus widget, which does not require its window to
            // be the active one.
            bFocused = top->focusWidget() == field;
            selected = field != nullptr ? field->selectedText().toStdString() : "?";
        });
        // The result comes from the guard's reject. Had OK been accepted despite the bad field,
        // the dialog would have ended with another result.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(message, c.pszMessage) << c.kind;
        EXPECT_TRUE(bFocused) << c.pszMessage;
        EXPECT_EQ(selected, c.pszSelected) << c.pszMessage;
    }
}

} // namespace
