// The interface between the framework's core and a backend (real windows or an unattended script).
// Programs never call it; the core does, and exactly one backend is installed per run. No Qt.
#pragma once

#include <cstdint>
#include <string>

class CBrowserView;
class CDialog;
class CEditView;
class CFileDialog;
class CFrameWnd;
class CLineView;
class CView;
class CWinApp;
class CWnd;

class CBackend {
public:
    virtual ~CBackend() = default;

    // Runs a modal dialog whose controls are loaded and initialised, until dlg.IsEnded(); answers
    // the result (a backend that gives up ends the dialog with IDCANCEL).
    virtual int RunModal(CDialog& dlg) = 0;
    // The program ended a dialog: a modal loop returns, a modeless window closes.
    virtual void DialogEnded(CDialog& dlg) {}
    virtual void CreateModeless(CDialog& dlg) {}
    virtual void DestroyModeless(CDialog& dlg) {}
    virtual void RepaintWindow(CWnd& wnd) {}
    // The program changed control nIndex (or, with -1, the caption) of a window.
    virtual void ControlChanged(CWnd& wnd, int nIndex) {}
    virtual void FocusChanged(CWnd& wnd, int nId) {}

    // Answers IDOK, IDCANCEL, IDYES or IDNO.
    virtual int ShowMessage(const std::string& caption, const std::string& text, unsigned nType) = 0;
    // Fills dlg.m_strPathName (absolute) and answers true, or false for Cancel.
    virtual bool AskFileName(CFileDialog& dlg) = 0;
    // HELP_CONTENTS, or HELP_CONTEXT with the context number.
    virtual void ShowHelp(const std::string& helpFile, unsigned nCommand, std::uint32_t nContext) = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual bool EmptyClipboard() { return true; }
    virtual void SetWaitCursor(bool bOn) {}

    virtual void FrameCreated(CFrameWnd& frame) {}
    virtual void FrameShown(CFrameWnd& frame) {}
    virtual void FrameCaptionChanged(CFrameWnd& frame) {}
    virtual void FrameDestroyed(CFrameWnd& frame) {}
    // The frame's toolbar or status bar was shown or hidden.
    virtual void FrameBarsChanged(CFrameWnd& frame) {}
    virtual void FrameMenuChanged(CFrameWnd& frame) {}
    // A command was posted; the backend runs frame.RunPostedCommands() soon.
    virtual void CommandPosted(CFrameWnd& frame) {}
    // The view's text was replaced or its list refilled.
    virtual void ViewChanged(CView& view) {}
    virtual void ViewSelectionChanged(CView& view) {}
    virtual void PrintView(CEditView& view, bool bPreview) {}
    virtual void PrintBrowserView(CBrowserView& view, bool bPreview) {}
    virtual void PrintSetup() {}
    // Prints (or previews) every line of a line view, after the print dialog.
    virtual void PrintLines(CLineView& view, bool bPreview) {}

    // The main window's message loop, until the frame is destroyed. Answers the exit status.
    virtual int RunMessageLoop(CWinApp& app) = 0;
    // Exit status of the whole run (the script backend's 3 after an error), given the program's.
    virtual int ExitStatus(int nProgramStatus) { return nProgramStatus; }
};

// Start-up shared by the backends: command-line text (arguments joined by single blanks), program
// path, help file, ReportMessage/AskQuestion bound to message boxes, and SIGXFSZ ignored (a write
// over the file-size limit fails with EFBIG instead of ending the program).
void PrepareApplication(CWinApp& app, int argc, char** argv);
// InitInstance, the message loop while a main window exists, ExitInstance, then the documents are
// released. Answers the backend's exit status.
int RunPreparedApplication(CWinApp& app);

// The installed backend; a do-nothing one (Cancel and No to everything) until one is installed.
CBackend& GetBackend();
// Installs a backend (not owned; null restores the do-nothing one); answers the previous one.
CBackend* SetBackend(CBackend* pBackend);
