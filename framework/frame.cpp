// The frame window: caption, bars, command routing and posted commands.
#include "framework/frame.h"

#include <algorithm>

#include "framework/app.h"
#include "framework/backend.h"

// Runs the main window: its bars, its caption, and the path of each command. Commands and state
// queries share RouteCommand, which asks the view, the document, the frame and the application in
// turn until one accepts. Posted commands wait in a queue that RunPostedCommands empties through
// the same route. The bars register themselves with the frame as plain pointers, so they must
// outlive its use of them. Once the frame is destroyed it accepts no sent command and cannot be
// shown again.
bool CToolBar::Create(CFrameWnd* pFrame)
{
    if (pFrame == nullptr)
        return false;
    pFrame->m_pToolBar = this;
    return true;
}

// A missing resource leaves the buttons and images already loaded in place.
bool CToolBar::LoadToolBar(int nId)
{
    const CToolBarTemplate* tmpl = FindToolBar(nId);
    if (tmpl == nullptr)
        return false;
    m_buttons = tmpl->buttons;
    m_images = tmpl->images;
    return true;
}

ToolImage CToolBar::GetButtonImage(int nCommand) const
{
    for (const CToolImageEntry& entry : m_images) {
        if (entry.nCommand == nCommand)
            return entry.nImage;
    }
    return StandardToolImage(nCommand);
}

bool CStatusBar::Create(CFrameWnd* pFrame)
{
    if (pFrame == nullptr)
        return false;
    m_pFrame = pFrame;
    pFrame->m_pStatusBar = this;
    return true;
}

// Builds m_texts with one entry per indicator, so a pane number indexes both. The separator has no
// text of its own and shows the idle message instead. Calling this again discards texts set with
// SetPaneText.
bool CStatusBar::SetIndicators(std::vector<int> indicators)
{
    m_indicators = std::move(indicators);
    m_texts.clear();
    for (int id : m_indicators)
        m_texts.push_back(LoadString(id == ID_SEPARATOR ? AFX_IDS_IDLEMESSAGE : id));
    return true;
}

// A pane number outside the current indicators is ignored. Before Create the text is only stored,
// since there is no frame to report.
void CStatusBar::SetPaneText(int nPane, const std::string& text)
{
    if (nPane < 0 || nPane >= static_cast<int>(m_texts.size()))
        return;
    m_texts[nPane] = text;
    if (m_pFrame != nullptr)
        GetBackend().FrameBarsChanged(*m_pFrame);
}

std::string CStatusBar::GetPaneText(int nPane) const
{
    return nPane >= 0 && nPane < static_cast<int>(m_texts.size()) ? m_texts[nPane] : std::string();
}

CFrameWnd::~CFrameWnd() = default;

bool CFrameWnd::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CFrameWnd> kCommands[] = {
        {ID_VIEW_TOOLBAR, &CFrameWnd::OnViewToolBar, &CFrameWnd::OnUpdateViewToolBar},
        {ID_VIEW_STATUS_BAR, &CFrameWnd::OnViewStatusBar, &CFrameWnd::OnUpdateViewStatusBar},
    };
    // The toolbar and status bar handlers use their pointers without a test, so they depend on
    // these two checks. With no bar the frame declines the command and routing goes on to the
    // application.
    if (nId == ID_VIEW_TOOLBAR && m_pToolBar == nullptr)
        return false;
    if (nId == ID_VIEW_STATUS_BAR && m_pStatusBar == nullptr)
        return false;
    return DispatchCommand<CFrameWnd>(this, kCommands, nId, pCmdUI);
}

void CFrameWnd::OnViewToolBar()
{
    m_pToolBar->m_bVisible = !m_pToolBar->m_bVisible;
    GetBackend().FrameBarsChanged(*this);
}

void CFrameWnd::OnViewStatusBar()
{
    m_pStatusBar->m_bVisible = !m_pStatusBar->m_bVisible;
    GetBackend().FrameBarsChanged(*this);
}

void CFrameWnd::OnUpdateViewToolBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pToolBar->m_bVisible);
}

void CFrameWnd::OnUpdateViewStatusBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pStatusBar->m_bVisible);
}

