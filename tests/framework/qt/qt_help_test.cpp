// Help with real windows starts the suite's viewer beside the running program on the help file
// and anchor asked for, and the desktop's opener only when the viewer is not there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "framework/framework.h"
#include "framework/qt/qt_backend.h"
#include "platform/program_start.h"
#include "tests/support/temp_dir.h"

namespace {

// The fixture gives the application a program path and an .html help file in a temporary
// directory, and collects the start lines that the platform layer reports while CORVANE_EXEC is
// set to "record". The tests call WinHelp and compare the collected lines, so the order of the
// starts is checked along with their text. TearDown takes out the observer and the backend while
// the members they refer to still exist.
class CQtHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        SetBackend(&m_backend);
        platform::SetProgramStartObserver([this](const std::string& line, int) { m_vStarts.push_back(line); });
        m_app.m_strExePath = m_dir.Join("lib/corvane/vostel");
        m_app.m_strHelpFilePath = m_app.m_strExePath + ".html";
        m_dir.WriteFile("lib/corvane/vostel.html", "<html></html>");
    }
    void TearDown() override
    {
        platform::SetProgramStartObserver(nullptr);
        SetBackend(nullptr);
    }

    CTempDir m_dir;
    CScopedEnv m_record{"CORVANE_EXEC", "record"};
    CQtBackend m_backend;
    CWinApp m_app;
    std::vector<std::string> m_vStarts;
};

TEST_F(CQtHelpTest, ViewerBesideTheProgramOnTheAnchor)
{
    m_dir.WriteFile("lib/corvane/winhelp", "#!/bin/sh\n");
    chmod(m_dir.Join("lib/corvane/winhelp").c_str(), 0755);
    m_app.WinHelp(1008, HELP_CONTEXT);
    m_app.WinHelp(0, HELP_CONTENTS);
    // HELP_QUIT must add no start line: three calls, two lines expected.
    m_app.WinHelp(0, HELP_QUIT);
    std::string dir = m_dir.Join("lib/corvane");
    EXPECT_EQ(m_vStarts, (std::vector<std::string>{dir + "/winhelp " + dir + "/vostel.html#1008",
                                                   dir + "/winhelp " + dir + "/vostel.html"}));
}

TEST_F(CQtHelpTest, OpenerOnlyWithoutTheViewer)
{
    // No winhelp file is written here, so the start falls to xdg-open, and the anchor still
    // follows the file name.
    m_app.WinHelp(1003, HELP_CONTEXT);
    EXPECT_EQ(m_vStarts, std::vector<std::string>{"xdg-open file://" + m_dir.Join("lib/corvane/vostel.html") + "#1003"});
}

} // namespace
