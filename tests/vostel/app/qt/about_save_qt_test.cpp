// vostel in real windows (offscreen): the About box shows the program's icon, and Save As of the
// output window starts with "*.*" in its file-name field.
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_pictures.h"
#include "framework/script/script_backend.h"
#include "tests/support/qt_windows.h"
#include "tests/support/temp_dir.h"
#include "vostel/app/resources.h"
#include "vostel/app/vostel_app.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>

namespace {

// Both tests drive the program's own classes in this process through the Qt backend and read the
// result from real widgets. SetBackend chooses who answers dialogs, so it decides whether a step
// is scripted or shown in a window, and it is reset before the local backend goes out of scope.
// Dialogs block their caller, so the checks run from inside the modal loop.
TEST(VostelWindows, AboutBoxShowsTheProgramsIcon)
{
    EnsureQtApplication();
    CQtBackend backend;
    SetBackend(&backend);
    CVostelApp app;
    app.m_strExePath = "/opt/corvane/bin/vostel";
    app.PrepareResources();
    CAboutDlg about;
    QPixmap picture = IconControlPicture([&about] { about.DoModal(); });
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.toImage(), ProgramIcon("vostel").pixmap(32, 32).toImage());
    // Shows that the comparison above means something: had both names given one common icon, it
    // would pass with the wrong picture.
    EXPECT_NE(picture.toImage(), ProgramIcon("ostrel").pixmap(32, 32).toImage());
    SetBackend(nullptr);
}

// A scripted wc run first brings up the output window; then the Qt backend takes over, so that the
// Save As command opens a real file dialog.
TEST(VostelWindows, SaveAsStartsWithEveryFile)
{
    EnsureQtApplication();
    CTempDir dir;
    dir.WriteFile("main.c", "int main(void) { return 0; }\n");
    CScopedChdir here(dir.Path());
    std::vector<CScriptAction> actions;
    std::string strError;
    ASSERT_TRUE(ParseScript("dialog 111\nset 1000 *.c\nclick 1\n", actions, strError)) << strError;
    CScriptBackend script(std::move(actions), [](const std::string&) {});
    SetBackend(&script);
    CVostelApp app;
    app.m_strCmdLine = "-w " + dir.Join("main.c");
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_pMainWnd, nullptr);

    CQtBackend backend; // the user's Save As in a real file dialog
    SetBackend(&backend);
    QString shown;
    // Queued before the command is sent, because SendCommand does not return while the dialog is
    // open. The timer fires in the dialog's own event loop, reads the field and rejects the
    // dialog, which lets the command finish.
    QTimer::singleShot(0, [&shown] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptSave);
        if (auto* field = chooser->findChild<QLineEdit*>("fileNameEdit"))
            shown = field->text();
        chooser->reject();
    });
    EXPECT_TRUE(app.m_pMainWnd->SendCommand(ID_FILE_SAVE_OUTPUT));
    EXPECT_EQ(shown, "*.*");
    app.ReleaseDocuments();
    SetBackend(nullptr);
}

} // namespace
