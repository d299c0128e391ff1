// ostrel's main window in real windows (offscreen): the whole toolbar at the default size, each
// button with its picture, and the About box with the program's icon.
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_pictures.h"
#include "ostrel/app/ostrel_app.h"
#include "ostrel/app/ostrel_dialogs.h"
#include "tests/support/qt_windows.h"

#include <gtest/gtest.h>

namespace {

// Runs the whole program on the Qt backend and looks at the main window that InitInstance leaves
// behind. SetUp sets the backend before InitInstance, so the frame is made as a real Qt window,
// and its assertions stop a test that would otherwise use a null window.
class COstrelFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        SetBackend(&m_backend);
        m_app.m_strExePath = "/opt/corvane/bin/ostrel";
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_NE(m_app.m_pMainWnd, nullptr);
        m_pWindow = FrameWindowOf(*m_app.m_pMainWnd);
        ASSERT_NE(m_pWindow, nullptr);
    }
    void TearDown() override
    {
        // Documents are released while the backend is still set; the backend and the resources go
        // after them.
        m_app.ReleaseDocuments();
        SetBackend(nullptr);
        ClearResources();
    }

    CQtBackend m_backend;
    COstrelApp m_app;
    QMainWindow* m_pWindow = nullptr;
};

TEST_F(COstrelFrame, DefaultSizeShowsEveryToolbarButtonWithItsPicture)
{
    EXPECT_GE(m_pWindow->width(), 640);
    EXPECT_EQ(m_pWindow->height(), 480);
    ASSERT_EQ(m_pWindow->findChildren<QToolBar*>().size(), 1);
    EXPECT_EQ(m_pWindow->findChild<QToolBar*>()->actions().size(), 10) << "eight buttons and two gaps";
    EXPECT_EQ(HiddenOrBareToolButtons(*m_pWindow), "");
}

TEST_F(COstrelFrame, AboutBoxShowsTheProgramsIcon)
{
    CAboutDlg about;
    // DoModal blocks until the box closes, so it is handed over as a callback and the picture is
    // taken while the box is up.
    QPixmap picture = IconControlPicture([&about] { about.DoModal(); });
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.toImage(), ProgramIcon("ostrel").pixmap(32, 32).toImage());
    EXPECT_NE(picture.toImage(), ProgramIcon("").pixmap(32, 32).toImage()) << "not the suite's page";
}

} // namespace
