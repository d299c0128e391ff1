// setup in real windows (offscreen): an install typed into the dialog's widgets, and a picture of
// the dialog.
#include "setup/app/setup_app.h"
#include "setup/app/setup_dlg.h"
#include "setup/app/setup_resources.h"
#include "framework/qt/picture.h"
#include "framework/qt/qt_backend.h"
#include "tests/setup/install/setup_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using setup_test::ReadBytes;
using setup_test::WriteBytes;

namespace {

// Runs setup's dialog on the Qt backend. The backend is a member, so it exists before SetUp
// registers it and is still alive when TearDown unregisters it.
class SetupWindows : public setup_test::CSetupTest {
protected:
    void SetUp() override
    {
        CSetupTest::SetUp();
        // Qt needs its application object before the first widget is made.
        EnsureQtApplication();
        RegisterResources(SetupResources());
        SetBackend(&m_backend);
    }
    void TearDown() override
    {
        // The backend dies with the fixture, so its address is withdrawn first.
        SetBackend(nullptr);
        ClearResources();
        CSetupTest::TearDown();
    }

    CQtBackend m_backend;
    CWinApp m_app;
};

TEST_F(SetupWindows, InstallFromTheDialog)
{
    WriteBytes(m_strRegistry, setup_test::EDITOR_REGISTRY);
    bool bSeen = false;
    // OnNewDocument returns after the dialog has closed, so the input is queued before the call
    // and runs in the dialog's own event loop. The locals captured by reference are still alive
    // then.
    QTimer::singleShot(0, [&] {
        QWidget* top = QApplication::activeModalWidget();
        // A failed ASSERT leaves just this lambda. bSeen then stays false, which the test body
        // checks.
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->windowTitle(), "Corvane Setup");
        QList<QLineEdit*> edits = top->findChildren<QLineEdit*>();
        QList<QCheckBox*> checks = top->findChildren<QCheckBox*>();
        // The counts guard the fixed indexes used below.
        ASSERT_EQ(edits.size(), 4);
        ASSERT_EQ(checks.size(), 3);
        edits[0]->setFocus();
        // With the start value selected, insert replaces it instead of adding to it.
        edits[0]->selectAll();
        edits[0]->insert("/opt/corvane");
        // This box stands for the text viewer: below, the open command changes and the print
        // command still names notepad.exe.
        checks[1]->click();
        for (QPushButton* button : top->findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
        bSeen = true;
    });
    CSetupDoc doc;
    // The result is false even though the install succeeds, so success is read from the message
    // and the files.
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Setup complete"});
    EXPECT_NE(ReadBytes(m_strRegistry).find("open\\command = /opt/corvane/more.exe %1"), std::string::npos);
    EXPECT_NE(ReadBytes(m_strRegistry).find("print\\command = notepad.exe /p %1"), std::string::npos);
    EXPECT_NE(ReadBytes(m_strIni).find("UNIX Tools=/opt/corvane/tessel.dll"), std::string::npos);
}

TEST_F(SetupWindows, PictureOfTheDialog)
{
    CSetupDlg dlg;
    CSetupChoices choices;
    choices.m_strDirectory = "/opt/corvane";
    choices.m_strEditor = "/usr/bin/gedit";
    choices.m_strShell = "/bin/bash";
    choices.m_strGzip = "/usr/bin/gzip";
    dlg.SetChoices(choices);
    // The picture is written into the build tree, not into the fixture's directory, so it can be
    // looked at after the run.
    std::filesystem::path dir = std::filesystem::path(CORVANE_BINARY_DIR) / "pictures" / "setup";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "setup.png").string();
    ASSERT_TRUE(SaveDialogPicture(dlg, path));
    // This is a floor on the file size; the picture's content is not compared.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

} // namespace
