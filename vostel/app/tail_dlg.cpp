// The head and tail dialog: its template, data exchange, run and registration.
#include "vostel/app/tail_dlg.h"

#include "vostel/tail/tail.h"

namespace {

// Serves head and tail from one dialog, with a radio pair choosing which of them RunHeadTail
// performs. Static start-up registers the template and factory under UTIL_TAIL, and the base class
// does the browsing, the field checks and the closing. RunUtility reads members only, so the
// exchange that OnOK makes beforehand has to have filled them.
const CDialogTemplate TAIL_TEMPLATE = {
    112, "Tail for Windows", 0, 0, 220, 150, "MS Sans Serif", 8, DLG_NONE,
    {
        {CTRL_LABEL, IDC_STATIC, "File(s):", 8, 8, 48, 8},
        {CTRL_EDIT, 108, "", 60, 6, 152, 12, STYLE_AUTOHSCROLL},
        {CTRL_LABEL, IDC_STATIC, "No of Lines:", 8, 24, 48, 8},
        {CTRL_EDIT, 111, "", 60, 22, 28, 12},
        {CTRL_LABEL, IDC_STATIC, "Skip Lines:", 8, 40, 48, 8},
        {CTRL_EDIT, 113, "", 60, 38, 28, 12},
        {CTRL_GROUPBOX, IDC_STATIC, "Program:", 8, 54, 80, 36},
        {CTRL_RADIO, 112, "head", 14, 66, 60, 10},
        {CTRL_RADIO, 102, "tail", 14, 76, 60, 10},
        {CTRL_LABEL, IDC_STATIC, "Current Directory:", 8, 96, 80, 8},
        {CTRL_EDIT, 109, "", 8, 106, 204, 12, STYLE_READONLY | STYLE_AUTOHSCROLL},
        {CTRL_LISTBOX, 110, "", 96, 24, 116, 68, STYLE_SORT},
        {CTRL_BUTTON, IDOK, "OK", 8, 128, 50, 14, STYLE_DEFAULT},
        {CTRL_BUTTON, IDCANCEL, "Cancel", 85, 128, 50, 14},
        {CTRL_BUTTON, 125, "Help...", 162, 128, 50, 14},
    }};

const CUtilityRegistrar REGISTRAR(UTIL_TAIL, TAIL_TEMPLATE,
                                  [] { return std::unique_ptr<CUtilityDlg>(new CTailDlg); });

} // namespace

CTailDlg::CTailDlg() : CUtilityDlg(UTIL_TAIL) {}

void CTailDlg::DoDataExchange(CDataExchange* pDX)
{
    CUtilityDlg::DoDataExchange(pDX); // directory 109 and file patterns 108
    DDX_Text(pDX, 111, m_nLines);
    DDX_Text(pDX, 113, m_nSkip);
    // Here 112 is the id of the head button, a separate number from the template's own 112. The
    // value is the place in the group, so tail, the second button, gives 1 although its id is 102.
    DDX_Radio(pDX, 112, m_nProgram);
}

bool CTailDlg::RunUtility()
{
    CTailOptions options;
    options.strFiles = m_strFiles;
    options.strDirectory = m_strDirectory;
    options.nLines = m_nLines;
    options.nSkip = m_nSkip;
    options.nProgram = m_nProgram;
    return RunHeadTail(options);
}
