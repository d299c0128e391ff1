// fmhost's listing window driven as a user would: double-clicking a file opens it through the
// registration database's command for its extension, or the desktop's opener when none is
// registered; a folder is entered; a file made meanwhile shows up without a refresh asked for;
// clicking a header column sorts by it and clicking again reverses, in step with the View menu.
#include "fmhost/app/fmhost_app.h"
#include "fmhost/app/fmhost_resources.h"
#include "framework/qt/qt_backend.h"
#include "framework/script/script_backend.h"
#include "platform/program_start.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>

namespace {

// Drives the listing at two levels. The fixture uses the script backend and calls OpenEntry where
// a double click would, while an observer collects the command lines of started programs in
// m_starts. The header test needs real widgets, so it leaves the fixture aside, sets up the Qt
// backend itself and sends mouse events. In both, the configuration and the backend come before
// InitInstance, and the application is shut down before the backend is removed.
class FmHostView : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.WriteFile("docs/notes.abc", "x");
        m_dir.WriteFile("docs/other.zzz", "x");
        m_dir.WriteFile("docs/sub/inner.txt", "x");
        m_dir.WriteFile("win/winfile.ini", "");
        // The extension .abc leads to the class abcfile, and that to its open command, where %1
        // stands for the file. Nothing is registered for .zzz, which makes other.zzz the case for
        // the desktop's opener.
        m_dir.WriteFile("win/registry.txt", ".abc = abcfile\nabcfile\\shell\\open\\command = /opt/v/viewer %1\n");
        EnsureQtApplication();
        SetBackend(&m_script);
        // The observer holds this fixture's address, so TearDown has to clear it before the
        // fixture goes away.
        platform::SetProgramStartObserver([this](const std::string& line, int) { m_starts.push_back(line); });
        m_app.m_strCmdLine = m_dir.Join("docs");
        ASSERT_TRUE(m_app.InitInstance());
        m_pView = dynamic_cast<CFmHostView*>(m_app.m_pMainWnd->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
    }
    void TearDown() override
    {
        // The application goes first, while the observer and backend it may still use are in
        // place.
        m_app.ExitInstance();
        m_app.ReleaseDocuments();
        platform::SetProgramStartObserver(nullptr);
        SetBackend(nullptr);
    }
    // Position in the current listing, or -1 when the name is absent. Opening a folder replaces
    // the entries, so an index is looked up anew for each use.
    int IndexOf(const std::string& name) const
    {
        const auto& entries = m_pView->Entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].m_strName == name)
                return static_cast<int>(i);
        }
        return -1;
    }

    CTempDir m_dir;
    // Members are built in the order they are declared: m_dir must stand before this line, which
    // uses its path, and the environment must be set before m_app is built.
    CScopedEnv m_windir{"CORVANE_WINDIR", m_dir.Join("win")};
    CScopedEnv m_registry{"CORVANE_REGISTRY", ""};
    CScopedEnv m_mime{"CORVANE_MIME_DIR", ""};
    CScopedEnv m_exec{"CORVANE_EXEC", "record"};
    CScriptBackend m_script{{}, [](const std::string&) {}};
    CFmHostApp m_app;
    CFmHostView* m_pView = nullptr;
    std::vector<std::string> m_starts;
};

TEST_F(FmHostView, DoubleClickOpensThroughTheRegisteredCommandElseTheDesktopOpener)
{
    m_pView->OpenEntry(IndexOf("notes.abc"));
    m_pView->OpenEntry(IndexOf("other.zzz"));
    // Compares the whole vector, so one start per file and their order are checked as well.
    EXPECT_EQ(m_starts, (std::vector<std::string>{"/opt/v/viewer " + m_dir.Join("docs/notes.abc"),
                                                  "xdg-open " + m_dir.Join("docs/other.zzz")}));
    // Entering a folder has to show in three places: the document's directory, the entries and the
    // path field.
    m_pView->OpenEntry(IndexOf("sub"));
    EXPECT_EQ(static_cast<CFmHostDoc*>(m_pView->GetDocument())->m_strDirectory, m_dir.Join("docs/sub"));
    EXPECT_GE(IndexOf("inner.txt"), 0);
    EXPECT_EQ(m_pView->GetDlgItemText(IDC_PATH), m_dir.Join("docs/sub"));
    m_pView->OpenEntry(IndexOf(".."));
    EXPECT_EQ(m_pView->Entries()[static_cast<std::size_t>(IndexOf("sub"))].m_bDirectory, true);
    EXPECT_EQ(m_pView->SelectedPaths(), std::vector<std::string>{m_dir.Join("docs/sub")}) << "the folder come from";
}

TEST_F(FmHostView, AFileMadeMeanwhileShowsUpWhenTheWindowUpdates)
{
    // Shows that the name is absent beforehand, so the check at the end proves the change.
    EXPECT_LT(IndexOf("new.txt"), 0);
    m_dir.WriteFile("docs/new.txt", "x");
    // Only the state of the refresh command is asked for; the command itself is never sent. Asking
    // is enough to make the window notice the changed directory.
    m_app.m_pMainWnd->GetCommandState(ID_VIEW_REFRESH); // what the frame does while idle
    EXPECT_GE(IndexOf("new.txt"), 0);
}

