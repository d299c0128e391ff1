// RunScriptApplication as main() runs it: script and transcript named by the environment, the
// exit status, and a script that cannot be read or parsed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "script_fixture.h"
#include "test_dialog.h"

namespace {

// Does all its work in InitInstance: it runs one modal dialog and keeps the result, which a test
// can read after the run has ended.
class CDialogApp : public CWinApp {
public:
    bool InitInstance() override
    {
        RegisterTestResources();
        CTestDlg dlg;
        m_nResult = dlg.DoModal();
        // getenv gives null for an unset variable, from which a std::string must not be made, so
        // that case becomes an empty string.
        m_strSeenScript = std::getenv("CORVANE_SCRIPT") ? std::getenv("CORVANE_SCRIPT") : "";
        return true;
    }
    int m_nResult = 0;
    std::string m_strSeenScript;
};

class CRunScriptTest : public CScriptTest {
protected:
    // Returns the exit status and hands back the whole transcript. With bWriteScript false the
    // script path is still announced but no file is written; pszTranscript sends the transcript
    // somewhere other than run.log.
    int Run(const std::string& script, std::string& transcript, CDialogApp& app, bool bWriteScript = true,
            const char* pszTranscript = nullptr)
    {
        std::filesystem::path dir = TempDir();
        std::string scriptPath = (dir / "run.script").string();
        std::string transcriptPath = pszTranscript != nullptr ? pszTranscript : (dir / "run.log").string();
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the application reads it.
        if (bWriteScript)
            std::ofstream(scriptPath) << script;
        setenv("CORVANE_SCRIPT", scriptPath.c_str(), 1);
        setenv("CORVANE_TRANSCRIPT", transcriptPath.c_str(), 1);
        char arg0[] = "/opt/corvane/test";
        char* argv[] = {arg0, nullptr};
        int status = RunScriptApplication(app, 1, argv);
        // The environment is shared by the whole process, so both names are removed before other
        // tests run.
        unsetenv("CORVANE_SCRIPT");
        unsetenv("CORVANE_TRANSCRIPT");
        std::ifstream in(transcriptPath);
        std::ostringstream text;
        text << in.rdbuf();
        transcript = text.str();
        return status;
    }
};

} // namespace

TEST_F(CRunScriptTest, FollowsTheScriptAndHidesItFromProgramsItStarts)
{
    CDialogApp app;
    std::string transcript;
    EXPECT_EQ(Run("dialog 500\nclick 2\n", transcript, app), 0);
    EXPECT_EQ(app.m_nResult, IDCANCEL);
    EXPECT_EQ(app.m_strSeenScript, "");
    EXPECT_NE(transcript.find("dialog\t500\topen\n"), std::string::npos);
    // The dialog's end has to be the very last line, so anything written after it would fail the
    // test.
    EXPECT_TRUE(transcript.ends_with("\ndialog\t500\tend\tCANCEL\n")) << transcript;
}

TEST_F(CRunScriptTest, ScriptThatCannotBeReadOrFollowedEndsWithThree)
{
    // The three ways to fail are a script that does not parse, one that does not exist, and one
    // that parses but expects another dialog. Script lines are counted from 1. The second text is
    // cut short because the message continues after it.
    struct {
        const char* pszScript;
        bool bWrite;
        const char* pszError;
    } const cases[] = {
        {"dialog 500\nbogus\n", true, "error\tline 2: unknown action \"bogus\"\n"},
        {"", false, "error\tcannot read the script "},
        {"dialog 501\n", true, "error\tdialog 500 opened, but line 1 expects dialog 501\n"},
    };
    for (const auto& c : cases) {
        CDialogApp app;
        std::string transcript;
        // All rows use the same path. Without this, the row that writes no script would find the
        // one left by the row before.
        std::filesystem::remove(TempDir() / "run.script");
        EXPECT_EQ(Run(c.pszScript, transcript, app, c.bWrite), 3) << c.pszScript;
        EXPECT_NE(transcript.find(c.pszError), std::string::npos) << transcript;
    }
}

TEST_F(CRunScriptTest, TranscriptOnTheNullDeviceStillFollowsTheScript)
{
    // No line is made for the null device; the dialogs and the exit status must not notice.
    struct {
        const char* pszScript;
        int nStatus;
        int nResult;
    } const cases[] = {
        {"dialog 500\nclick 1\n", 0, IDOK},
        {"dialog 500\nclick 2\n", 0, IDCANCEL},
        {"dialog 501\n", 3, IDCANCEL},
    };
    // The last row expects dialog 501 while 500 opens: DoModal then answers IDCANCEL and the
    // status is 3, just as with a real transcript file. Reading the null device back gives an
    // empty string.
    for (const auto& c : cases) {
        CDialogApp app;
        std::string transcript;
        EXPECT_EQ(Run(c.pszScript, transcript, app, true, "/dev/null"), c.nStatus) << c.pszScript;
        EXPECT_EQ(app.m_nResult, c.nResult) << c.pszScript;
        EXPECT_EQ(transcript, "");
    }
}
