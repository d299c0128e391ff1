// The csplit dialog: its template, data exchange, checks, run and registration.
#include "vostel/app/csplit_dlg.h"

#include "vostel/csplit/csplit.h"

namespace {

constexpr int IDC_BROWSE = 3;
constexpr int IDC_HELP_CSPLIT = 117;
constexpr int IDC_FILENAME = 1000;
constexpr int IDC_ARGUMENTS = 113;
constexpr int IDC_PREFIX = 114;
constexpr int IDC_DIGITS = 115;

// The leading 113 is the dialog's own number; IDC_ARGUMENTS has the same value but names a control
// inside it. The file name alone is lower-cased, so arguments and prefix keep their case.
const CDialogTemplate CSPLIT_TEMPLATE = {
    113, "Csplit for Windows", 0, 0, 183, 127, "MS Sans Serif", 8, DLG_NONE,
    {
        {CTRL_LABEL, IDC_STATIC, "Filename:", 10, 10, 100, 8},
        {CTRL_EDIT, IDC_FILENAME, "", 10, 20, 100, 12, STYLE_LOWERCASE | STYLE_AUTOHSCROLL},
        {CTRL_LABEL, IDC_STATIC, "Arguments:", 10, 35, 100, 8},
        {CTRL_EDIT, IDC_ARGUMENTS, "", 10, 45, 100, 12, STYLE_AUTOHSCROLL},
        {CTRL_GROUPBOX, IDC_STATIC, "Options:", 5, 62, 110, 55},
        {CTRL_LABEL, IDC_STATIC, "Prefix:", 10, 77, 28, 8},
        {CTRL_EDIT, IDC_PREFIX, "", 40, 75, 70, 12, STYLE_AUTOHSCROLL},
        {CTRL_LABEL, IDC_STATIC, "Digits in filenames:", 10, 97, 68, 8},
        {CTRL_EDIT, IDC_DIGITS, "", 80, 95, 30, 12},
        {CTRL_BUTTON, IDC_BROWSE, "Browse...", 120, 20, 55, 14},
        {CTRL_BUTTON, IDC_HELP_CSPLIT, "Help...", 120, 45, 55, 14},
        {CTRL_BUTTON, IDOK, "OK", 120, 73, 55, 14, STYLE_DEFAULT},
        {CTRL_BUTTON, IDCANCEL, "Cancel", 120, 95, 55, 14},
    }};

// Constructed during static initialization, after CSPLIT_TEMPLATE because that stands above it in
// this file; the order must stay.
const CUtilityRegistrar REGISTRAR(UTIL_CSPLIT, CSPLIT_TEMPLATE,
                                  [] { return std::unique_ptr<CUtilityDlg>(new CCsplitDlg); });

} // namespace

CCsplitDlg::CCsplitDlg() : CUtilityDlg(UTIL_CSPLIT)
{
    // Names the same string that DoDataExchange ties to IDC_FILENAME, so a browsed and a typed
    // name share one member.
    SetBrowseButton(IDC_BROWSE, m_strFileName);
}

void CCsplitDlg::DoDataExchange(CDataExchange* pDX)
{
    CUtilityDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FILENAME, m_strFileName);
    DDX_Text(pDX, IDC_ARGUMENTS, m_strArguments);
    DDX_Text(pDX, IDC_PREFIX, m_strPrefix);
    DDX_Text(pDX, IDC_DIGITS, m_nDigits);
    // Has to follow the DDX_Text of m_nDigits, which supplies the value being checked.
    DDV_MinMaxInt(pDX, m_nDigits, CSPLIT_MIN_DIGITS, CSPLIT_MAX_DIGITS);
}

// A null message means the fields are fine. With a file name present, any complaint puts the focus
// on the arguments; the digits have their range check in DoDataExchange.
bool CCsplitDlg::CheckFields()
{
    const char* pszMessage = CheckCsplitFields(m_strFileName, m_strArguments);
    if (pszMessage == nullptr)
        return true;
    AfxMessageBox(pszMessage);
    GotoDlgCtrl(m_strFileName.empty() ? IDC_FILENAME : IDC_ARGUMENTS);
    return false;
}

bool CCsplitDlg::RunUtility()
{
    // The values are matched by position, and the first three are all strings, so swapping two
    // would still compile.
    return RunCsplit({m_strFileName, m_strArguments, m_strPrefix, m_nDigits});
}
