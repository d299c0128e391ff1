// The main frame window: caption "<application title> - <document title>", menu and accelerators
// from the resource tables, optional toolbar and status bar, and the command routing
// view -> document -> frame -> application with its enable and check rules. No Qt.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/docview.h"
#include "framework/window.h"

class CFrameWnd;

class CToolBar {
public:
    bool Create(CFrameWnd* pFrame);
    // The positions of toolbar resource nId; false when it is missing.
    bool LoadToolBar(int nId);
    void SetButtons(std::vector<int> buttons) { m_buttons = std::move(buttons); }
    // The picture of the button of that command: the toolbar resource's, else the framework's.
    ToolImage GetButtonImage(int nCommand) const;

    std::vector<int> m_buttons; // command per position, ID_SEPARATOR for a gap
    std::vector<CToolImageEntry> m_images;
    bool m_bVisible = true;
};

class CStatusBar {
public:
    bool Create(CFrameWnd* pFrame);
    // Pane 0 (ID_SEPARATOR) is the message pane; ID_INDICATOR_* panes show the lock keys.
    bool SetIndicators(std::vector<int> indicators);
    void SetPaneText(int nPane, const std::string& text);
    std::string GetPaneText(int nPane) const;

    std::vector<int> m_indicators;
    std::vector<std::string> m_texts;
    bool m_bVisible = true;
    CFrameWnd* m_pFrame = nullptr;
};

class CFrameWnd : public CWnd {
public:
    ~CFrameWnd() override;

    // Called after the frame and its view exist, before anything is shown (create the toolbar and
    // the status bar here). False fails the frame's creation.
    virtual bool OnCreate() { return true; }

    // The frame's own commands: show/hide toolbar and status bar. Derived frames dispatch their own
    // table first and fall back to this.
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    // Routes a command through view, document, frame and application; false when nobody handles it.
    bool SendCommand(int nId);
    // Runs nId after the current command has returned (like posting the command message).
    void PostCommand(int nId);
    void RunPostedCommands();
    bool HasPostedCommands() const { return !m_posted.empty(); }
    // Enable and check state; a command nobody handles is disabled.
    CCmdUI GetCommandState(int nId);
    // True when the menu (submenus included), the accelerators or the toolbar offer the command.
    bool OffersCommand(int nId) const;
    // Replaces the menu bar (null: none); the window shows the new one at once.
    void SetMenu(const CMenuTemplate* pMenu);

    // Caption from the application title and the active document's title.
    void OnUpdateFrameTitle();
    void ShowWindow();
    bool IsVisible() const { return m_bVisible; }
    // Closes the frame; the program's message loop then ends.
    void DestroyWindow();
    bool IsDestroyed() const { return m_bDestroyed; }

    CView* GetActiveView() const { return m_pView.get(); }
    CDocument* GetActiveDocument() const { return m_pView ? m_pView->GetDocument() : nullptr; }

    void OnViewToolBar();
    void OnViewStatusBar();
    void OnUpdateViewToolBar(CCmdUI* pCmdUI);
    void OnUpdateViewStatusBar(CCmdUI* pCmdUI);

    int m_nResourceId = 0;
    const CMenuTemplate* m_pMenu = nullptr;
    const CAcceleratorTable* m_pAccelerators = nullptr;
    CToolBar* m_pToolBar = nullptr;     // set by CToolBar::Create
    CStatusBar* m_pStatusBar = nullptr; // set by CStatusBar::Create
    std::unique_ptr<CView> m_pView;

private:
    bool RouteCommand(int nId, CCmdUI* pCmdUI);

    std::vector<int> m_posted;
    bool m_bVisible = false;
    bool m_bDestroyed = false;
};
