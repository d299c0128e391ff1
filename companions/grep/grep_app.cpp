/*
 * Asks for a pattern, files and options, runs grep on them and presents the matching lines.
 * InitInstance drives it: the resources are registered, CGrepDlg gathers the input, its Options
 * method packs the members into a GrepOptions, and GrepArguments turns that into the engine's
 * argument vector. The dialog object outlives its window, so its members are still read after it
 * closes, for the command as well as for the title and the no-match message.
 */
#include "companions/grep/grep_app.h"

#include "common/report.h"
#include "companions/base/companion.h"


const CResourceTable& GrepResources()
{
    // The last check box ends at 164, the Options frame at 168 and the dialog at 176, so another
    // row means enlarging both. The three syntax buttons keep consecutive ids in the order of
    // GrepSyntax, which DoDataExchange depends on.
    static const CResourceTable resources = {
        .dialogs = {{.nId = IDD_GREP, .pszCaption = "Grep", .x = 0, .y = 0, .cx = 236, .cy = 176,
                     .controls = {
                         {CTRL_LABEL, IDC_STATIC, "Pattern:", 10, 8, 160, 8},
                         {CTRL_EDIT, IDC_GREP_PATTERN, "", 10, 18, 160, 12, STYLE_AUTOHSCROLL},
                         {CTRL_LABEL, IDC_STATIC, "Files:", 10, 36, 160, 8},
                         {CTRL_EDIT, IDC_GREP_FILES, "", 10, 46, 160, 12, STYLE_AUTOHSCROLL},
                         {CTRL_LABEL, IDC_STATIC, "Directory:", 10, 64, 160, 8},
                         {CTRL_EDIT, IDC_GREP_DIRECTORY, "", 10, 74, 160, 12, STYLE_READONLY | STYLE_AUTOHSCROLL},
                         {CTRL_GROUPBOX, IDC_STATIC, "Options", 10, 92, 104, 76},
                         {CTRL_CHECKBOX, IDC_GREP_IGNORE_CASE, "Ignore case", 16, 104, 94, 10},
                         {CTRL_CHECKBOX, IDC_GREP_INVERT, "Invert match", 16, 114, 94, 10},
                         {CTRL_CHECKBOX, IDC_GREP_LINE_NUMBERS, "Line numbers", 16, 124, 94, 10},
                         {CTRL_CHECKBOX, IDC_GREP_COUNT, "Count only", 16, 134, 94, 10},
                         {CTRL_CHECKBOX, IDC_GREP_NAMES, "Names only", 16, 144, 94, 10},
                         {CTRL_CHECKBOX, IDC_GREP_WORDS, "Whole words", 16, 154, 94, 10},
                         {CTRL_GROUPBOX, IDC_STATIC, "Pattern is", 120, 92, 108, 44},
                         {CTRL_RADIO, IDC_GREP_BASIC, "Basic expression", 126, 104, 98, 10},
                         {CTRL_RADIO, IDC_GREP_EXTENDED, "Extended expression", 126, 114, 98, 10},
                         {CTRL_RADIO, IDC_GREP_FIXED, "Fixed strings", 126, 124, 98, 10},
                         {CTRL_BUTTON, IDOK, "OK", 178, 8, 50, 14, STYLE_DEFAULT},
                         {CTRL_BUTTON, IDCANCEL, "Cancel", 178, 26, 50, 14},
                         {CTRL_BUTTON, IDC_GREP_HELP, "Help...", 178, 44, 50, 14},
                     }}},
        .strings = {{AFX_IDS_APP_TITLE, "Grep"}},
    };
    return resources;
}

GrepOptions CGrepDlg::Options() const
{
    // Designated initialisers must follow the order in which GrepOptions declares its fields. The
    // cast holds because m_nSyntax is the index of a radio button: 0 basic, 1 extended, 2 fixed.
    return {.pattern = m_strPattern, .bIgnoreCase = m_bIgnoreCase, .bInvert = m_bInvert,
            .bLineNumbers = m_bLineNumbers, .bCountOnly = m_bCount, .bNamesOnly = m_bNames,
            .bWholeWords = m_bWords, .nSyntax = static_cast<GrepSyntax>(m_nSyntax)};
}

void CGrepDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_GREP_PATTERN, m_strPattern);
    DDX_Text(pDX, IDC_GREP_FILES, m_strFiles);
    DDX_Text(pDX, IDC_GREP_DIRECTORY, m_strDirectory);
    DDX_Check(pDX, IDC_GREP_IGNORE_CASE, m_bIgnoreCase);
    DDX_Check(pDX, IDC_GREP_INVERT, m_bInvert);
    DDX_Check(pDX, IDC_GREP_LINE_NUMBERS, m_bLineNumbers);
    DDX_Check(pDX, IDC_GREP_COUNT, m_bCount);
    DDX_Check(pDX, IDC_GREP_NAMES, m_bNames);
    DDX_Check(pDX, IDC_GREP_WORDS, m_bWords);
    // Only the first button of the group is named; the other two are reached through the ids that
    // follow it.
    DDX_Radio(pDX, IDC_GREP_BASIC, m_nSyntax);
}

void CGrepDlg::OnOK()
{
    // The members hold the typed text only after this exchange, so the pattern can't be tested
    // earlier. When it fails the dialog stays open.
    if (!UpdateData(true))
        return;
    // An empty pattern would match every line. A pattern of blanks is accepted, since blanks can
    // be searched for.
    if (m_strPattern.empty()) {
        AfxMessageBox("Enter a pattern to search for.");
        GotoDlgCtrl(IDC_GREP_PATTERN);
        return;
    }
    EndDialog(IDOK);
}

bool CGrepDlg::OnNotify(int nId, NotifyCode nCode)
{
    // The table is tried first, and what it doesn't handle, such as OK and Cancel, goes on to
    // CDialog.
    static const CNotifyEntry<CGrepDlg> HANDLERS[] = {{IDC_GREP_HELP, NOTIFY_CLICKED, &CGrepDlg::OnHelp}};
    return DispatchNotify<CGrepDlg>(this, HANDLERS, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

void CGrepDlg::OnHelp()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}

bool CGrepApp::InitInstance()
{
    RegisterResources(GrepResources());
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    companion::CCommandLine line = companion::ParseCommandLine(companion::ProgramArguments(), false);
    companion::EnterDirectoryOf(line.file);

    CGrepDlg dlg;
    std::vector<std::string> files;
    if (!companion::AskForFiles(dlg, line.file, dlg.m_strFiles, dlg.m_strDirectory, files))
        return true;

    companion::CEngineOutput output;
    {
        CWaitCursor wait;
        // The files are named in the argument vector, so the engine input stays empty.
        if (!companion::RunToTemporary(GrepArguments(dlg.Options(), files), {}, output))
            return true;
    }
    // grep exits with 0 for a match, 1 for none and 2 or more for an error, so only a status above
    // 1 counts as failure and 1 leads to the no-match message.
    companion::PresentResult(*this, output, output.result.nStatus > 1, "grep", NoMatchMessage(dlg.m_strPattern),
                             dlg.m_strPattern, "grep.txt");
    return true;
}
