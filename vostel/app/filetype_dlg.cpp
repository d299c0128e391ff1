// The file dialog: its template, data exchange, run and registration.
#include "vostel/app/filetype_dlg.h"

#include "vostel/filetype/filetype.h"

namespace {

// Control numbers hold within one dialog: 1007 is a checkbox here but the directory edit in the du
// dialog.
const CDialogTemplate FILETYPE_TEMPLATE = {
    103, "File for Windows", 0, 0, 191, 175, "MS Sans Serif", 8, DLG_NONE,
    {
        {CTRL_LABEL, IDC_STATIC, "File(s)", 10, 10, 60, 10},
        {CTRL_EDIT, 1000, "", 10, 20, 80, 12, STYLE_AUTOHSCROLL},
        {CTRL_CHECKBOX, 1007, "Check magic first", 10, 40, 80, 10},
        {CTRL_GROUPBOX, IDC_STATIC, "Debug", 10, 55, 80, 45},
        {CTRL_RADIO, 101, "None", 15, 65, 34, 10},
        {CTRL_RADIO, 102, "Registration", 15, 75, 60, 10},
        {CTRL_RADIO, 103, "Magic numbers", 15, 85, 60, 10},
        {CTRL_LABEL, IDC_STATIC, "Current Directory", 100, 10, 60, 10},
        {CTRL_EDIT, 1002, "", 100, 20, 80, 12, STYLE_READONLY | STYLE_LOWERCASE | STYLE_AUTOHSCROLL},
        {CTRL_LISTBOX, 1001, "", 100, 45, 80, 115, STYLE_SORT},
        {CTRL_BUTTON, IDOK, "OK", 25, 105, 50, 14, STYLE_DEFAULT},
        {CTRL_BUTTON, IDCANCEL, "Cancel", 25, 125, 50, 14},
        {CTRL_BUTTON, 119, "Help...", 25, 145, 50, 14},
    }};

// Keep this below FILETYPE_TEMPLATE, which has to be initialized first.
const CUtilityRegistrar REGISTRAR(UTIL_FILE, FILETYPE_TEMPLATE,
                                  [] { return std::unique_ptr<CUtilityDlg>(new CFileTypeDlg); });

} // namespace

CFileTypeDlg::CFileTypeDlg() : CUtilityDlg(UTIL_FILE) {}

// The debug value is the button's place counted from 101: "None" 0, "Registration" 1, "Magic
// numbers" 2. Edits 1000 and 1002 are not exchanged here; m_strFiles and m_strDirectory are
// inherited.
void CFileTypeDlg::DoDataExchange(CDataExchange* pDX)
{
    CUtilityDlg::DoDataExchange(pDX);
    DDX_Check(pDX, 1007, m_nMagicFirst);
    DDX_Radio(pDX, 101, m_nDebugMode);
}

bool CFileTypeDlg::RunUtility()
{
    // m_nDebugMode is passed as it is, so -1 reaches RunFileType when no button is chosen. A
    // result of 0 or less becomes false.
    return RunFileType(m_strDirectory, m_nDebugMode, m_strFiles, m_nMagicFirst != 0) > 0;
}
