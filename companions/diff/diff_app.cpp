/*
 * Compares two files or directories by running diff and showing what it prints. A run goes one
 * way: the command line gives the format and the first file, the dialog collects the second file
 * and the options, the profile keeps the second file for next time, and the engine's exit status
 * decides between a message and the viewer. The current directory is changed before the dialog
 * opens, so relative names typed there are taken from the first file's directory.
 */
#include "companions/diff/diff_app.h"

#include "common/report.h"
#include "companions/base/companion.h"
#include "platform/profile.h"

#include <filesystem>

namespace {

constexpr std::size_t PROFILE_CAPACITY = 280;

std::string RememberedSecondFile()
{
    return platform::GetProfileString(DIFF_PROFILE_SECTION, DIFF_PROFILE_KEY, "", PROFILE_CAPACITY, DIFF_PROFILE_FILE);
}

// Kept whole, so the next run, started in another file's directory, still names this file.
void RememberSecondFile(const std::string& path)
{
    // A relative name is joined to the current directory as it stands: b.txt typed while in
    // /home/u is stored as /home/u/b.txt. An empty path stays empty instead of turning into a
    // directory name.
    std::string whole = path.empty() || path[0] == '/' ? path : std::filesystem::current_path().string() + "/" + path;
    platform::WriteProfileString(DIFF_PROFILE_SECTION, DIFF_PROFILE_KEY, whole, DIFF_PROFILE_FILE);
}

} // namespace

const CResourceTable& DiffResources()
{
    static const CResourceTable resources = {
        .dialogs = {{.nId = IDD_DIFF, .pszCaption = "Diff", .x = 0, .y = 0, .cx = 236, .cy = 124,
                     .controls = {
                         {CTRL_LABEL, IDC_STATIC, "First file:", 10, 8, 160, 8},
                         {CTRL_EDIT, IDC_DIFF_FIRST, "", 10, 18, 160, 12, STYLE_AUTOHSCROLL},
                         {CTRL_LABEL, IDC_STATIC, "Second file:", 10, 36, 160, 8},
                         {CTRL_EDIT, IDC_DIFF_SECOND, "", 10, 46, 160, 12, STYLE_AUTOHSCROLL},
                         {CTRL_BUTTON, IDC_DIFF_BROWSE, "Browse...", 178, 45, 50, 14},
                         {CTRL_GROUPBOX, IDC_STATIC, "Options", 10, 64, 160, 50},
                         {CTRL_CHECKBOX, IDC_DIFF_IGNORE_CASE, "Ignore case", 16, 76, 140, 10},
                         {CTRL_CHECKBOX, IDC_DIFF_IGNORE_WHITE, "Ignore white space", 16, 88, 140, 10},
                         {CTRL_CHECKBOX, IDC_DIFF_RECURSIVE, "Directories recursively", 16, 100, 140, 10},
                         {CTRL_BUTTON, IDOK, "OK", 178, 66, 50, 14, STYLE_DEFAULT},
                         {CTRL_BUTTON, IDCANCEL, "Cancel", 178, 84, 50, 14},
                         {CTRL_BUTTON, IDC_DIFF_HELP, "Help...", 178, 102, 50, 14},
                     }}},
        .strings = {{AFX_IDS_APP_TITLE, "Diff"}},
    };
    return resources;
}

void CDiffDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DIFF_FIRST, m_strFirst);
    DDX_Text(pDX, IDC_DIFF_SECOND, m_strSecond);
    DDX_Check(pDX, IDC_DIFF_IGNORE_CASE, m_bIgnoreCase);
    DDX_Check(pDX, IDC_DIFF_IGNORE_WHITE, m_bIgnoreWhite);
    DDX_Check(pDX, IDC_DIFF_RECURSIVE, m_bRecursive);
}

bool CDiffDlg::OnInitDialog()
{
    SetWindowText(m_bUnified ? "Diff" : "Cmp");
    CDialog::OnInitDialog();
    // True leaves the focus to the framework, false says it was set here.
    if (m_strFirst.empty())
        return true;
    GotoDlgCtrl(IDC_DIFF_SECOND); // the first file is the selected one: the second is asked for
    return false;
}

void CDiffDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Only presence is checked; a name that does not exist is left for diff to report through its
    // exit status. With both fields empty the focus goes to the first.
    if (m_strFirst.empty() || m_strSecond.empty()) {
        AfxMessageBox("Enter the two files to compare.");
        GotoDlgCtrl(m_strFirst.empty() ? IDC_DIFF_FIRST : IDC_DIFF_SECOND);
        return;
    }
    EndDialog(IDOK);
}

bool CDiffDlg::OnNotify(int nId, NotifyCode nCode)
{
    static const CNotifyEntry<CDiffDlg> HANDLERS[] = {
        {IDC_DIFF_BROWSE, NOTIFY_CLICKED, &CDiffDlg::OnBrowse},
        {IDC_DIFF_HELP, NOTIFY_CLICKED, &CDiffDlg::OnHelp},
    };
    return DispatchNotify<CDiffDlg>(this, HANDLERS, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

void CDiffDlg::OnBrowse()
{
    // The chosen path goes into the control only; m_strSecond takes it when OnOK calls UpdateData.
    CFileDialog dlg(true, "", "*.*", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    if (dlg.DoModal() == IDOK)
        SetDlgItemText(IDC_DIFF_SECOND, dlg.GetPathName());
}

void CDiffDlg::OnHelp()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}

bool CDiffApp::InitInstance()
{
    RegisterResources(DiffResources());
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    companion::CCommandLine line = companion::ParseCommandLine(companion::ProgramArguments(), true);
    // the first file keeps meaning the same file once its directory is the current one
    if (line.file.find('/') != std::string::npos && line.file[0] != '/')
        line.file = std::filesystem::current_path().string() + "/" + line.file;
    companion::EnterDirectoryOf(line.file);

    CDiffDlg dlg;
    // Unified is the default: no switch (0) or any letter but c gives it.
    dlg.m_bUnified = line.cSwitch != 'c' && line.cSwitch != 'C';
    dlg.m_strFirst = line.file;
    dlg.m_strSecond = RememberedSecondFile();
    if (dlg.DoModal() != IDOK)
        return true;
    RememberSecondFile(dlg.m_strSecond);

    DiffOptions options{.bUnified = dlg.m_bUnified, .bIgnoreCase = dlg.m_bIgnoreCase,
                        .bIgnoreWhiteSpace = dlg.m_bIgnoreWhite, .bRecursive = dlg.m_bRecursive};
    companion::CEngineOutput output;
    {
        // The block ends the wait cursor before the result is reported.
        CWaitCursor wait;
        if (!companion::RunToTemporary(DiffArguments(options, dlg.m_strFirst, dlg.m_strSecond), {}, output))
            return true;
    }
    // diff exits with 0 for no differences, 1 for differences and 2 for trouble. Status 0 can
    // still come with output, such as the common subdirectories of two directories, and that
    // output is shown.
    if (output.result.nStatus == 0 && output.IsEmpty()) {
        output.Remove();
        AfxMessageBox(IdenticalMessage(dlg.m_strFirst, dlg.m_strSecond), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    std::string title = companion::BareName(dlg.m_strFirst) + " " + companion::BareName(dlg.m_strSecond);
    // Status 1 is the normal outcome here; 2, or 128 plus a signal number, is a failure.
    companion::PresentResult(*this, output, output.result.nStatus > 1, "diff", "", title, "result.diff");
    return true;
}
