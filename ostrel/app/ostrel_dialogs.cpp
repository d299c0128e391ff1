// ostrel's dialogs and their buttons.
#include "ostrel/app/ostrel_dialogs.h"

#include "ostrel/app/ostrel_resources.h"
#include "platform/dos_files.h"

#include <sys/stat.h>

// On success the process's current directory is the one named in the field, and both button
// handlers build on that. On failure the user gets a message and the focus returns to the field.
bool CDirectoryFieldDlg::EnterField(std::string& strField)
{
    UpdateData(true);
    strField = GetDlgItemText(m_nFieldId);
    if (!platform::ChangeDir(strField)) {
        AfxMessageBox("Cant access specified directory");
        GotoDlgCtrl(m_nFieldId);
        return false;
    }
    return true;
}

void CDirectoryFieldDlg::OnBrowse()
{
    std::string strField;
    if (!EnterField(strField))
        return;
    // The browse dialog lists the current directory, which EnterField has just set. Cancelling
    // leaves the field's text alone, but the current directory stays wherever the browsing ended.
    CBrowseDirDlg dlg;
    dlg.m_strCurrentDir = strField;
    if (dlg.DoModal() == IDOK)
        SetDlgItemText(m_nFieldId, dlg.m_strCurrentDir);
}

void CDirectoryFieldDlg::OnCreateDir()
{
    std::string strField;
    if (!EnterField(strField))
        return;
    CMakeDirDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    // The order matters: an empty name never reaches mkdir, and the directory must exist before it
    // can be entered. A relative name is created below the field's directory, since EnterField has
    // moved there. A name that already exists makes mkdir fail and ends in the same message.
    if (dlg.m_strDirName.empty() || mkdir(dlg.m_strDirName.c_str(), 0777) != 0 ||
        !platform::ChangeDir(dlg.m_strDirName)) {
        AfxMessageBox("Cant create directory - sorry");
        return;
    }
    // The path is read back from the system instead of using the typed name: with "/tmp" in the
    // field and "new" typed, the field becomes "/tmp/new".
    SetDlgItemText(m_nFieldId, platform::GetCurrentDir());
}

// The base class gets the id of the one field that its browse and create handlers read and fill.
CReadArchiveDlg::CReadArchiveDlg() : CDirectoryFieldDlg(IDD_READ_ARCHIVE, IDC_TARGET) {}

void CReadArchiveDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TARGET, m_strTarget);
    DDX_Radio(pDX, IDC_ALL_FILES, m_nWhich);
    DDX_Check(pDX, IDC_RENAME_FILES, m_bRename);
    DDX_Check(pDX, IDC_NO_OVERWRITE, m_bNoOverwrite);
    DDX_Check(pDX, IDC_IGNORE_OLDER, m_bIgnoreOlder);
    DDX_Check(pDX, IDC_RESTORE_TIMES, m_bRestoreTimes);
}

bool CReadArchiveDlg::OnNotify(int nId, NotifyCode nCode)
{
    // Both handlers are inherited from CDirectoryFieldDlg. A notification that this table doesn't
    // handle goes on to CDialog.
    static const CNotifyEntry<CReadArchiveDlg> HANDLERS[] = {
        {IDC_BROWSE, NOTIFY_CLICKED, &CReadArchiveDlg::OnBrowse},
        {IDC_CREATE_DIR, NOTIFY_CLICKED, &CReadArchiveDlg::OnCreateDir},
    };
    return DispatchNotify<CReadArchiveDlg>(this, HANDLERS, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

CWriteArchiveDlg::CWriteArchiveDlg() : CDirectoryFieldDlg(IDD_WRITE_ARCHIVE, IDC_SOURCE) {}

void CWriteArchiveDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SOURCE, m_strSource);
    DDX_Text(pDX, IDC_FILES, m_strFiles);
    DDX_Check(pDX, IDC_DESCEND, m_bDescend);
    DDX_Radio(pDX, IDC_FORMAT_CPIO, m_nFormatChoice);
    DDX_Radio(pDX, IDC_ACTION_CREATE, m_nAction);
}

