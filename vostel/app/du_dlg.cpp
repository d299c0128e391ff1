// The du dialog: its template, data exchange, run and registration.
#include "vostel/app/du_dlg.h"

#include "vostel/du/du.h"

namespace {

// The unit buttons are numbered 105 and then 102: their order in this table, not their numbers,
// gives the value of m_nUnit.
const CDialogTemplate DU_TEMPLATE = {
    102, "Du for Windows", 0, 0, 219, 166, "MS Sans Serif", 8, DLG_NONE,
    {
        {CTRL_LABEL, IDC_STATIC, "Directory:", 10, 10, 76, 8},
        {CTRL_EDIT, 1007, "", 10, 20, 193, 15, STYLE_READONLY | STYLE_LOWERCASE | STYLE_AUTOHSCROLL},
        {CTRL_GROUPBOX, IDC_STATIC, "Flags", 10, 40, 105, 45},
        {CTRL_CHECKBOX, 1002, "List all files", 15, 50, 85, 11},
        {CTRL_CHECKBOX, 1003, "Exclude subdirectories", 15, 60, 85, 11},
        {CTRL_CHECKBOX, 1004, "Show utilization", 15, 70, 85, 11},
        {CTRL_GROUPBOX, IDC_STATIC, "Units", 10, 90, 105, 40},
        {CTRL_RADIO, 105, "1024-byte (kb)", 15, 100, 76, 12},
        {CTRL_RADIO, 102, "512-byte ", 15, 110, 76, 12},
        {CTRL_LISTBOX, 1005, "", 130, 45, 73, 85, STYLE_SORT},
        {CTRL_BUTTON, IDOK, "OK", 15, 140, 50, 14, STYLE_DEFAULT},
        {CTRL_BUTTON, IDCANCEL, "Cancel", 80, 140, 50, 14},
        {CTRL_BUTTON, 118, "Help...", 145, 140, 50, 14},
    }};

// Uses DU_TEMPLATE, so it must stay below it to be initialized after it.
const CUtilityRegistrar REGISTRAR(UTIL_DU, DU_TEMPLATE,
                                  [] { return std::unique_ptr<CUtilityDlg>(new CDuDlg); });

} // namespace

CDuDlg::CDuDlg() : CUtilityDlg(UTIL_DU) {}

// Radio 105 opens the group: "1024-byte" is 0, "512-byte" is 1 and no choice is -1. The directory
// edit 1007 and the list 1005 are not exchanged here; m_strDirectory is inherited.
void CDuDlg::DoDataExchange(CDataExchange* pDX)
{
    CUtilityDlg::DoDataExchange(pDX);
    DDX_Check(pDX, 1002, m_nListAllFiles);
    DDX_Radio(pDX, 105, m_nUnit);
    DDX_Check(pDX, 1003, m_nExcludeSubdirs);
    DDX_Check(pDX, 1004, m_nShowUtilization);
}

bool CDuDlg::RunUtility()
{
    CDuOptions options;
    options.bListAllFiles = m_nListAllFiles != 0;
    options.bExcludeSubdirs = m_nExcludeSubdirs != 0;
    options.bShowUtilization = m_nShowUtilization != 0;
    // The initial -1 also counts as 512-byte units, as does 1.
    options.bUnitsKb = m_nUnit == 0;
    // A large tree takes seconds: a small window shows where the walk is.
    CWorkProgressWnd progress("Counting....");
    progress.Begin(this);
    // The callback holds progress by reference, so the window must outlive the walk; it is opened
    // before the call and closed after it.
    int nLines = RunDiskUsage(m_strDirectory, options, [&progress](const std::string& strDirectory, std::uint64_t nFiles) {
        progress.ShowCount(strDirectory, nFiles, "files");
    });
    progress.End();
    // Zero or a negative result gives false, so success means at least one line.
    return nLines > 0;
}