void ClickSection(QHeaderView& header, int nSection)
{
    // The middle of the section, away from its edges, where a press would start a resize instead
    // of a click.
    QPointF at(header.sectionViewportPosition(nSection) + header.sectionSize(nSection) / 2, header.height() / 2);
    QPointF global = header.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The button state after the event is empty for a release and holds the left button for a
    // press, as Qt reports it for a real click.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header.viewport(), &press);
    QApplication::sendEvent(header.viewport(), &release);
    // sendEvent delivers at once, but work queued by the click waits for the event loop. Running
    // it here lets callers check the result right away.
    QApplication::processEvents();
}

TEST(FmHostHeader, ClickingAColumnSortsByItAndAgainReversesInStepWithTheViewMenu)
{
    CTempDir dir;
    // Sizes 300, 20 and 1 fall as the names rise, so largest first and name ascending give the
    // same list. The header's mark and the checked menu item are what tell those two orders apart.
    dir.WriteFile("docs/big.txt", std::string(300, 'x'));
    dir.WriteFile("docs/small.txt", "x");
    dir.WriteFile("docs/mid.txt", std::string(20, 'x'));
    dir.WriteFile("docs/sub/inner.txt", "x");
    dir.WriteFile("win/winfile.ini", "");
    CScopedEnv windir("CORVANE_WINDIR", dir.Join("win"));
    EnsureQtApplication();
    // Declared outside the inner block so that it outlives the application.
    CQtBackend backend;
    SetBackend(&backend);
    {
        CFmHostApp app;
        app.m_strCmdLine = dir.Join("docs");
        ASSERT_TRUE(app.InitInstance());
        auto* pView = dynamic_cast<CFmHostView*>(app.m_pMainWnd->GetActiveView());
        ASSERT_NE(pView, nullptr);
        QMainWindow* window = FrameWindowOf(*app.m_pMainWnd);
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        auto* header = window->findChild<QHeaderView*>();
        auto* list = window->findChild<QListWidget*>();
        ASSERT_NE(header, nullptr);
        ASSERT_NE(list, nullptr);
        // Reads the view's entries, while firstFile reads the text the widget shows; together they
        // prove that the new order reached the screen.
        auto names = [&] {
            std::vector<std::string> shown;
            for (const CDetailsEntry& entry : pView->Entries())
                shown.push_back(entry.m_strName);
            return shown;
        };
        // Rows 0 and 1 are ".." and sub, which stay on top in every order tested.
        auto firstFile = [&] { return list->item(2)->text().toStdString().substr(0, 8); };
        EXPECT_EQ(header->sortIndicatorSection(), 0);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

        // The steps build on each other. Size starts with the largest first and a second click
        // reverses it, name starts ascending, and the click on section 3 must leave the order of
        // the step before untouched.
        struct CStep {
            int m_nSection;
            std::vector<std::string> m_expected;
            Qt::SortOrder m_mark;
            int m_nCheckedSort;
        } steps[] = {
            {1, {"..", "sub", "big.txt", "mid.txt", "small.txt"}, Qt::DescendingOrder, ID_VIEW_BYSIZE},
            {1, {"..", "sub", "small.txt", "mid.txt", "big.txt"}, Qt::AscendingOrder, ID_VIEW_BYSIZE},
            {0, {"..", "sub", "big.txt", "mid.txt", "small.txt"}, Qt::AscendingOrder, ID_VIEW_BYNAME},
            {0, {"..", "sub", "small.txt", "mid.txt", "big.txt"}, Qt::DescendingOrder, ID_VIEW_BYNAME},
            {3, {"..", "sub", "small.txt", "mid.txt", "big.txt"}, Qt::DescendingOrder, ID_VIEW_BYNAME},
        };
        for (const CStep& step : steps) {
            ClickSection(*header, step.m_nSection);
            EXPECT_EQ(names(), step.m_expected) << "section " << step.m_nSection;
            // Brings the expected name to eight characters, as firstFile does: big.txt has seven
            // and gets one blank, small.txt has nine and is cut to small.tx.
            EXPECT_EQ(firstFile(), step.m_expected[2].substr(0, 8).append(8 - std::min<std::size_t>(8, step.m_expected[2].size()), ' '));
            EXPECT_EQ(header->sortIndicatorSection(), step.m_nSection == 3 ? 0 : step.m_nSection) << "attributes do not sort";
            EXPECT_EQ(header->sortIndicatorOrder(), step.m_mark) << "section " << step.m_nSection;
            EXPECT_TRUE(app.m_pMainWnd->GetCommandState(step.m_nCheckedSort).m_bChecked);
        }
        // The View menu moves the same order: a new column in its own direction, the same one reversed.
        EXPECT_TRUE(app.m_pMainWnd->SendCommand(ID_VIEW_BYDATE));
        QApplication::processEvents();
        // Dates are in section 2 and start with descending order, as sizes do.
        EXPECT_EQ(header->sortIndicatorSection(), 2);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_TRUE(app.m_pMainWnd->SendCommand(ID_VIEW_BYTYPE));
        QApplication::processEvents();
        EXPECT_EQ(header->sortIndicatorSection(), -1) << "type has no column";
        // After the sort by type, size counts as a new column again, so one click gives its own
        // direction, largest first, and not a reversal.
        ClickSection(*header, 1);
        EXPECT_EQ(names(), (std::vector<std::string>{"..", "sub", "big.txt", "mid.txt", "small.txt"}));
        EXPECT_TRUE(app.m_pMainWnd->GetCommandState(ID_VIEW_BYSIZE).m_bChecked);
        app.ExitInstance();
        app.ReleaseDocuments();
    }
    SetBackend(nullptr);
}

} // namespace
