// fmhost's start-up (resources, extensions, menu bar), the listing document and view, the Select
// Files dialog, and the host calls: extension commands routed by number, requests answered from
// the view, message boxes without a caption given the window system's own.
#include "fmhost/app/fmhost_app.h"

#include <algorithm>

#include "fmhost/app/fmhost_resources.h"
#include "fmhost/core/listing.h"
#include "platform/dos_files.h"

namespace {

CFmHostView* ActiveView()
{
    CWinApp* pApp = AfxGetApp();
    CSingleDocTemplate* pTemplate = pApp != nullptr ? pApp->GetDocTemplate() : nullptr;
    CFrameWnd* pFrame = pTemplate != nullptr ? pTemplate->GetFrame() : nullptr;
    return pFrame != nullptr ? dynamic_cast<CFmHostView*>(pFrame->GetActiveView()) : nullptr;
}

std::string PathOfCommandLine(const std::string& commandLine)
{
    return commandLine.empty() ? platform::GetCurrentDir() : commandLine;
}

} // namespace

bool CFmHostApp::InitInstance()
{
    RegisterResources(FmHostResources());
    SetDialogBkColor();
    m_pHost = std::make_unique<CAddOnHost>(*this, *this);
    m_pHost->LoadAddOns();
    BuildMenuBar();
    AddDocTemplate(CSingleDocTemplate::Make<CFmHostDoc, CMainFrame, CFmHostView>(IDR_MAINFRAME));
    OnFileNew();
    return true;
}

int CFmHostApp::ExitInstance()
{
    m_pHost.reset(); // the extensions hear of it while the window's requests can still be answered
    return 0;
}

// The File popup, then every extension's popup with its submenus. The tables are filled once,
// after sizing, so the submenu pointers and the texts they point into no longer move.
void CFmHostApp::BuildMenuBar()
{
    m_bar = m_pHost->MenuBar();
    m_popups.assign(m_bar.m_popups.size(), CMenuPopupTemplate{});
    for (std::size_t i = 0; i < m_bar.m_popups.size(); ++i) {
        const CBarPopup& popup = m_bar.m_popups[i];
        m_popups[i].pszText = popup.m_strText.c_str();
        for (const CBarItem& item : popup.m_items) {
            const CMenuPopupTemplate* pSubmenu = item.m_nSubmenu >= 0 ? &m_popups[static_cast<std::size_t>(item.m_nSubmenu)] : nullptr;
            if (item.m_nId == 0 && pSubmenu == nullptr)
                m_popups[i].items.push_back(CMenuItemTemplate{});
            else
                m_popups[i].items.push_back({item.m_strText.c_str(), item.m_nId, pSubmenu});
        }
    }
    CMenuTemplate menu{IDR_MAINFRAME, {FmHostFilePopup()}};
    for (int nIndex : m_bar.m_bar)
        menu.popups.push_back(m_popups[static_cast<std::size_t>(nIndex)]);
    m_menuTable.menus = {std::move(menu)};
    RegisterResources(m_menuTable);
}

bool CFmHostApp::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    if (m_pHost != nullptr && m_pHost->OwnsCommand(nId)) {
        if (pCmdUI == nullptr)
            m_pHost->RunCommand(nId); // extension items are never grayed
        return true;
    }
    return CWinApp::OnCmdMsg(nId, pCmdUI);
}

std::string CFmHostApp::ListedDirectory() const
{
    CFmHostView* pView = ActiveView();
    return pView != nullptr ? static_cast<CFmHostDoc*>(pView->GetDocument())->m_strDirectory : platform::GetCurrentDir();
}

std::vector<std::string> CFmHostApp::SelectedPaths() const
{
    CFmHostView* pView = ActiveView();
    return pView != nullptr ? pView->SelectedPaths() : std::vector<std::string>{};
}

int CFmHostApp::ShowMessage(const char* pszCaption, const std::string& text, unsigned nType)
{
    return ShowMessageBox(pszCaption != nullptr ? pszCaption : UNCAPTIONED_MESSAGE_CAPTION, text, nType);
}

bool CFmHostDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    std::string path = PathOfCommandLine(AfxGetApp()->m_strCmdLine);
    if (!ResolveOpenPath(path, m_strDirectory, m_strSelectName))
        ResolveOpenPath(platform::GetCurrentDir(), m_strDirectory, m_strSelectName);
    return !m_strDirectory.empty();
}

bool CFmHostDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    std::string dir, name;
    if (!ResolveOpenPath(path, dir, name))
        return false;
    m_strDirectory = dir;
    m_strSelectName = name;
    return true;
}

CFmHostView::CFmHostView() : CFormView(IDD_LISTING) {}

