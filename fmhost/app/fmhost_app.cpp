// fmhost's start-up (resources, extensions, menu bar), the listing document and view, the Select
// Files dialog, and the host calls: extension commands routed by number, requests answered from
// the view, message boxes without a caption given the window system's own.
#include "fmhost/app/fmhost_app.h"

#include <algorithm>
#include <cstdlib>

#include "fmhost/app/fmhost_resources.h"
#include "fmhost/core/listing.h"
#include "platform/dos_files.h"

namespace {

// Returns null when a link of the chain is missing or the active view is of another class. That is
// a normal state: add-ons are loaded before OnFileNew makes the window, so callers need an answer
// that works without a view.
CFmHostView* ActiveView()
{
    CWinApp* pApp = AfxGetApp();
    CSingleDocTemplate* pTemplate = pApp != nullptr ? pApp->GetDocTemplate() : nullptr;
    CFrameWnd* pFrame = pTemplate != nullptr ? pTemplate->GetFrame() : nullptr;
    return pFrame != nullptr ? dynamic_cast<CFmHostView*>(pFrame->GetActiveView()) : nullptr;
}

std::string PathOfCommandLine(const std::string& commandLine)
{
    // The whole command line is taken as one path, so blanks in a file name do not split it.
    return commandLine.empty() ? platform::GetCurrentDir() : commandLine;
}

} // namespace

bool CFmHostApp::InitInstance()
{
    RegisterResources(FmHostResources());
    SetDialogBkColor();
    // The order is fixed: the add-ons must be loaded before BuildMenuBar asks the host for their
    // popups, and the finished bar must be registered before OnFileNew makes the window that
    // carries it.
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
    // All slots exist before the first is filled, so a popup can point to a later one. If popup 0
    // has an item with m_nSubmenu 2, it stores &m_popups[2] now, and that slot gets its text and
    // items two rounds later. Growing the vector inside the loop could move the slots and leave
    // such pointers dangling.
    m_popups.assign(m_bar.m_popups.size(), CMenuPopupTemplate{});
    for (std::size_t i = 0; i < m_bar.m_popups.size(); ++i) {
        const CBarPopup& popup = m_bar.m_popups[i];
        m_popups[i].pszText = popup.m_strText.c_str();
        for (const CBarItem& item : popup.m_items) {
            const CMenuPopupTemplate* pSubmenu = item.m_nSubmenu >= 0 ? &m_popups[static_cast<std::size_t>(item.m_nSubmenu)] : nullptr;
            // Only an item with neither a command nor a submenu becomes a blank entry. One with ID
            // 0 that opens a submenu keeps its text.
            if (item.m_nId == 0 && pSubmenu == nullptr)
                m_popups[i].items.push_back(CMenuItemTemplate{});
            else
                m_popups[i].items.push_back({item.m_strText.c_str(), item.m_nId, pSubmenu});
        }
    }
    CMenuTemplate menu{IDR_MAINFRAME, {FmHostFilePopup(), FmHostViewPopup()}};
    // m_bar.m_bar holds the indexes of the popups that stand on the bar itself. Submenus are
    // reached through the pointers into m_popups, which the copies made here still share, so
    // m_popups must not be resized while this menu is in use.
    for (int nIndex : m_bar.m_bar)
        menu.popups.push_back(m_popups[static_cast<std::size_t>(nIndex)]);
    m_menuTable.menus = {std::move(menu)};
    RegisterResources(m_menuTable);
}

bool CFmHostApp::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    // The host is null before InitInstance makes it and again after ExitInstance resets it. While
    // it exists, its commands are claimed before the framework sees them; a call with pCmdUI set
    // merely asks for the item's state and must not run the command.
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
    // Only a null caption is replaced; an empty string is passed on as it is.
    return ShowMessageBox(pszCaption != nullptr ? pszCaption : UNCAPTIONED_MESSAGE_CAPTION, text, nType);
}

bool CFmHostDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    std::string path = PathOfCommandLine(AfxGetApp()->m_strCmdLine);
    // A command line that leads nowhere falls back to the current directory. If that gives no
    // directory either, the false below stops the new document.
    if (!ResolveOpenPath(path, m_strDirectory, m_strSelectName))
        ResolveOpenPath(platform::GetCurrentDir(), m_strDirectory, m_strSelectName);
    return !m_strDirectory.empty();
}

bool CFmHostDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    // Resolved into locals first, so a path that cannot be found leaves the listed directory and
    // the pending selection unchanged.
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

