// winhelp with real widgets (offscreen): the page opens scrolled to its anchor, a clicked link
// shows the other page, Alt+Left/Right go back and forward, Find selects what it found.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

#include "companions/winhelp/winhelp_app.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_pictures.h"
#include "tests/support/qt_windows.h"
#include "tests/support/temp_dir.h"

namespace {

// Opens a page much longer than its window in a real Qt browser widget and checks where it is
// scrolled, what is selected and which file is current. The page has its anchor in the middle,
// with a link to a second page just below it. The fixture starts the application on that anchor,
// then shrinks and shows the window. Qt does layout and scrolling while events are processed, so
// the tests run the event loop before they look at positions.
std::string LongPage()
{
    std::string html = "<html><head><title>Long</title></head><body><h1 id=\"contents\">Top</h1>";
    for (int i = 0; i < 80; ++i)
        html += "<p>Filler paragraph " + std::to_string(i) + ".</p>";
    html += "<h2 id=\"1008\">Anchored section</h2><p>Ignore case finds Case and case.</p>"
            "<p><a href=\"other.hlp#far\">other page</a></p>";
    // Text is needed below the anchor too. Without it the scroll bar would reach its end before
    // the heading could stand at the top of the window.
    for (int i = 0; i < 80; ++i)
        html += "<p>More filler " + std::to_string(i) + ".</p>";
    return html + "</body></html>";
}

class WinhelpQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need a QApplication, so this comes before InitInstance creates the window.
        EnsureQtApplication();
        SetBackend(&m_backend);
        m_dir.WriteFile("long.html", LongPage());
        m_dir.WriteFile("other.html", "<html><body><h1>Other</h1><h2 id=\"far\">Far away</h2></body></html>");
        m_app.m_strExePath = m_dir.Join("winhelp");
        m_app.m_strCmdLine = m_dir.Join("long.hlp#1008");
        ASSERT_TRUE(m_app.InitInstance());
        QMainWindow* window = FrameWindowOf(*m_app.m_pMainWnd);
        ASSERT_NE(window, nullptr);
        // Kept before the window is made smaller, because the toolbar test needs the size the
        // program chose itself.
        m_defaultSize = window->size();
        window->resize(500, 300);
        window->show();
        // Lets the resize and the scroll to the anchor take effect before a test reads them.
        QApplication::processEvents();
        m_pBrowser = qobject_cast<QTextBrowser*>(window->centralWidget());
        ASSERT_NE(m_pBrowser, nullptr);
        m_pView = dynamic_cast<CHelpView*>(m_app.m_pMainWnd->GetActiveView());
    }
    void TearDown() override
    {
        // The documents are released while the backend is still set, and it is cleared before the
        // member is destroyed.
        m_app.ReleaseDocuments();
        SetBackend(nullptr);
    }
    // The text of the first line shown at the top of the browser.
    QString TopLine() const { return m_pBrowser->cursorForPosition(QPoint(4, 4)).block().text(); }

    CTempDir m_dir;
    CScopedEnv m_record{"CORVANE_EXEC", "record"};
    CQtBackend m_backend;
    CHelpApp m_app;
    QTextBrowser* m_pBrowser = nullptr;
    CHelpView* m_pView = nullptr;
    QSize m_defaultSize;
};

TEST_F(WinhelpQt, OpensAtTheAnchorAndFollowsLinks)
{
    EXPECT_GT(m_pBrowser->verticalScrollBar()->value(), 0);
    EXPECT_EQ(TopLine(), "Anchored section");
    // The signal is sent directly, which stands for a click without having to find the link's
    // place on the screen.
    emit m_pBrowser->anchorClicked(QUrl("other.hlp#far"));
    QApplication::processEvents();
    EXPECT_EQ(m_pView->GetFile(), m_dir.Join("other.html"));
    EXPECT_TRUE(m_pBrowser->toPlainText().startsWith("Other"));
    m_pView->OnBack();
    QApplication::processEvents();
    // Going back restores the anchor's position as well as the page.
    EXPECT_EQ(TopLine(), "Anchored section");
    m_pView->OnContents();
    QApplication::processEvents();
    EXPECT_TRUE(m_pBrowser->toPlainText().startsWith("Contents")) << m_pBrowser->toPlainText().toStdString();
    EXPECT_EQ(m_pBrowser->verticalScrollBar()->value(), 0);
}

TEST_F(WinhelpQt, AltArrowsGoBackAndForward)
{
    // Finds the action by its shortcut and triggers it, which avoids depending on keyboard focus.
    // True means an action with these keys exists, so the caller checks the file to see that it
    // worked.
    auto trigger = [&](QKeyCombination keys) {
        for (QAction* action : FrameWindowOf(*m_app.m_pMainWnd)->findChildren<QAction*>())
            if (action->shortcut() == QKeySequence(keys)) {
                QDeadlineTimer deadline(2000); // the commands' states are brought up to date at idle
                // Triggering a disabled action does nothing, so the loop runs events until it is
                // enabled or two seconds have passed.
                while (!action->isEnabled() && !deadline.hasExpired())
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
                action->trigger();
                QApplication::processEvents();
                return true;
            }
        return false;
    };
    emit m_pBrowser->anchorClicked(QUrl("other.hlp#far"));
    QApplication::processEvents();
    ASSERT_TRUE(trigger(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(m_pView->GetFile(), m_dir.Join("long.html"));
    ASSERT_TRUE(trigger(Qt::ALT | Qt::Key_Right));
    EXPECT_EQ(m_pView->GetFile(), m_dir.Join("other.html"));
}

TEST_F(WinhelpQt, FindSelectsTheOccurrenceFound)
{
    // Matching case, the second call passes over "Case" and lands on the last word. Ignoring case
    // it would have stopped at "Case".
    ASSERT_TRUE(m_pView->FindText("case", true));
    ASSERT_TRUE(m_pView->FindText("case", true));
    QTextCursor cursor = m_pBrowser->textCursor();
    EXPECT_EQ(cursor.selectedText(), "case");
    EXPECT_EQ(cursor.block().text(), "Ignore case finds Case and case.");
    // The selection counts from the start of the document, so the block's position is taken off.
    // The result is 27, the length of the text before the word.
    EXPECT_EQ(cursor.selectionStart() - cursor.block().position(), QString("Ignore case finds Case and ").size());
}

TEST_F(WinhelpQt, DefaultSizeShowsTheToolbarAndAboutShowsTheIcon)
{
    QMainWindow* window = FrameWindowOf(*m_app.m_pMainWnd);
    window->resize(m_defaultSize);
    EXPECT_EQ(HiddenOrBareToolButtons(*window), "");
    CDialog about(IDD_ABOUTBOX);
    // DoModal does not return until the dialog closes, so it is passed as a function for the
    // helper to run and take the picture meanwhile.
    QPixmap picture = IconControlPicture([&about] { about.DoModal(); });
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.toImage(), ProgramIcon("winhelp").pixmap(32, 32).toImage());
}

} // namespace
