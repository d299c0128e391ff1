// The installed backend, the do-nothing one used when none is, and the start-up both backends share.
#include "framework/backend.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>

#include "common/report.h"
#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/ui.h"

namespace {

// Answers every question the cautious way and shows nothing.
class CNullBackend : public CBackend {
public:
    // Ends the dialog itself too, since a modal run is meant to last until the dialog is ended.
    int RunModal(CDialog& dlg) override
    {
        dlg.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    int ShowMessage(const std::string&, const std::string&, unsigned nType) override
    {
        // The mask leaves only the button set, without icon or default-button flags. MB_YESNO has
        // no Cancel, so No is its cautious answer; MB_YESNOCANCEL falls to the default and gives
        // IDCANCEL.
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
            return IDOK;
        case MB_YESNO:
            return IDNO;
        default:
            return IDCANCEL;
        }
    }
    bool AskFileName(CFileDialog&) override { return false; }
    void ShowHelp(const std::string&, unsigned, std::uint32_t) override {}
    bool SetClipboardText(const std::string&) override { return false; }
    int RunMessageLoop(CWinApp& app) override
    {
        // With no one to close the window, the loop destroys it at once and the run goes on to
        // ExitInstance.
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        return 0;
    }
};

CNullBackend g_nullBackend;
CBackend* g_pBackend = &g_nullBackend;

std::string ExecutablePath(const char* argv0)
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length; -1 on
    // failure leads to argv0 instead.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0)
        return std::string(buffer, static_cast<std::size_t>(length));
    if (argv0 == nullptr)
        return {};
    // Given null, realpath allocates its result, which is freed after the copy.
    char* resolved = realpath(argv0, nullptr);
    if (resolved == nullptr)
        return argv0;
    std::string path(resolved);
    std::free(resolved);
    return path;
}

AnswerKind AnswerFromId(int nId)
{
    switch (nId) {
    case IDYES:
        return ANSWER_YES;
    case IDNO:
        return ANSWER_NO;
    case IDOK:
        return ANSWER_OK;
    default:
        return ANSWER_CANCEL;
    }
}

} // namespace

CBackend& GetBackend()
{
    return *g_pBackend;
}

CBackend* SetBackend(CBackend* pBackend)
{
    // The built-in backend is reported as null, and passing that null back installs it again, so a
    // caller can restore whatever it got.
    CBackend* previous = g_pBackend == &g_nullBackend ? nullptr : g_pBackend;
    g_pBackend = pBackend != nullptr ? pBackend : &g_nullBackend;
    return previous;
}

void PrepareApplication(CWinApp& app, int argc, char** argv)
{
    // A write past the file-size limit then fails with EFBIG, which the write paths report and
    // clean up after, instead of the signal ending the program with its temporaries left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    app.m_strCmdLine.clear();
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            app.m_strCmdLine += ' ';
        app.m_strCmdLine += argv[i];
    }
    app.m_strExePath = ExecutablePath(argc > 0 ? argv[0] : nullptr);
    app.m_strHelpFilePath = app.m_strExePath + ".html";
    SetMessageHandler([](const std::string& text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); });
    SetQuestionHandler([](const std::string& text, QuestionKind kind) {
        unsigned type = kind == QUESTION_YESNOCANCEL      ? MB_YESNOCANCEL
                        : kind == QUESTION_YESNO_DEFAULT_NO ? MB_YESNO | MB_DEFBUTTON2
                                                            : MB_YESNO;
        return AnswerFromId(AfxMessageBox(text, type | MB_ICONQUESTION));
    });
}

int RunPreparedApplication(CWinApp& app)
{
    // InitInstance may succeed without a window, or with one already destroyed; the loop is
    // skipped then, but ExitInstance and the release below still run.
    if (app.InitInstance() && app.m_pMainWnd != nullptr && !app.m_pMainWnd->IsDestroyed())
        GetBackend().RunMessageLoop(app);
    int status = app.ExitInstance();
    // Documents go while the handlers are still set, so a message reported during their teardown
    // still reaches a message box.
    app.ReleaseDocuments();
    SetMessageHandler(nullptr);
    SetQuestionHandler(nullptr);
    return GetBackend().ExitStatus(status);
}
