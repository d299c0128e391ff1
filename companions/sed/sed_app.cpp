/*
 * Collects a sed script, typed or named as a file, with the files to edit, runs sed and presents
 * its output. CSedDlg holds the input and refuses to close on OK without a script; its Options
 * method packs the members for SedArguments. InitInstance registers the resources before the
 * dialog, which knows its template only by id, and reads the dialog's members once it has closed.
 */
#include "companions/sed/sed_app.h"

#include "common/report.h"
#include "companions/base/companion.h"


namespace {

const std::vector<CControlTemplate>& SedControls()
{
    // STYLE_WANTRETURN lets Enter start a new line in the script; without it Enter would press the
    // default button, OK. The Options frame ends at 230 in a dialog 238 high, so a further check
    // box means enlarging both.
    static const std::vector<CControlTemplate> controls = {
        {CTRL_LABEL, IDC_STATIC, "Script:", 10, 8, 160, 8},
        {CTRL_EDIT, IDC_SED_SCRIPT, "", 10, 18, 160, 76,
         STYLE_MULTILINE | STYLE_WANTRETURN | STYLE_VSCROLL | STYLE_AUTOHSCROLL | STYLE_FIXEDFONT},
        {CTRL_LABEL, IDC_STATIC, "or script file:", 10, 98, 160, 8},
        {CTRL_EDIT, IDC_SED_SCRIPT_FILE, "", 10, 108, 160, 12, STYLE_AUTOHSCROLL},
        {CTRL_BUTTON, IDC_SED_BROWSE, "Browse...", 178, 107, 50, 14},
        {CTRL_LABEL, IDC_STATIC, "Files:", 10, 126, 160, 8},
        {CTRL_EDIT, IDC_SED_FILES, "", 10, 136, 160, 12, STYLE_AUTOHSCROLL},
        {CTRL_LABEL, IDC_STATIC, "Directory:", 10, 154, 160, 8},
        {CTRL_EDIT, IDC_SED_DIRECTORY, "", 10, 164, 160, 12, STYLE_READONLY | STYLE_AUTOHSCROLL},
        {CTRL_GROUPBOX, IDC_STATIC, "Options", 10, 182, 160, 48},
        {CTRL_CHECKBOX, IDC_SED_QUIET, "Print only what p prints", 16, 194, 150, 10},
        {CTRL_CHECKBOX, IDC_SED_EXTENDED, "Extended expressions", 16, 204, 150, 10},
        {CTRL_CHECKBOX, IDC_SED_SEPARATE, "Each file on its own", 16, 214, 150, 10},
        {CTRL_BUTTON, IDOK, "OK", 178, 8, 50, 14, STYLE_DEFAULT},
        {CTRL_BUTTON, IDCANCEL, "Cancel", 178, 26, 50, 14},
        {CTRL_BUTTON, IDC_SED_HELP, "Help...", 178, 44, 50, 14},
    };
    return controls;
}

} // namespace

const CResourceTable& SedResources()
{
    static const CResourceTable resources = {
        .dialogs = {{.nId = IDD_SED, .pszCaption = "Sed", .x = 0, .y = 0, .cx = 236, .cy = 238,
                     .controls = SedControls()}},
        .strings = {{AFX_IDS_APP_TITLE, "Sed"}},
    };
    return resources;
}

SedOptions CSedDlg::Options() const
{
    // The fields must be named in the order SedOptions declares them. Both the typed script and
    // the script file are handed on, even when both are filled in.
    return {.script = m_strScript,
            .scriptFile = m_strScriptFile, .bQuiet = m_bQuiet, .bExtended = m_bExtended, .bSeparate = m_bSeparate};
}

void CSedDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SED_SCRIPT, m_strScript);
    DDX_Text(pDX, IDC_SED_SCRIPT_FILE, m_strScriptFile);
    DDX_Text(pDX, IDC_SED_FILES, m_strFiles);
    DDX_Text(pDX, IDC_SED_DIRECTORY, m_strDirectory);
    DDX_Check(pDX, IDC_SED_QUIET, m_bQuiet);
    DDX_Check(pDX, IDC_SED_EXTENDED, m_bExtended);
    DDX_Check(pDX, IDC_SED_SEPARATE, m_bSeparate);
}

void CSedDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // A script file alone is enough, so the typed text is checked only when no file is named. Its
    // contents are not looked at here.
    if (m_strScriptFile.empty() && SedScriptIsBlank(m_strScript)) {
        AfxMessageBox("Enter a script or a script file.");
        GotoDlgCtrl(IDC_SED_SCRIPT);
        return;
    }
    EndDialog(IDOK);
}

bool CSedDlg::OnNotify(int nId, NotifyCode nCode)
{
    static const CNotifyEntry<CSedDlg> HANDLERS[] = {
        {IDC_SED_BROWSE, NOTIFY_CLICKED, &CSedDlg::OnBrowse},
        {IDC_SED_HELP, NOTIFY_CLICKED, &CSedDlg::OnHelp},
    };
    return DispatchNotify<CSedDlg>(this, HANDLERS, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

void CSedDlg::OnBrowse()
{
    // OFN_FILEMUSTEXIST makes the file dialog accept only an existing file.
    CFileDialog dlg(true, "", "*.*", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    if (dlg.DoModal() == IDOK)
        SetDlgItemText(IDC_SED_SCRIPT_FILE, dlg.GetPathName());
}

void CSedDlg::OnHelp()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}

bool CSedApp::InitInstance()
{
    RegisterResources(SedResources());
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    companion::CCommandLine line = companion::ParseCommandLine(companion::ProgramArguments(), false);
    companion::EnterDirectoryOf(line.file);

    CSedDlg dlg;
    std::vector<std::string> files;
    // When this returns false the program runs no engine and shows no result.
    if (!companion::AskForFiles(dlg, line.file, dlg.m_strFiles, dlg.m_strDirectory, files))
        return true;

    companion::CEngineOutput output;
    {
        // The wait cursor lasts only for the engine run and is gone before the result is
        // presented.
        CWaitCursor wait;
        if (!companion::RunToTemporary(SedArguments(dlg.Options(), files), {}, output))
            return true;
    }
    // Any status but 0 is a failure here, unlike grep, where 1 is an ordinary answer. The title
    // comes from the first file alone, so the list must not be empty at this point.
    companion::PresentResult(*this, output, output.result.nStatus != 0, "sed", "The result is empty.",
                             companion::BareName(files.front()), "sed.txt");
    return true;
}
