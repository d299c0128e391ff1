// The setup dialog's data exchange and buttons. What OK and Uninstall lead to is the document's.
#include "setup/app/setup_dlg.h"

#include "platform/dos_files.h"
#include "setup/app/setup_resources.h"

// Carries the setup choices into the dialog and back out, and turns its buttons into actions. A
// caller fills the members with SetChoices before the dialog runs and reads them with GetChoices
// after it ends; in between, DoDataExchange moves them to and from the controls. Uninstall closes
// with IDOK just as OK does, so m_bUninstall tells the two apart.
CSetupDlg::CSetupDlg() : CDialog(IDD_SETUP) {}

void CSetupDlg::SetChoices(const CSetupChoices& choices)
{
    m_strDirectory = choices.m_strDirectory;
    m_strEditor = choices.m_strEditor;
    m_strShell = choices.m_strShell;
    m_strGzip = choices.m_strGzip;
    m_bAddToFileManager = choices.m_bAddToFileManager;
    m_bTextViewer = choices.m_bTextViewer;
    m_bTextPrinter = choices.m_bTextPrinter;
}

CSetupChoices CSetupDlg::GetChoices() const
{
    CSetupChoices choices;
    choices.m_strDirectory = m_strDirectory;
    choices.m_strEditor = m_strEditor;
    choices.m_strShell = m_strShell;
    choices.m_strGzip = m_strGzip;
    choices.m_bAddToFileManager = m_bAddToFileManager != 0;
    choices.m_bTextViewer = m_bTextViewer != 0;
    choices.m_bTextPrinter = m_bTextPrinter != 0;
    return choices;
}

void CSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DIRECTORY, m_strDirectory);
    DDX_Text(pDX, IDC_EDITOR, m_strEditor);
    DDX_Check(pDX, IDC_ADD_TO_FM, m_bAddToFileManager);
    DDX_Text(pDX, IDC_SHELL, m_strShell);
    // The limit check has to follow the exchange of the same field, since MFC-style DDV calls
    // refer to the control exchanged last.
    DDV_MaxChars(pDX, m_strShell, MAX_SHELL);
    DDX_Check(pDX, IDC_TEXT_VIEWER, m_bTextViewer);
    DDX_Check(pDX, IDC_TEXT_PRINTER, m_bTextPrinter);
    DDX_Text(pDX, IDC_GZIP, m_strGzip);
}

bool CSetupDlg::OnNotify(int nId, NotifyCode nCode)
{
    static const CNotifyEntry<CSetupDlg> handlers[] = {
        {IDC_HELP, NOTIFY_CLICKED, &CSetupDlg::OnHelp},
        {IDC_BROWSE_EDITOR, NOTIFY_CLICKED, &CSetupDlg::OnBrowseEditor},
        {IDC_BROWSE_SHELL, NOTIFY_CLICKED, &CSetupDlg::OnBrowseShell},
        {IDC_BROWSE_GZIP, NOTIFY_CLICKED, &CSetupDlg::OnBrowseGzip},
        {IDC_UNINSTALL, NOTIFY_CLICKED, &CSetupDlg::OnUninstall},
    };
    return DispatchNotify<CSetupDlg>(this, handlers, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

void CSetupDlg::OnHelp()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}

// The fields typed so far are kept; the chosen program replaces only this one.
void CSetupDlg::BrowseInto(std::string& field)
{
    CFileDialog dlg(true, "", "*.*", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    if (dlg.DoModal() != IDOK)
        return;
    // Takes the typed text into the members first; the UpdateData(false) below would otherwise
    // overwrite it with old values. The field is assigned after this call because the exchange
    // fills it too.
    if (!UpdateData(true))
        return;
    field = platform::AsciiLower(dlg.GetPathName());
    UpdateData(false);
}

void CSetupDlg::OnUninstall()
{
    if (AfxMessageBox("Uninstall - are you sure?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!UpdateData(true))
        return;
    // Set only after a yes and a successful exchange, so a failed one leaves the dialog open with
    // the flag still false.
    m_bUninstall = true;
    EndDialog(IDOK);
}
