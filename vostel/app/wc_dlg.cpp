// The wc dialog: its template, data exchange, run and registration.
#include "vostel/app/wc_dlg.h"

#include "vostel/wc/wc.h"

namespace {

// Collects file patterns and three count flags and hands them to RunWc. The template and factory
// are registered under UTIL_WC at static start-up; the base class supplies browsing, checks and
// closing, and calls RunUtility after the exchange has filled the members.
const CDialogTemplate WC_TEMPLATE = {
    111, "WC for Windows", 0, 0, 196, 132, "MS Sans Serif", 8, DLG_NONE,
    {
        {CTRL_LABEL, IDC_STATIC, "Filenames:", 8, 8, 40, 8},
        {CTRL_EDIT, 1000, "", 50, 6, 138, 12, STYLE_AUTOHSCROLL},
        {CTRL_GROUPBOX, IDC_STATIC, "Flags", 8, 24, 76, 50},
        {CTRL_CHECKBOX, 1002, "Count lines", 14, 36, 64, 10},
        {CTRL_CHECKBOX, 1003, "Count words", 14, 48, 64, 10},
        {CTRL_CHECKBOX, 1004, "Count bytes", 14, 60, 64, 10},
        {CTRL_LABEL, IDC_STATIC, "Directory:", 8, 82, 40, 8},
        {CTRL_EDIT, 1007, "", 8, 92, 180, 12, STYLE_READONLY | STYLE_AUTOHSCROLL},
        {CTRL_LISTBOX, 107, "", 92, 24, 96, 54, STYLE_SORT},
        {CTRL_BUTTON, IDOK, "OK", 8, 112, 50, 14, STYLE_DEFAULT},
        {CTRL_BUTTON, IDCANCEL, "Cancel", 73, 112, 50, 14},
        {CTRL_BUTTON, 126, "Help...", 138, 112, 50, 14},
    }};

const CUtilityRegistrar REGISTRAR(UTIL_WC, WC_TEMPLATE, [] { return std::unique_ptr<CUtilityDlg>(new CWcDlg); });

} // namespace

CWcDlg::CWcDlg() : CUtilityDlg(UTIL_WC) {}

void CWcDlg::DoDataExchange(CDataExchange* pDX)
{
    CUtilityDlg::DoDataExchange(pDX);
    DDX_Check(pDX, 1002, m_nCountLines);
    DDX_Check(pDX, 1003, m_nCountWords);
    DDX_Check(pDX, 1004, m_nCountBytes);
}

bool CWcDlg::RunUtility()
{
    // The values are matched to the fields of CWcOptions by position, directory before files, so a
    // change in that struct's order must be repeated here.
    const CWcOptions options{m_strDirectory, m_strFiles, m_nCountLines != 0, m_nCountWords != 0,
                             m_nCountBytes != 0};
    // RunWc returns a number; zero or less is reported as failure.
    return RunWc(options) > 0;
}
