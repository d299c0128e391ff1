// The Qt backend: the core's window models shown as Qt Widgets kept in sync with them. Also runs
// in a capture mode for pictures, where a modal dialog is shown, saved as an image and cancelled.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "framework/backend.h"

class QMainWindow;
class QPrinter;

class CQtBackend : public CBackend {
public:
    CQtBackend();
    ~CQtBackend() override;

    int RunModal(CDialog& dlg) override;
    void DialogEnded(CDialog& dlg) override;
    void CreateModeless(CDialog& dlg) override;
    void DestroyModeless(CDialog& dlg) override;
    void RepaintWindow(CWnd& wnd) override;
    void ControlChanged(CWnd& wnd, int nIndex) override;
    void FocusChanged(CWnd& wnd, int nId) override;
    int ShowMessage(const std::string& caption, const std::string& text, unsigned nType) override;
    bool AskFileName(CFileDialog& dlg) override;
    void ShowHelp(const std::string& helpFile, unsigned nCommand, std::uint32_t nContext) override;
    bool SetClipboardText(const std::string& text) override;
    bool EmptyClipboard() override;
    void SetWaitCursor(bool bOn) override;
    void FrameCreated(CFrameWnd& frame) override;
    void FrameShown(CFrameWnd& frame) override;
    void FrameCaptionChanged(CFrameWnd& frame) override;
    void FrameDestroyed(CFrameWnd& frame) override;
    void FrameBarsChanged(CFrameWnd& frame) override;
    void FrameMenuChanged(CFrameWnd& frame) override;
    void CommandPosted(CFrameWnd& frame) override;
    void ViewChanged(CView& view) override;
    void ViewSelectionChanged(CView& view) override;
    void PrintView(CEditView& view, bool bPreview) override;
    void PrintBrowserView(CBrowserView& view, bool bPreview) override;
    void PrintSetup() override;
    void PrintLines(CLineView& view, bool bPreview) override;
    int RunMessageLoop(CWinApp& app) override;

    // Capture mode: the next modal dialog is saved to path as PNG and ends with Cancel; message
    // boxes are not shown. CaptureSaved tells whether the picture was written.
    void SetCapturePath(const std::string& path) { m_strCapturePath = path; m_bCaptureSaved = false; }
    bool CaptureSaved() const { return m_bCaptureSaved; }

private:
    QWidget* ActiveWindow() const;
    QPrinter& Printer();

    std::vector<QPointer<QWidget>> m_modal; // open modal dialogs, innermost last
    std::unique_ptr<QPrinter> m_pPrinter;
    bool m_bWait = false;
    bool m_bInMainLoop = false; // quitting outside the loop would end every later modal loop at once
    std::string m_strCapturePath;
    bool m_bCaptureSaved = false;
};

// Builds the main window of a frame from its model (menu, accelerators, toolbar, status bar,
// view) and attaches it as the frame's peer; hidden until shown.
QMainWindow* BuildFrameWindow(CFrameWnd& frame);
// Shows the view's model in its main window (edit text, selection).
void SyncFrameView(CFrameWnd& frame);
void SyncFrameViewSelection(CFrameWnd& frame);
void SyncFrameBars(CFrameWnd& frame);
void RebuildFrameMenu(CFrameWnd& frame);
QMainWindow* FrameWindowOf(CFrameWnd& frame);
// The edit view's text as shown (CR LF shown as one line break).
std::string DisplayedViewText(CFrameWnd& frame);

// Creates the QApplication when there is none (offscreen when no display is set).
void EnsureQtApplication();

// Runs the program with real windows.
int RunQtApplication(CWinApp& app, int argc, char** argv);