bool CFmHostView::OnCreate()
{
    if (!CFormView::OnCreate())
        return false;
    m_listing.Attach(this, IDC_LISTING);
    FillClientWith(IDC_LISTING);
    return true;
}

void CFmHostView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    Refill();
}

void CFmHostView::Refill()
{
    CFmHostDoc* pDoc = Doc();
    m_listing.ResetContent();
    for (const std::string& entry : ListDirectory(pDoc->m_strDirectory))
        m_listing.AddString(entry);
    if (!pDoc->m_strSelectName.empty()) {
        int nIndex = m_listing.FindStringExact(pDoc->m_strSelectName);
        if (nIndex >= 0)
            m_listing.SetSel(nIndex, true);
        pDoc->m_strSelectName.clear();
    }
    pDoc->SetTitle(pDoc->m_strDirectory);
}

bool CFmHostView::ChangeDirectory(const std::string& dir)
{
    platform::CFileStatus status;
    if (!platform::GetFileStatus(dir, status) || !status.bDirectory)
        return false;
    Doc()->m_strDirectory = dir;
    Doc()->m_strSelectName.clear();
    Refill();
    return true;
}

std::vector<std::string> CFmHostView::SelectedPaths() const
{
    std::vector<std::string> paths;
    std::string path;
    for (int nIndex : m_listing.GetSelItems()) {
        if (EntryPath(Doc()->m_strDirectory, m_listing.GetText(nIndex), path))
            paths.push_back(path);
    }
    return paths;
}

bool CFmHostView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CFmHostView> kCommands[] = {
        {ID_FILE_SELECTFILES, &CFmHostView::OnSelectFiles},
        {ID_VIEW_REFRESH, &CFmHostView::OnRefresh},
    };
    return DispatchCommand<CFmHostView>(this, kCommands, nId, pCmdUI) || CFormView::OnCmdMsg(nId, pCmdUI);
}

bool CFmHostView::OnNotify(int nId, NotifyCode nCode)
{
    if (nId == IDC_LISTING && nCode == NOTIFY_DBLCLK) {
        OnDblClkListing();
        return true;
    }
    return CFormView::OnNotify(nId, nCode);
}

void CFmHostView::OnDblClkListing()
{
    int nIndex = m_listing.GetCurSel();
    std::string target;
    if (nIndex >= 0 && EnteredDirectory(Doc()->m_strDirectory, m_listing.GetText(nIndex), target))
        ChangeDirectory(target);
}

void CFmHostView::OnSelectFiles()
{
    CSelectFilesDlg dlg(*this);
    if (dlg.DoModal() != IDOK)
        return;
    m_listing.SetSel(-1, false);
    for (const std::string& entry : dlg.m_selected) {
        int nIndex = m_listing.FindStringExact(entry);
        if (nIndex >= 0)
            m_listing.SetSel(nIndex, true);
    }
}

void CFmHostView::OnRefresh()
{
    std::vector<std::string> kept;
    for (int nIndex : m_listing.GetSelItems())
        kept.push_back(m_listing.GetText(nIndex));
    Refill();
    for (const std::string& entry : kept) {
        int nIndex = m_listing.FindStringExact(entry);
        if (nIndex >= 0)
            m_listing.SetSel(nIndex, true);
    }
}

CSelectFilesDlg::CSelectFilesDlg(CFmHostView& view) : CDialog(IDD_SELECTFILES), m_view(view) {}

bool CSelectFilesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.Attach(this, IDC_SELECTLIST);
    Fill();
    return true;
}

void CSelectFilesDlg::Fill()
{
    m_list.ResetContent();
    for (const std::string& entry : ListDirectory(m_view.GetDocument() != nullptr
                                                      ? static_cast<CFmHostDoc*>(m_view.GetDocument())->m_strDirectory
                                                      : platform::GetCurrentDir()))
        m_list.AddString(entry);
}

void CSelectFilesDlg::OnOK()
{
    m_selected.clear();
    for (int nIndex : m_list.GetSelItems())
        m_selected.push_back(m_list.GetText(nIndex));
    EndDialog(IDOK);
}

bool CSelectFilesDlg::OnNotify(int nId, NotifyCode nCode)
{
    if (nId != IDC_SELECTLIST || nCode != NOTIFY_DBLCLK)
        return CDialog::OnNotify(nId, nCode);
    int nIndex = m_list.GetCurSel();
    std::string target;
    const auto* pDoc = static_cast<CFmHostDoc*>(m_view.GetDocument());
    if (nIndex >= 0 && EnteredDirectory(pDoc->m_strDirectory, m_list.GetText(nIndex), target) &&
        m_view.ChangeDirectory(target))
        Fill();
    return true;
}
