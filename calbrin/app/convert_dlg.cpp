// The conversion dialog's data exchange and handlers. The checks and the work are the core's
// (calbrin/convert); this class only moves the fields and the directory listing.
#include "calbrin/app/convert_dlg.h"

#include "calbrin/app/calbrin_resources.h"
#include "calbrin/convert/conversion.h"
#include "platform/dos_files.h"

CConvertDlg::CConvertDlg() : CDialog(IDD_CONVERT) {}

void CConvertDlg::ReadCurrentDir()
{
    m_strCurrentDir = platform::AsciiLower(platform::GetCurrentDir());
}

void CConvertDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_DIR_LIST, m_listDir);
    DDX_Text(pDX, IDC_FROM, m_strFrom);
    DDX_Text(pDX, IDC_TO, m_strTo);
    DDX_Radio(pDX, IDC_FIRST_PROGRAM, m_nProgram);
    DDX_Text(pDX, IDC_CURRENT_DIR, m_strCurrentDir);
    DDX_Text(pDX, IDC_UNIX_NAME, m_strUnixName);
    DDV_MaxChars(pDX, m_strUnixName, MAX_UNIX_NAME);
}

void CConvertDlg::FillDirList()
{
    m_listDir.ResetContent();
    DlgDirList("*.*", IDC_DIR_LIST, DDL_READWRITE | DDL_DIRECTORY | DDL_DRIVES);
}

bool CConvertDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillDirList();
    return true;
}

void CConvertDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (!CheckConversionFields(m_strFrom)) {
        GotoDlgCtrl(IDC_FROM);
        return;
    }
    EndDialog(IDOK);
}

bool CConvertDlg::OnNotify(int nId, NotifyCode nCode)
{
    static const CNotifyEntry<CConvertDlg> handlers[] = {
        {IDC_DIR_LIST, NOTIFY_DBLCLK, &CConvertDlg::OnDblClkDirList},
        {IDC_HELP, NOTIFY_CLICKED, &CConvertDlg::OnHelp},
    };
    return DispatchNotify<CConvertDlg>(this, handlers, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

// A bracketed entry changes directory and empties From; a file name is added to From.
void CConvertDlg::OnDblClkDirList()
{
    if (!UpdateData(true))
        return;
    int nSelected = m_listDir.GetCurSel();
    if (nSelected == LB_ERR)
        return;
    std::string entry = m_listDir.GetText(nSelected);
    if (entry.size() >= 2 && entry.front() == '[') {
        std::string name = entry.substr(1, entry.size() - 2);
        // "[-c-]" would name a drive; there are none to change to.
        if (name.empty() || name.front() != '-')
            platform::ChangeDir(name);
        m_strFrom.clear();
    } else {
        if (!m_strFrom.empty())
            m_strFrom += ' ';
        m_strFrom += entry;
    }
    ReadCurrentDir();
    FillDirList();
    UpdateData(false);
}

void CConvertDlg::OnHelp()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}
