// The viewer in real windows (offscreen), as more and the companions' results show it: the About
// box shows the program's icon, Save As starts with the name the program offers, else "*.*", and
// both scroll bars stay in reach before any wide line has been drawn.
#include "companions/viewer/viewer.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_pictures.h"
#include "tests/support/qt_windows.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QFileDialog>
#include <QMainWindow>
#include <QScrollBar>
#include <QLineEdit>

namespace {

// Owns the backend and the application that the viewer windows live in. A test fills a
// CViewerContent, calls Open under a program's name and then drives the main window; TearDown
// takes the windows down before the backend is unset.
class ViewerQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        SetBackend(&m_backend);
        m_dir.WriteFile("notes.txt", "one\ntwo\n");
    }
    void TearDown() override
    {
        // The documents go first, while the backend is still set; the pointer to m_backend is then
        // cleared because that member ends with the fixture.
        m_app.ReleaseDocuments();
        SetBackend(nullptr);
        ClearResources();
    }
    bool Open(const std::string& strProgram, viewer::CViewerContent content)
    {
        // The last part of the path tells the viewer which program it runs as, and the icon test
        // depends on it.
        m_app.m_strExePath = "/opt/corvane/lib/corvane/" + strProgram;
        return viewer::OpenViewer(m_app, std::move(content));
    }

    CTempDir m_dir;
    CQtBackend m_backend;
    CWinApp m_app;
};

TEST_F(ViewerQt, AboutBoxShowsTheProgramsIcon)
{
    viewer::CViewerContent content;
    content.strPath = m_dir.Join("notes.txt");
    ASSERT_TRUE(Open("more", content));
    QPixmap picture = IconControlPicture([this] { m_app.m_pMainWnd->SendCommand(ID_APP_ABOUT); });
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.toImage(), ProgramIcon("more").pixmap(32, 32).toImage());
    // If both programs had the same picture, the check above would pass with the wrong icon too.
    EXPECT_NE(picture.toImage(), ProgramIcon("hd").pixmap(32, 32).toImage());
}

TEST_F(ViewerQt, SmallWindowKeepsBothScrollBars)
{
    viewer::CViewerContent content;
    content.strPath = m_dir.Join("notes.txt");
    ASSERT_TRUE(Open("more", content));
    QMainWindow* window = FrameWindowOf(*m_app.m_pMainWnd);
    ASSERT_NE(window, nullptr);
    window->resize(300, 250);
    window->show();
    // Lets the resize and the layout take effect before positions are read.
    QApplication::processEvents();
    auto* area = qobject_cast<QAbstractScrollArea*>(window->centralWidget());
    ASSERT_NE(area, nullptr);
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        EXPECT_TRUE(bar->isVisible());
        // A bar can count as visible and still lie beyond the window's edge, so its far corner is
        // checked in window coordinates.
        EXPECT_TRUE(window->rect().contains(bar->mapTo(window, bar->rect().bottomRight())));
    }
}

TEST_F(ViewerQt, SaveAsStartsWithTheOfferedNameElseEveryFile)
{
    struct {
        const char* pszSaveName;
        const char* pszShown;
    } const cases[] = {{"", "*.*"}, {"grep.out", "grep.out"}};
    for (const auto& c : cases) {
        viewer::CViewerContent content;
        content.strText = "a.c:1:main\n";
        content.strSaveName = c.pszSaveName;
        ASSERT_TRUE(Open("grep", content));
        QString shown;
        // Queued before the command, because SendCommand does not return while the file dialog is
        // open; the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&shown] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            // If the field is not found, shown stays empty and the comparison below fails.
            if (auto* field = chooser->findChild<QLineEdit*>("fileNameEdit"))
                shown = field->text();
            // Closes the dialog without saving, which lets SendCommand return.
            chooser->reject();
        });
        EXPECT_TRUE(m_app.m_pMainWnd->SendCommand(ID_FILE_SAVE_AS));
        EXPECT_EQ(shown.toStdString(), c.pszShown);
        // The next case opens another viewer in the same application, so this one is released
        // first.
        m_app.ReleaseDocuments();
    }
}

} // namespace
