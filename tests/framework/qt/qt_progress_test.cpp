// Progress windows offscreen: which of a run's states reach the window (the first at once, then at
// most one per repaint interval, the last before it goes), and the framework's own window that
// appears only once a run has lasted long enough.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include <chrono>
#include <thread>

#include "framework/framework.h"
#include "framework/qt/qt_backend.h"

namespace {

// Drives two kinds of progress window against real Qt widgets and looks at what reaches the
// screen. CTextProgress holds a told text and a shown text, so a state that was told but not
// painted can be told apart from one that was; CPaintedTexts records the paints themselves. The
// timing tests sleep just past the framework's own intervals instead of fixed times, so they
// follow those constants. The last test needs no window and checks how byte counts are worded.
constexpr int IDD_TEST_PROGRESS = 760;
constexpr int IDC_TEST_TEXT = 1015;

const CResourceTable kResources = {
    .dialogs = {{.nId = IDD_TEST_PROGRESS, .pszCaption = "Reading....", .x = 34, .y = 22, .cx = 221, .cy = 13,
                 .nStyle = DLG_NOCLOSE,
                 .controls = {{CTRL_EDIT, IDC_TEST_TEXT, "", 0, 0, 221, 13, STYLE_READONLY}}}},
};

// A window that shows the last text it was told.
class CTextProgress : public CProgressWnd {
public:
    CTextProgress() : CProgressWnd(IDD_TEST_PROGRESS) {}
    // The text is stored before Changed is called, so a repaint made inside that call already sees
    // it. A text that is not painted is simply overwritten by the next one.
    void Tell(const std::string& strText)
    {
        m_strNow = strText;
        Changed();
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEST_TEXT, m_strShown); }

protected:
    // The edit is exchanged with m_strShown, so a told text can reach the window only after this
    // copy.
    void ComposeText() override { m_strShown = m_strNow; }

private:
    std::string m_strNow;
    std::string m_strShown;
};

// A hidden window counts as absent, so nullptr covers both a window not yet created and one not
// yet shown.
QWidget* VisibleWindow(const QString& caption)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == caption)
            return top;
    return nullptr;
}

// Every text the window's edits are painted with, in order (a repeated paint counted once).
class CPaintedTexts : public QObject {
public:
    explicit CPaintedTexts(QWidget* window)
    {
        // The filter reaches just the edits that exist now, so the window must be built before
        // this object.
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            edit->installEventFilter(this);
    }
    std::vector<std::string> m_vecTexts;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The filter runs before the edit handles the paint, so text() is what is about to be
        // drawn.
        if (event->type() == QEvent::Paint) {
            std::string strText = static_cast<QLineEdit*>(object)->text().toStdString();
            if (m_vecTexts.empty() || m_vecTexts.back() != strText)
                m_vecTexts.push_back(strText);
        }
        // False passes the event on; true would keep the edit from painting.
        return false;
    }
};

std::vector<std::string> EditTexts(QWidget* window)
{
    std::vector<std::string> vecTexts;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        vecTexts.push_back(edit->text().toStdString());
    return vecTexts;
}

class CQtProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        RegisterResources(kResources);
        SetBackend(&m_backend);
    }
    void TearDown() override
    {
        SetBackend(nullptr);
        ClearResources();
    }
    CQtBackend m_backend;
    CWinApp m_app;
};

TEST_F(CQtProgressTest, FirstStateAtOnceThenOnePerIntervalAndTheLastBeforeClosing)
{
    using Clock = std::chrono::steady_clock;
    CTextProgress progress;
    progress.Begin();
    QWidget* window = VisibleWindow("Reading....");
    ASSERT_NE(window, nullptr) << "shown at once, with its empty text";
    EXPECT_EQ(EditTexts(window), std::vector<std::string>{""});
    CPaintedTexts painted(window);
    // The QPointer turns null when the widget is deleted, while the plain pointer would dangle
    // after End.
    QPointer<QWidget> guard(window);

    progress.Tell("a.txt");
    Clock::time_point tFirst = Clock::now();
    progress.Tell("b.txt");
    progress.Tell("c.txt");
    // If the first three changes took nearly a whole interval, b.txt or c.txt may rightly have
    // been painted, so the exact list is expected only when they were quick.
    bool bQuick = Clock::now() - tFirst < CProgressWnd::REPAINT_INTERVAL - std::chrono::milliseconds(20);
    // Past the interval d.txt is due at once; e.txt then falls inside the new interval and is
    // painted only because End brings out the last state.
    std::this_thread::sleep_for(CProgressWnd::REPAINT_INTERVAL + std::chrono::milliseconds(20));
    progress.Tell("d.txt");
    progress.Tell("e.txt");
    progress.End();
    EXPECT_TRUE(guard.isNull()) << "End destroys the window";
    if (bQuick)
        EXPECT_EQ(painted.m_vecTexts, (std::vector<std::string>{"a.txt", "d.txt", "e.txt"}));
    else // the machine stalled between the changes: only the first and the last can be held to
        EXPECT_TRUE(!painted.m_vecTexts.empty() && painted.m_vecTexts.front() == "a.txt" &&
                    painted.m_vecTexts.back() == "e.txt");
}

TEST_F(CQtProgressTest, WorkWindowAppearsOnlyOnceTheRunHasLasted)
{
    {
        CWorkProgressWnd quick("Counting....");
        quick.Begin();
        quick.ShowCount("/usr", 10, "files");
        EXPECT_EQ(VisibleWindow("Counting...."), nullptr);
        quick.End();
    }
    EXPECT_EQ(VisibleWindow("Counting...."), nullptr) << "a short run never shows it";

    CWorkProgressWnd progress("Compressing....");
    progress.Begin();
    progress.ShowBytes("big.dat", 1 << 20, 400 << 20);
    EXPECT_EQ(VisibleWindow("Compressing...."), nullptr);
    std::this_thread::sleep_for(CWorkProgressWnd::SHOW_AFTER + std::chrono::milliseconds(20));
    // The time to appear has passed, so this change brings the window up, already with its own
    // figures.
    progress.ShowBytes("big.dat", 120 << 20, 400 << 20);
    QWidget* window = VisibleWindow("Compressing....");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(EditTexts(window), (std::vector<std::string>{"big.dat", "120 of 400 mb"}));
    progress.End();
    EXPECT_EQ(VisibleWindow("Compressing...."), nullptr);
}

TEST(FormatBytesDone, UnitFollowsTheTotal)
{
    // The done part is rounded down and the total up: 9 MB and one byte is 9217 kb, and 5 MB and
    // one byte done is 5 mb. The unit is still kb just above 9 MB and is mb at 10 MB. The last
    // case lies beyond the range of a signed 32-bit count.
    const struct {
        std::uint64_t nDone, nTotal;
        const char* pszText;
    } cases[] = {
        {0, 0, "0 of 0 kb"},
        {512 << 10, (9 << 20) + 1, "512 of 9217 kb"},
        {(5 << 20) + 1, 10 << 20, "5 of 10 mb"},
        {2100ull << 20, (2100ull << 20) + 1, "2100 of 2101 mb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatBytesDone(c.nDone, c.nTotal), c.pszText) << c.nDone << " " << c.nTotal;
}

} // namespace