// Rebuilds the listing from the document's directory, order and hidden flag; the commands that
// change one of these set it first and then call this. Rows are appended in the order of
// m_entries, so row i is m_entries[i], and OpenEntry, SelectedNames and SelectNames depend on that
// match.
void CFmHostView::Refill()
{
    CFmHostDoc* pDoc = Doc();
    m_entries = ReadDetails(pDoc->m_strDirectory, pDoc->m_bShowHidden);
    SortDetails(m_entries, pDoc->m_order.m_nSort, pDoc->m_order.m_bReversed);
    std::size_t width = NameColumnWidth(m_entries);
    m_listing.SetColumnWidths(DetailsColumnWidths(width));
    // The mark points the way the column's values run: size and date run largest first unreversed.
    bool bLargestFirst = pDoc->m_order.m_nSort == SORT_BY_SIZE || pDoc->m_order.m_nSort == SORT_BY_DATE;
    // By size unreversed gives true != false, so true; by size reversed gives true != true, so
    // false; by name reversed gives false != true, so true.
    m_listing.SetSortIndicator(ColumnOfSort(pDoc->m_order.m_nSort), bLargestFirst != pDoc->m_order.m_bReversed);
    m_listing.ResetContent();
    for (const CDetailsEntry& entry : m_entries)
        m_listing.InsertString(-1, DetailsLine(entry, width));
    // The name is a one-time request, from OnUp for example. It is cleared even when no row
    // matches, so a later refill does not select it unexpectedly.
    if (!pDoc->m_strSelectName.empty()) {
        int nIndex = IndexOfName(pDoc->m_strSelectName);
        if (nIndex >= 0)
            m_listing.SetSel(nIndex, true);
        pDoc->m_strSelectName.clear();
    }
    m_strSignature = FolderSignature(pDoc->m_strDirectory);
    // Putting the listed directory back in the path box matters to OnOpenItem, which takes a
    // difference between the two as a newly typed path.
    SetDlgItemText(IDC_PATH, pDoc->m_strDirectory);
    pDoc->SetTitle(pDoc->m_strDirectory);
}

int CFmHostView::IndexOfName(const std::string& name) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].m_strName == name)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> CFmHostView::SelectedNames() const
{
    std::vector<std::string> names;
    for (int nIndex : m_listing.GetSelItems()) {
        if (nIndex < static_cast<int>(m_entries.size()))
            names.push_back(m_entries[static_cast<std::size_t>(nIndex)].m_strName);
    }
    return names;
}

// Adds to the current selection and clears nothing, so callers start from an emptied or unselected
// list. Names that are no longer listed are skipped.
void CFmHostView::SelectNames(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        int nIndex = IndexOfName(name);
        if (nIndex >= 0)
            m_listing.SetSel(nIndex, true);
    }
}

bool CFmHostView::ChangeDirectory(const std::string& dir)
{
    platform::CFileStatus status;
    // Checked before the document is touched, so a refused directory leaves the listing as it was.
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
    for (const std::string& name : SelectedNames()) {
        // The ".." row can be selected like others, but joined to the directory it would name the
        // parent folder instead of an item in this one.
        if (name != "..")
            paths.push_back(platform::JoinPath(Doc()->m_strDirectory, name));
    }
    return paths;
}

bool CFmHostView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CFmHostView> kCommands[] = {
        {ID_FILE_SELECTFILES, &CFmHostView::OnSelectFiles},
        {ID_VIEW_REFRESH, &CFmHostView::OnRefresh},
        {ID_FILE_OPENITEM, &CFmHostView::OnOpenItem},
        {ID_FILE_UP, &CFmHostView::OnUp},
        {ID_VIEW_BYNAME, &CFmHostView::OnSortByName},
        {ID_VIEW_BYTYPE, &CFmHostView::OnSortByType},
        {ID_VIEW_BYSIZE, &CFmHostView::OnSortBySize},
        {ID_VIEW_BYDATE, &CFmHostView::OnSortByDate},
        {ID_VIEW_HIDDEN, &CFmHostView::OnShowHidden},
    };
    if (pCmdUI != nullptr && GetDocument() != nullptr) {
        // The state query for Refresh doubles as the check for changes in the folder, so the
        // listing follows the disk without a timer here.
        if (nId == ID_VIEW_REFRESH)
            RefreshIfChanged();
        // The subtraction turns the command into a sort key, so the four IDs must stay consecutive
        // and in the order of DetailsSort, whose first value must be 0.
        if (nId >= ID_VIEW_BYNAME && nId <= ID_VIEW_BYDATE)
            pCmdUI->SetCheck(Doc()->m_order.m_nSort == static_cast<DetailsSort>(nId - ID_VIEW_BYNAME));
        if (nId == ID_VIEW_HIDDEN)
            pCmdUI->SetCheck(Doc()->m_bShowHidden);
    }
    return DispatchCommand<CFmHostView>(this, kCommands, nId, pCmdUI) || CFormView::OnCmdMsg(nId, pCmdUI);
}

bool CFmHostView::OnNotify(int nId, NotifyCode nCode)
{
    if (nId == IDC_LISTING && nCode == NOTIFY_DBLCLK) {
        OpenEntry(m_listing.GetCurSel());
        return true;
    }
    if (nId == IDC_LISTING && nCode == NOTIFY_COLUMNCLICK) {
        OnColumnClick();
        return true;
    }
    if (nId == IDC_GO && nCode == NOTIFY_CLICKED) {
        OnGo();
        return true;
    }
    if (nId == IDC_UP && nCode == NOTIFY_CLICKED) {
        OnUp();
        return true;
    }
    return CFormView::OnNotify(nId, nCode);
}

