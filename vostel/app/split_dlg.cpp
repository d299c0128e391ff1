// The split dialog: its template, data exchange, checks, run and registration.
#include "vostel/app/split_dlg.h"

#include "vostel/split/split.h"

namespace {

constexpr int IDC_BROWSE = 3;

// The Lines to Megabytes buttons are numbered 103, 104, 106 and 1008, so the unit depends on their
// order here. The "Units" group box stands between the two radio groups.
const CDialogTemplate SPLIT_TEMPLATE = {
    104, "Split for Windows", 0, 0, 210, 150, "MS Sans Serif", 8, DLG_NONE,
    {
        {CTRL_LABEL, IDC_STATIC, "Filename:", 8, 8, 40, 8},
        {CTRL_EDIT, 1000, "", 50, 6, 98, 12, STYLE_LOWERCASE | STYLE_AUTOHSCROLL},
        {CTRL_BUTTON, IDC_BROWSE, "Browse...", 152, 5, 50, 14},
        {CTRL_LABEL, IDC_STATIC, "Extension:", 8, 26, 40, 8},
        {CTRL_EDIT, 1001, "", 50, 24, 30, 12},
        {CTRL_GROUPBOX, IDC_STATIC, "Type", 8, 42, 80, 36},
        {CTRL_RADIO, 101, "Split", 14, 54, 60, 10},
        {CTRL_RADIO, 102, "Unsplit", 14, 64, 60, 10},
        {CTRL_GROUPBOX, IDC_STATIC, "Units (Split only)", 96, 42, 106, 60},
        {CTRL_RADIO, 103, "Lines", 102, 54, 90, 10},
        {CTRL_RADIO, 104, "Bytes", 102, 64, 90, 10},
        {CTRL_RADIO, 106, "Kilobytes", 102, 74, 90, 10},
        {CTRL_RADIO, 1008, "Megabytes", 102, 84, 90, 10},
        {CTRL_LABEL, IDC_STATIC, "Units per file:", 8, 108, 56, 8},
        {CTRL_EDIT, 1004, "", 66, 106, 50, 12},
        {CTRL_BUTTON, IDOK, "OK", 8, 128, 50, 14, STYLE_DEFAULT},
        {CTRL_BUTTON, IDCANCEL, "Cancel", 80, 128, 50, 14},
        {CTRL_BUTTON, 121, "Help...", 152, 128, 50, 14},
    }};

// Takes SPLIT_TEMPLATE and so has to stay below it.
const CUtilityRegistrar REGISTRAR(UTIL_SPLIT, SPLIT_TEMPLATE,
                                  [] { return std::unique_ptr<CUtilityDlg>(new CSplitDlg); });

} // namespace

CSplitDlg::CSplitDlg() : CUtilityDlg(UTIL_SPLIT)
{
    // The button gets the string that edit 1000 exchanges, so browsing and typing fill one member.
    SetBrowseButton(IDC_BROWSE, m_strFileName);
}

void CSplitDlg::DoDataExchange(CDataExchange* pDX)
{
    CUtilityDlg::DoDataExchange(pDX);
    DDX_Text(pDX, 1000, m_strFileName);
    DDX_Text(pDX, 1001, m_strExtension);
    DDX_Radio(pDX, 101, m_nType);
    // Counts places from 103, not control numbers: Kilobytes, numbered 106, is third and gives 2.
    // With no button chosen the value is -1.
    DDX_Radio(pDX, 103, m_nUnit);
    DDX_Text(pDX, 1004, m_nUnitsPerFile);
}

// Only the name and the extension are filled in; type, unit and count keep the defaults of
// CSplitOptions during this check. An empty message means success. With a file name present, a
// complaint puts the focus on the extension, 1001.
bool CSplitDlg::CheckFields()
{
    CSplitOptions options;
    options.strFileName = m_strFileName;
    options.strExtension = m_strExtension;
    const std::string message = CheckSplitFields(options);
    if (message.empty())
        return true;
    AfxMessageBox(message);
    GotoDlgCtrl(m_strFileName.empty() ? 1000 : 1001);
    return false;
}

// Builds fresh options from all five fields, since those of CheckFields were local and partial.
// The type and unit go on unchanged, including -1 for no choice.
bool CSplitDlg::RunUtility()
{
    CSplitOptions options;
    options.strFileName = m_strFileName;
    options.strExtension = m_strExtension;
    options.nType = m_nType;
    options.nUnit = m_nUnit;
    options.nUnitsPerFile = m_nUnitsPerFile;
    return RunSplit(options);
}
