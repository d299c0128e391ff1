// fmhost's listing window driven as a user would: double-clicking a file opens it through the
// registration database's command for its extension, or the desktop's opener when none is
// registered; a folder is entered; a file made meanwhile shows up without a refresh asked for.
#include "fmhost/app/fmhost_app.h"
#include "fmhost/app/fmhost_resources.h"
#include "framework/qt/qt_backend.h"
#include "framework/script/script_backend.h"
#include "platform/program_start.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

namespace {

class FmHostView : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.WriteFile("docs/notes.abc", "x");
        m_dir.WriteFile("docs/other.zzz", "x");
        m_dir.WriteFile("docs/sub/inner.txt", "x");
        m_dir.WriteFile("win/winfile.ini", "");
        m_dir.WriteFile("win/registry.txt", ".abc = abcfile\nabcfile\\shell\\open\\command = /opt/v/viewer %1\n");
        EnsureQtApplication();
        SetBackend(&m_script);
        platform::SetProgramStartObserver([this](const std::string& line, int) { m_starts.push_back(line); });
        m_app.m_strCmdLine = m_dir.Join("docs");
        ASSERT_TRUE(m_app.InitInstance());
        m_pView = dynamic_cast<CFmHostView*>(m_app.m_pMainWnd->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
    }
    void TearDown() override
    {
        m_app.ExitInstance();
        m_app.ReleaseDocuments();
        platform::SetProgramStartObserver(nullptr);
        SetBackend(nullptr);
    }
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
    EXPECT_EQ(m_starts, (std::vector<std::string>{"/opt/v/viewer " + m_dir.Join("docs/notes.abc"),
                                                  "xdg-open " + m_dir.Join("docs/other.zzz")}));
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
    EXPECT_LT(IndexOf("new.txt"), 0);
    m_dir.WriteFile("docs/new.txt", "x");
    m_app.m_pMainWnd->GetCommandState(ID_VIEW_REFRESH); // what the frame does while idle
    EXPECT_GE(IndexOf("new.txt"), 0);
}

} // namespace