void CFmHostView::OpenEntry(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_entries.size()))
        return;
    // This reference points into m_entries, which OnUp and ChangeDirectory replace through Refill.
    // Both branches therefore return at once, and the path is built as a separate string
    // beforehand.
    const CDetailsEntry& entry = m_entries[static_cast<std::size_t>(nIndex)];
    if (entry.m_strName == "..") {
        OnUp();
        return;
    }
    std::string path = platform::JoinPath(Doc()->m_strDirectory, entry.m_strName);
    if (entry.m_bDirectory) {
        ChangeDirectory(path);
        return;
    }
    if (OpenFileAsFileManager(path) < 32)
        AfxMessageBox("Cannot open " + entry.m_strName);
}

void CFmHostView::OnOpenItem()
{
    // Text in the path box that differs from the listed directory was typed but not yet followed,
    // so it takes precedence over the current row.
    if (GetDlgItemText(IDC_PATH) != Doc()->m_strDirectory) {
        OnGo();
        return;
    }
    OpenEntry(m_listing.GetCurSel());
}

void CFmHostView::OnGo()
{
    std::string typed = GetDlgItemText(IDC_PATH);
    // Just "~" and a leading "~/" are expanded: with HOME at /home/user, "~/docs" becomes
    // "/home/user/docs". "~name" is looked up as written.
    if (typed == "~" || typed.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        typed = std::string(home != nullptr ? home : "") + typed.substr(1);
    }
    std::string dir, name;
    if (!ResolveOpenPath(typed, dir, name)) {
        AfxMessageBox("Cannot find " + typed);
        SetDlgItemText(IDC_PATH, Doc()->m_strDirectory);
        return;
    }
    Doc()->m_strDirectory = dir;
    Doc()->m_strSelectName = name;
    Refill();
}

void CFmHostView::OnUp()
{
    // dir refers to the document's own string, so the last part is copied out before the
    // assignment below changes it. "/home/user" has its last slash at 5 and gives "/home" with
    // "user" selected; "/home" has it at 0 and gives "/" with "home" selected.
    const std::string& dir = Doc()->m_strDirectory;
    if (dir == "/")
        return;
    std::size_t sep = dir.find_last_of('/');
    std::string came = dir.substr(sep + 1);
    Doc()->m_strDirectory = sep == 0 ? "/" : dir.substr(0, sep);
    Doc()->m_strSelectName = came;
    Refill();
}

void CFmHostView::SortBy(DetailsSort nSort)
{
    // The selection is saved as names and not as row numbers, because sorting moves the rows and
    // Refill empties the list.
    std::vector<std::string> kept = SelectedNames();
    Doc()->m_order = NextOrder(Doc()->m_order, nSort);
    Refill();
    SelectNames(kept);
}

void CFmHostView::OnColumnClick()
{
    DetailsSort nSort;
    // nSort has no value until SortOfColumn returns true, so it must not be used otherwise.
    if (SortOfColumn(m_listing.GetClickedColumn(), nSort))
        SortBy(nSort);
}

void CFmHostView::OnShowHidden()
{
    std::vector<std::string> kept = SelectedNames();
    Doc()->m_bShowHidden = !Doc()->m_bShowHidden;
    Refill();
    SelectNames(kept);
}

void CFmHostView::RefreshIfChanged()
{
    // OnRefresh ends up in Refill, which stores the new signature, so one change causes one
    // refresh and not one at each later query.
    if (FolderSignature(Doc()->m_strDirectory) != m_strSignature)
        OnRefresh();
}

void CFmHostView::OnSelectFiles()
{
    CSelectFilesDlg dlg(*this);
    if (dlg.DoModal() != IDOK)
        return;
    // -1 addresses all rows: the dialog's choice replaces the old selection instead of adding to
    // it.
    m_listing.SetSel(-1, false);
    std::vector<std::string> names;
    for (const std::string& entry : dlg.m_selected) {
        // Directories come in brackets: "[docs]" has 6 characters, and substr(1, 4) gives "docs".
        // The size test keeps size() - 2 from wrapping around.
        bool bDirectory = entry.size() >= 2 && entry.front() == '[' && entry.back() == ']';
        names.push_back(bDirectory ? entry.substr(1, entry.size() - 2) : entry);
    }
    SelectNames(names);
}

void CFmHostView::OnRefresh()
{
    std::vector<std::string> kept = SelectedNames();
    Refill();
    SelectNames(kept);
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
    // The texts are copied while the list still exists, since OnSelectFiles reads m_selected after
    // the dialog has closed.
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
    // The view moves first and the list is filled again only if that worked, so both show the same
    // directory. The move takes effect at once, and Cancel does not undo it.
    if (nIndex >= 0 && EnteredDirectory(pDoc->m_strDirectory, m_list.GetText(nIndex), target) &&
        m_view.ChangeDirectory(target))
        Fill();
    return true;
}
