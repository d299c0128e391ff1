// The strings dialog: its template, data exchange, run and registration.
#include "vostel/app/strings_dlg.h"

#include "vostel/strings/strings.h"

namespace {

// Presents the strings utility as a dialog whose fields become one options record for RunStrings.
// The registrar puts the template and a factory into the shared registry during static start-up,
// so CreateUtilityDialog can build the dialog from UTIL_STRINGS alone. On OK the base class moves
// the controls into the members through DoDataExchange, checks the required fields and then calls
// RunUtility, which copies the members.
const CDialogTemplate STRINGS_TEMPLATE = {
    110, "Strings for Windows", 0, 0, 220, 160, "MS Sans Serif", 8, DLG_NONE,
    {
        {CTRL_LABEL, IDC_STATIC, "File(s):", 8, 8, 52, 8},
        {CTRL_EDIT, 121, "", 62, 6, 150, 12, STYLE_AUTOHSCROLL},
        {CTRL_LABEL, IDC_STATIC, "String length:", 8, 24, 52, 8},
        {CTRL_EDIT, 122, "", 62, 22, 26, 12},
        {CTRL_GROUPBOX, IDC_STATIC, "Offsets in:", 8, 40, 80, 62},
        {CTRL_RADIO, 1000, "None", 14, 52, 66, 10},
        {CTRL_RADIO, 102, "Decimal", 14, 64, 66, 10},
        {CTRL_RADIO, 103, "Octal", 14, 76, 66, 10},
        {CTRL_RADIO, 104, "Hexadecimal", 14, 88, 66, 10},
        {CTRL_LABEL, IDC_STATIC, "Current Directory:", 8, 108, 80, 8},
        {CTRL_EDIT, 123, "", 8, 118, 204, 12, STYLE_READONLY | STYLE_AUTOHSCROLL},
        {CTRL_LISTBOX, 1006, "", 96, 24, 116, 80, STYLE_SORT},
        {CTRL_BUTTON, IDOK, "OK", 8, 138, 50, 14, STYLE_DEFAULT},
        {CTRL_BUTTON, IDCANCEL, "Cancel", 85, 138, 50, 14},
        {CTRL_BUTTON, 124, "Help...", 162, 138, 50, 14},
    }};

const CUtilityRegistrar REGISTRAR(UTIL_STRINGS, STRINGS_TEMPLATE,
                                  [] { return std::unique_ptr<CUtilityDlg>(new CStringsDlg); });

} // namespace

CStringsDlg::CStringsDlg() : CUtilityDlg(UTIL_STRINGS) {}

void CStringsDlg::DoDataExchange(CDataExchange* pDX)
{
    CUtilityDlg::DoDataExchange(pDX); // directory 123 and file patterns 121
    DDX_Text(pDX, 122, m_nMinLength);
    // The member holds the button's place in its group, not its id: the ids jump from 1000 to 102,
    // and Hexadecimal (104), fourth in the template, gives 3. Reordering the radio lines would
    // change the radix passed on.
    DDX_Radio(pDX, 1000, m_nRadix);
}

bool CStringsDlg::RunUtility()
{
    CStringsOptions options;
    options.strFiles = m_strFiles;
    options.strDirectory = m_strDirectory;
    options.nMinLength = m_nMinLength;
    options.nRadix = m_nRadix;
    return RunStrings(options);
}