bool CWriteArchiveDlg::OnNotify(int nId, NotifyCode nCode)
{
    static const CNotifyEntry<CWriteArchiveDlg> HANDLERS[] = {
        {IDC_BROWSE, NOTIFY_CLICKED, &CWriteArchiveDlg::OnBrowse},
    };
    return DispatchNotify<CWriteArchiveDlg>(this, HANDLERS, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

CBrowseDirDlg::CBrowseDirDlg() : CDialog(IDD_BROWSE_DIR) {}

void CBrowseDirDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_DIR_LIST, m_listDir);
    DDX_Text(pDX, IDC_CURRENT_DIR, m_strCurrentDir);
}

bool CBrowseDirDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The two flags together restrict the list to directories, so plain files don't show up
    // despite the "*.*" pattern.
    DlgDirList("*.*", IDC_DIR_LIST, DDL_DIRECTORY | DDL_EXCLUSIVE);
    return true;
}

bool CBrowseDirDlg::OnNotify(int nId, NotifyCode nCode)
{
    static const CNotifyEntry<CBrowseDirDlg> HANDLERS[] = {{IDC_DIR_LIST, NOTIFY_DBLCLK, &CBrowseDirDlg::OnDblClkDir}};
    return DispatchNotify<CBrowseDirDlg>(this, HANDLERS, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

void CBrowseDirDlg::OnDblClkDir()
{
    std::string strEntry;
    // A double click moves the whole process, not just the display. If nothing can be selected or
    // entered, the list and the shown path stay as they were.
    if (!DlgDirSelect(strEntry, IDC_DIR_LIST) || !platform::ChangeDir(strEntry))
        return;
    // Asking for the resulting path resolves entries such as "..": from "/home/a" the field then
    // shows "/home", not the entry's text.
    m_strCurrentDir = platform::GetCurrentDir();
    DlgDirList("*.*", IDC_DIR_LIST, DDL_DIRECTORY | DDL_EXCLUSIVE);
    SetDlgItemText(IDC_CURRENT_DIR, m_strCurrentDir);
}

CMakeDirDlg::CMakeDirDlg() : CDialog(IDD_MAKE_DIR) {}

void CMakeDirDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DIR_NAME, m_strDirName);
}

CRenameDlg::CRenameDlg() : CDialog(IDD_RENAME) {}

void CRenameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_RENAME_FROM, m_strFrom);
    DDX_Text(pDX, IDC_RENAME_TO, m_strTo);
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PROGRESS, m_strProgress);
}

void CProgressDlg::ShowMember(const std::string& strName)
{
    m_strMember = strName;
    m_nMembers++;
    // The byte counts are cleared so that the previous member's progress can't appear beside the
    // new name.
    m_nDone = m_nSize = 0;
    Changed();
}

void CProgressDlg::ShowBytes(std::uint64_t nDone, std::uint64_t nSize)
{
    m_nDone = nDone;
    m_nSize = nSize;
    Changed();
}

// Builds the text from the stored counts and name without touching the control; DoDataExchange
// carries m_strProgress there. Before the first ShowMember the text is empty.
void CProgressDlg::ComposeText()
{
    if (m_nMembers == 0) {
        m_strProgress.clear();
        return;
    }
    m_strProgress = std::to_string(m_nMembers) + ": " + m_strMember;
    // The byte part appears only while a member is partly done. For the third member "a.txt" of
    // 500 bytes, 0 or 500 done gives just "3: a.txt", while 200 done adds the bracketed part. A
    // size of zero never passes this test.
    if (m_nDone > 0 && m_nDone < m_nSize)
        m_strProgress += " (" + FormatBytesDone(m_nDone, m_nSize) + ")";
}

CArchiveInfoDlg::CArchiveInfoDlg() : CDialog(IDD_ARCHIVE_INFO) {}

void CArchiveInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_INFO_NAME, m_strName);
    DDX_Text(pDX, IDC_INFO_FORMAT, m_strFormat);
    DDX_Text(pDX, IDC_INFO_MEMBERS, m_nMembers);
    DDX_Text(pDX, IDC_INFO_SIZE, m_lSize);
    DDX_Text(pDX, IDC_INFO_UPDATED, m_strUpdated);
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
