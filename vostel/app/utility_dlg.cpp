// The shared utility-dialog behaviour and the dialog registry.
#include "vostel/app/utility_dlg.h"

#include "platform/dos_files.h"

#include <deque>
#include <map>

namespace {

// Runs the life of a utility dialog and keeps the map from utility kind to template and factory.
// Registrars fill the map during static start-up; later the templates go to the framework and
// dialogs are made from it by kind. An opened dialog takes its start values through the controls
// into the members, and from then on members and controls are kept in step by UpdateData. Browsing
// depends on the rule found for the kind, and a dialog without a rule skips it.
struct CRegistration {
    const CDialogTemplate* pTemplate;
    UtilityDialogFactory factory;
};

// Function-local, so registrars in other files may run in any order during static start-up.
std::map<int, CRegistration>& Registry()
{
    static std::map<int, CRegistration> registry;
    return registry;
}

bool IsGroupStart(const CControl& control)
{
    return (control.tmpl.nStyle & STYLE_GROUP) != 0;
}

} // namespace

CUtilityRegistrar::CUtilityRegistrar(UtilityKind kind, const CDialogTemplate& tmpl, UtilityDialogFactory factory)
{
    // Just the template's address is stored, so the template must live as long as the registry;
    // the dialogs pass static ones. A second registration of the same kind replaces the first.
    Registry()[kind] = {&tmpl, factory};
}

std::unique_ptr<CUtilityDlg> CreateUtilityDialog(UtilityKind kind)
{
    const auto it = Registry().find(kind);
    return it == Registry().end() ? nullptr : it->second.factory();
}

std::vector<UtilityKind> RegisteredUtilities()
{
    std::vector<UtilityKind> kinds;
    // The map is sorted by its integer key, which gives the order of the enumeration whatever
    // order the registrars ran in.
    for (const auto& [nKind, registration] : Registry())
        kinds.push_back(static_cast<UtilityKind>(nKind));
    return kinds;
}

void RegisterUtilityResources()
{
    // A deque leaves its existing elements in place when one is added at the end. A vector could
    // move them and break the pointers already handed out.
    static std::deque<CResourceTable> tables; // the framework keeps pointers into them
    for (const auto& [nKind, registration] : Registry()) {
        CResourceTable& table = tables.emplace_back();
        table.dialogs.push_back(*registration.pTemplate);
        RegisterResources(table);
    }
}

// An unknown kind gives dialog id 0 instead of a null access, and a kind without a browse rule
// leaves m_pBrowse null, which the browsing code tests for.
CUtilityDlg::CUtilityDlg(UtilityKind kind)
    : CDialog(FindUtility(kind) ? FindUtility(kind)->nDialogId : 0), m_nKind(kind), m_pBrowse(FindBrowseRule(kind))
{
}

bool CUtilityDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyStartValues();
    // Has to follow ApplyStartValues, or the members would miss the values just put into the
    // controls.
    UpdateData(true);
    RefillList();
    return true;
}

// Start values go into the controls and from there into the members, so a dialog needs no code
// of its own for them beyond its data exchange.
void CUtilityDlg::ApplyStartValues()
{
    for (const CStartValue& value : m_startValues) {
        switch (value.nKind) {
        case START_TEXT:
            SetDlgItemText(value.nControl, value.strText);
            break;
        case START_NUMBER:
            SetDlgItemText(value.nControl, std::to_string(value.nValue));
            break;
        case START_CHECK:
            CheckDlgButton(value.nControl, static_cast<int>(value.nValue));
            break;
        case START_RADIO:
            if (const int nId = RadioButtonAt(value.nControl, value.nValue); nId != 0)
                CheckRadioButton(nId);
            break;
        }
    }
}

// The id of the radio button nIndex places after nFirstId within its group, or 0.
int CUtilityDlg::RadioButtonAt(int nFirstId, long nIndex) const
{
    // Walks the controls by position because the ids in a group need not be consecutive. In the
    // strings dialog, first id 1000 with index 2 gives 103, while index 4 meets the label after
    // the last button and gives 0.
    const int nFirst = FindControlIndex(nFirstId);
    if (nFirst < 0 || nIndex < 0)
        return 0;
    for (std::size_t i = static_cast<std::size_t>(nFirst); i < m_controls.size(); ++i) {
        const CControl& control = m_controls[i];
        if (control.tmpl.nKind != CTRL_RADIO || (i != static_cast<std::size_t>(nFirst) && IsGroupStart(control)))
            return 0;
        if (static_cast<long>(i) - nFirst == nIndex)
            return control.tmpl.nId;
    }
    return 0;
}

void CUtilityDlg::DoDataExchange(CDataExchange* pDX)
{
    if (m_pBrowse == nullptr)
        return;
    DDX_Text(pDX, m_pBrowse->nDirectoryId, m_strDirectory);
    if (m_pBrowse->nFilesId != 0)
        DDX_Text(pDX, m_pBrowse->nFilesId, m_strFiles);
}