// The first object to answer true ends the search, so a view can take over a command the frame or
// application also knows. Because state queries take this same path, the state comes from the
// object that would run the command.
bool CFrameWnd::RouteCommand(int nId, CCmdUI* pCmdUI)
{
    CView* pView = GetActiveView();
    if (pView != nullptr && pView->OnCmdMsg(nId, pCmdUI))
        return true;
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != nullptr && pDocument->OnCmdMsg(nId, pCmdUI))
        return true;
    if (OnCmdMsg(nId, pCmdUI))
        return true;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nId, pCmdUI);
}

bool CFrameWnd::SendCommand(int nId)
{
    if (m_bDestroyed)
        return false;
    return RouteCommand(nId, nullptr);
}

void CFrameWnd::PostCommand(int nId)
{
    m_posted.push_back(nId);
    GetBackend().CommandPosted(*this);
}

// Each command leaves the queue before it runs, because its handler may post more or destroy the
// frame, which clears the queue. If A and B wait and A posts C, then B and C still run in this
// loop.
void CFrameWnd::RunPostedCommands()
{
    while (!m_posted.empty() && !m_bDestroyed) {
        int nId = m_posted.front();
        m_posted.erase(m_posted.begin());
        SendCommand(nId);
    }
}

CCmdUI CFrameWnd::GetCommandState(int nId)
{
    CCmdUI state(nId);
    // A command that no object accepts is shown as disabled.
    if (!RouteCommand(nId, &state))
        state.m_bEnabled = false;
    return state;
}

namespace {

// An item with a submenu is judged by the submenu's items, and its own id is not compared. The
// depth limit ends the recursion even if menus nest without end; the menu bar's popups count as
// depth 1.
bool PopupOffers(const CMenuPopupTemplate& popup, int nId, int nDepth)
{
    if (nDepth > MENU_MAX_DEPTH)
        return false;
    for (const CMenuItemTemplate& item : popup.items) {
        if (item.pSubmenu != nullptr ? PopupOffers(*item.pSubmenu, nId, nDepth + 1) : item.nId == nId)
            return true;
    }
    return false;
}

} // namespace

void CFrameWnd::SetMenu(const CMenuTemplate* pMenu)
{
    m_pMenu = pMenu;
    GetBackend().FrameMenuChanged(*this);
}

bool CFrameWnd::OffersCommand(int nId) const
{
    // Toolbar gaps are stored as ID_SEPARATOR among the buttons, so without this check the search
    // below would report it as a command.
    if (nId == ID_SEPARATOR)
        return false;
    if (m_pMenu != nullptr) {
        for (const CMenuPopupTemplate& popup : m_pMenu->popups) {
            if (PopupOffers(popup, nId, 1))
                return true;
        }
    }
    if (m_pAccelerators != nullptr) {
        for (const CAcceleratorTemplate& key : m_pAccelerators->keys) {
            if (key.nCommand == nId)
                return true;
        }
    }
    return m_pToolBar != nullptr &&
           std::find(m_pToolBar->m_buttons.begin(), m_pToolBar->m_buttons.end(), nId) !=
               m_pToolBar->m_buttons.end();
}

// Application "Editor" with document "notes.txt" gives "Editor - notes.txt"; with no document the
// application name stands alone. An unchanged caption is not sent to the backend again.
void CFrameWnd::OnUpdateFrameTitle()
{
    std::string caption = AfxGetAppName();
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != nullptr)
        caption += " - " + pDocument->GetTitle();
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    GetBackend().FrameCaptionChanged(*this);
}

void CFrameWnd::ShowWindow()
{
    if (m_bVisible || m_bDestroyed)
        return;
    m_bVisible = true;
    GetBackend().FrameShown(*this);
}

// The flag is set before the backend is told, so a nested call returns at once. Clearing the queue
// drops commands still waiting. The application's main window pointer is reset last, and only if
// it is this frame, which lets the message loop end.
void CFrameWnd::DestroyWindow()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    m_bVisible = false;
    m_posted.clear();
    GetBackend().FrameDestroyed(*this);
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
}