bool CUtilityDlg::CheckFields()
{
    const char* pszMessage = RequiredFieldMessage(m_nKind, m_strDirectory, m_strFiles);
    if (pszMessage == nullptr)
        return true;
    AfxMessageBox(pszMessage);
    if (m_pBrowse != nullptr) // the field left empty
        GotoDlgCtrl(m_pBrowse->nFilesId != 0 ? m_pBrowse->nFilesId : m_pBrowse->nDirectoryId);
    return false;
}

void CUtilityDlg::OnOK()
{
    // The exchange comes first because CheckFields looks at the members, not at the controls. If
    // either fails the dialog stays open.
    if (!UpdateData(true) || !CheckFields())
        return;
    {
        CWaitCursor wait;
        // The result is not used, so a failed run also ends with IDOK. The inner block ends the
        // wait cursor before the dialog closes.
        RunUtility();
    }
    EndDialog(IDOK);
}

bool CUtilityDlg::OnNotify(int nId, NotifyCode nCode)
{
    const CUtilityInfo* pInfo = FindUtility(m_nKind);
    if (pInfo != nullptr && nId == pInfo->nHelpButtonId && nCode == NOTIFY_CLICKED) {
        OnHelp();
        return true;
    }
    // OnDblClkList uses m_pBrowse without testing it, so this null test has to stay in front of
    // the call.
    if (m_pBrowse != nullptr && nId == m_pBrowse->nListId && nCode == NOTIFY_DBLCLK) {
        OnDblClkList();
        return true;
    }
    if (m_pBrowseFileName != nullptr && nId == m_nBrowseButtonId && nCode == NOTIFY_CLICKED) {
        OnBrowse();
        return true;
    }
    return CDialog::OnNotify(nId, nCode);
}

void CUtilityDlg::OnHelp()
{
    if (const CUtilityInfo* pInfo = FindUtility(m_nKind))
        AfxGetApp()->WinHelp(static_cast<std::uint32_t>(pInfo->nHelpContext), HELP_CONTEXT);
}

void CUtilityDlg::SetBrowseButton(int nButtonId, std::string& strFileName)
{
    m_nBrowseButtonId = nButtonId;
    // Keeps the address, so the string must live as long as the dialog; until this is called,
    // OnNotify ignores the Browse button.
    m_pBrowseFileName = &strFileName;
}

void CUtilityDlg::OnBrowse()
{
    CFileDialog dlg(true, "", "*.*", OFN_HIDEREADONLY);
    if (dlg.DoModal() != IDOK)
        return;
    // Saves what the user has typed elsewhere, since UpdateData(false) below writes all the
    // exchanged fields back to the controls.
    if (!UpdateData(true))
        return;
    *m_pBrowseFileName = platform::AsciiLower(dlg.GetPathName());
    UpdateData(false);
}

void CUtilityDlg::RefillList()
{
    if (m_pBrowse == nullptr)
        return;
    // DDL_EXCLUSIVE drops ordinary files, leaving directories and drives for utilities whose rule
    // lists no files.
    const unsigned nType = DDL_DIRECTORY | DDL_DRIVES | (m_pBrowse->bListFiles ? 0u : DDL_EXCLUSIVE);
    DlgDirList("*.*", m_pBrowse->nListId, nType);
}

void CUtilityDlg::OnDblClkList()
{
    // Takes in typed file patterns first, so that a picked name is added to them and the final
    // UpdateData(false) does not undo them.
    if (!UpdateData(true))
        return;
    CListBox list;
    list.Attach(this, m_pBrowse->nListId);
    const int nEntry = list.GetCurSel();
    if (nEntry < 0)
        return;
    const std::string strEntry = list.GetText(nEntry);
    std::string strTarget;
    const ListEntryKind nKind = ParseListEntry(strEntry, m_pBrowse->bListFiles, strTarget);
    switch (nKind) {
    case ENTRY_FILE:
        m_strFiles = AppendFileName(m_strFiles, strTarget);
        break;
    case ENTRY_DRIVE: // the listing holds no drives: "[-name]" is a directory whose name starts with '-'
        // Strips the brackets but keeps the dash: "[-old]" has 6 characters, so 4 are taken from
        // position 1, giving "-old".
        strTarget = strEntry.substr(1, strEntry.size() - 2);
        [[fallthrough]];
    case ENTRY_DIRECTORY:
        platform::ChangeDir(strTarget); // a failure leaves the directory as it was
        if (m_pBrowse->bListFiles)
            m_strFiles.clear();
        break;
    }
    // Asks for the directory actually in effect instead of building it from the entry, so the
    // field is right even when the change failed.
    const std::string strCurrent = platform::GetCurrentDir();
    m_strDirectory = m_pBrowse->bLowerCase ? platform::AsciiLower(strCurrent) : strCurrent;
    RefillList();
    UpdateData(false);
}
