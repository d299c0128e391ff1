/*
 * Runs one of nine text filters on chosen files and presents what it wrote. InitInstance turns the
 * switch letter into a FilterKind, lets CFilterDlg collect files and options, has
 * BuildFilterCommand make the argument vector, then runs the engine. One dialog class serves all
 * kinds: OptionRows lists a kind's option controls, FilterTemplate numbers them from
 * IDC_FILTER_OPTION, and DoDataExchange ties the same numbers to fields of FilterOptions, so the
 * three must change together.
 */
#include "companions/filters/filters_app.h"

#include "common/report.h"
#include "companions/base/companion.h"


namespace {

// One option control of a filter's dialog: a check box, a radio button, or an edit with its label.
struct COptionRow {
    ControlKind nKind;
    const char* pszText;
    // Handed to the edit control's template. The width rows allow just the digits of the largest
    // value DoDataExchange accepts: 5 for 10000, 3 for 100.
    int nLimit = 0;
};

// A row's place decides its control id, since FilterTemplate counts up row by row and an edit's
// label takes no number. For grex the expression is 1010, the radio buttons 1011 to 1013 and
// Ignore case 1014. Inserting or moving a row shifts the ids after it, and the offsets in
// DoDataExchange have to follow. Radio rows also stand in the order of their enum's values.
std::vector<COptionRow> OptionRows(FilterKind kind)
{
    switch (kind) {
    case FILTER_CAT:
        return {{CTRL_CHECKBOX, "Number lines"}, {CTRL_CHECKBOX, "Squeeze blank lines"},
                {CTRL_CHECKBOX, "Show non-printing"}};
    case FILTER_COL:
        return {{CTRL_CHECKBOX, "No backspaces"}, {CTRL_CHECKBOX, "Spaces instead of tabs"}};
    case FILTER_EXPAND:
        return {{CTRL_EDIT, "Tab stops:"}, {CTRL_CHECKBOX, "Initial tabs only"}};
    case FILTER_FMT:
        return {{CTRL_EDIT, "Width:", 5}, {CTRL_CHECKBOX, "Split long lines only"}};
    case FILTER_FOLD:
        return {{CTRL_EDIT, "Width:", 5}, {CTRL_CHECKBOX, "Break at blanks"}};
    case FILTER_GREX:
        return {{CTRL_EDIT, "Expression:"}, {CTRL_RADIO, "Keep matching lines"}, {CTRL_RADIO, "Drop matching lines"},
                {CTRL_RADIO, "Only the matched text"}, {CTRL_CHECKBOX, "Ignore case"}};
    case FILTER_SORT:
        return {{CTRL_EDIT, "Keys:"}, {CTRL_EDIT, "Field separator:", 1}, {CTRL_CHECKBOX, "Numeric"},
                {CTRL_CHECKBOX, "Reverse"}, {CTRL_CHECKBOX, "Unique"}, {CTRL_CHECKBOX, "Ignore case"}};
    case FILTER_TR:
        return {{CTRL_EDIT, "From set:"}, {CTRL_EDIT, "To set:"}, {CTRL_CHECKBOX, "Delete"},
                {CTRL_CHECKBOX, "Squeeze repeats"}};
    case FILTER_NL:
        return {{CTRL_RADIO, "Number non-empty lines"}, {CTRL_RADIO, "Number all lines"}, {CTRL_RADIO, "Number no lines"},
                {CTRL_EDIT, "Width:", 3}};
    default:
        return {};
    }
}

// Stacks the options below the fixed fields, 15 units for an edit and 11 for a button, and sizes
// frame and dialog from where y ends. For cat, three check boxes take y from 76 to 109, so the
// group box is 47 high, ending at 111, and the dialog is 119 high.
CDialogTemplate FilterTemplate(FilterKind kind)
{
    std::vector<COptionRow> rows = OptionRows(kind);
    std::vector<CControlTemplate> controls = {
        {CTRL_LABEL, IDC_STATIC, "Files:", 10, 8, 160, 8},
        {CTRL_EDIT, IDC_FILTER_FILES, "", 10, 18, 160, 12, STYLE_AUTOHSCROLL},
        {CTRL_LABEL, IDC_STATIC, "Directory:", 10, 36, 160, 8},
        {CTRL_EDIT, IDC_FILTER_DIRECTORY, "", 10, 46, 160, 12, STYLE_READONLY | STYLE_AUTOHSCROLL},
    };
    int y = 76;
    int nId = IDC_FILTER_OPTION;
    for (const COptionRow& row : rows) {
        if (row.nKind == CTRL_EDIT) {
            controls.push_back({CTRL_LABEL, IDC_STATIC, row.pszText, 16, y + 2, 60, 8});
            controls.push_back({CTRL_EDIT, nId++, "", 78, y, 86, 12, STYLE_AUTOHSCROLL | STYLE_FIXEDFONT, row.nLimit});
            y += 15;
        } else {
            controls.push_back({row.nKind, nId++, row.pszText, 16, y, 148, 10});
            y += 11;
        }
    }
    // The frame's height is known only after the loop, yet it belongs at index 4, between the four
    // fixed controls and the first option.
    controls.insert(controls.begin() + 4, {CTRL_GROUPBOX, IDC_STATIC, "Options", 10, 64, 160, y - 62});
    controls.push_back({CTRL_BUTTON, IDOK, "OK", 178, 8, 50, 14, STYLE_DEFAULT});
    controls.push_back({CTRL_BUTTON, IDCANCEL, "Cancel", 178, 26, 50, 14});
    controls.push_back({CTRL_BUTTON, IDC_FILTER_HELP, "Help...", 178, 44, 50, 14});
    return {.nId = FilterDialogId(kind), .pszCaption = FILTERS[kind].pszName, .x = 0, .y = 0, .cx = 236,
            .cy = y + 10, .controls = controls};
}

int DefaultWidth(FilterKind kind)
{
    return kind == FILTER_FMT ? 75 : 80;
}

} // namespace

const CResourceTable& FiltersResources()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The nine kinds give dialog ids 230 to 238.
    static const CResourceTable resources = [] {
        CResourceTable table;
        for (int i = 0; i < FILTER_COUNT; ++i)
            table.dialogs.push_back(FilterTemplate(static_cast<FilterKind>(i)));
        table.strings = {{AFX_IDS_APP_TITLE, "Filters"}};
        return table;
    }();
    return resources;
}

CFilterDlg::CFilterDlg(FilterKind kind) : CDialog(FilterDialogId(kind)), m_nKind(kind)
{
    // A width of 0 stands for the filter's default, but the dialog's range starts at 1, so the
    // real number is filled in before the field is shown.
    if (kind == FILTER_FMT || kind == FILTER_FOLD)
        m_options.nWidth = DefaultWidth(kind);
}

// Serves both directions, filling the controls and reading them. Widths and enum values pass
// through m_nWidth and m_nMode, loaded from the options before the exchange and stored back after
// it, so filling the dialog leaves the options unchanged and reading it updates them.
void CFilterDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FILTER_FILES, m_strFiles);
    DDX_Text(pDX, IDC_FILTER_DIRECTORY, m_strDirectory);
    const int id = IDC_FILTER_OPTION;
    FilterOptions& o = m_options;
    switch (m_nKind) {
    case FILTER_CAT:
        DDX_Check(pDX, id, o.bNumberLines);
        DDX_Check(pDX, id + 1, o.bSqueezeBlank);
        DDX_Check(pDX, id + 2, o.bShowNonPrinting);
        break;
    case FILTER_COL:
        DDX_Check(pDX, id, o.bNoBackspaces);
        DDX_Check(pDX, id + 1, o.bSpacesForTabs);
        break;
    case FILTER_EXPAND:
        DDX_Text(pDX, id, o.tabStops);
        DDX_Check(pDX, id + 1, o.bInitialTabsOnly);
        break;
    case FILTER_FMT:
    case FILTER_FOLD:
        m_nWidth = o.nWidth;
        DDX_Text(pDX, id, m_nWidth);
        DDV_MinMaxInt(pDX, m_nWidth, 1, 10000);
        o.nWidth = m_nWidth;
        DDX_Check(pDX, id + 1, m_nKind == FILTER_FMT ? o.bSplitOnly : o.bBreakAtBlanks);
        break;
    case FILTER_GREX:
        DDX_Text(pDX, id, o.expression);
        m_nMode = o.nGrexMode;
        // Takes the id of the first radio button; the chosen button's index from 0 is the enum
        // value, so the third gives 2, GREX_MATCHED_TEXT.
        DDX_Radio(pDX, id + 1, m_nMode);
        o.nGrexMode = static_cast<GrexMode>(m_nMode);
        DDX_Check(pDX, id + 4, o.bGrexIgnoreCase);
        break;
    case FILTER_SORT:
        DDX_Text(pDX, id, o.keys);
        DDX_Text(pDX, id + 1, o.separator);
        DDX_Check(pDX, id + 2, o.bNumeric);
        DDX_Check(pDX, id + 3, o.bReverse);
        DDX_Check(pDX, id + 4, o.bUnique);
        DDX_Check(pDX, id + 5, o.bFoldCase);
        break;
    case FILTER_TR:
        DDX_Text(pDX, id, o.set1);
        DDX_Text(pDX, id + 1, o.set2);
        DDX_Check(pDX, id + 2, o.bDelete);
        DDX_Check(pDX, id + 3, o.bSqueeze);
        break;
    case FILTER_NL:
        m_nMode = o.nNumbering;
        DDX_Radio(pDX, id, m_nMode);
        o.nNumbering = static_cast<NlNumbering>(m_nMode);
        m_nWidth = o.nNumberWidth;
        DDX_Text(pDX, id + 3, m_nWidth);
        DDV_MinMaxInt(pDX, m_nWidth, 1, 100);
        o.nNumberWidth = m_nWidth;
        break;
    default:
        break;
    }
}

// The first option is where the user types when it is a text (tr's sets, grex's expression).
bool CFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::vector<COptionRow> rows = OptionRows(m_nKind);
    if (rows.empty() || rows.front().nKind != CTRL_EDIT)
        return true;
    GotoDlgCtrl(IDC_FILTER_OPTION);
    // As in MFC, false says the focus has already been placed; true would leave it to the dialog's
    // default.
    return false;
}

void CFilterDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    FilterCommand command;
    std::string error;
    // A trial build without files, made only for its checks on the options; InitInstance builds
    // the command again with the real files. A refusal leaves the dialog open for correction.
    if (!BuildFilterCommand(m_nKind, m_options, {}, command, error)) {
        AfxMessageBox(error);
        GotoDlgCtrl(IDC_FILTER_OPTION);
        return;
    }
    EndDialog(IDOK);
}

bool CFilterDlg::OnNotify(int nId, NotifyCode nCode)
{
    static const CNotifyEntry<CFilterDlg> HANDLERS[] = {{IDC_FILTER_HELP, NOTIFY_CLICKED, &CFilterDlg::OnHelp}};
    return DispatchNotify<CFilterDlg>(this, HANDLERS, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

void CFilterDlg::OnHelp()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}

bool CFiltersApp::InitInstance()
{
    RegisterResources(FiltersResources());
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    companion::CCommandLine line = companion::ParseCommandLine(companion::ProgramArguments(), true);
    FilterKind kind = FilterOfSwitch(line.cSwitch);
    // Has to come before the dialog is made: FILTER_NONE is -1, which would give dialog id 229,
    // below the first template, and an index outside FILTERS.
    if (kind == FILTER_NONE) {
        AfxMessageBox("Start filters with -c, -o, -e, -m, -f, -g, -s, -t or -n and a file.");
        return true;
    }
    companion::EnterDirectoryOf(line.file);

    CFilterDlg dlg(kind);
    std::vector<std::string> files;
    if (!companion::AskForFiles(dlg, line.file, dlg.m_strFiles, dlg.m_strDirectory, files))
        return true;

    FilterCommand command;
    std::string error;
    if (!BuildFilterCommand(kind, dlg.m_options, files, command, error)) {
        ReportMessage(error);
        return true;
    }
    companion::CEngineOutput output;
    {
        // The inner block ends the wait cursor before the result is presented; output is declared
        // outside it because PresentResult still needs it.
        CWaitCursor wait;
        if (!companion::RunToTemporary(command.argv, engine::EngineInput{command.stdinFiles}, output))
            return true;
    }
    // grex's engine answers 1 when no line was kept: an empty result, no failure
    bool bFailed = kind == FILTER_GREX ? output.result.nStatus > 1 : output.result.nStatus != 0;
    std::string name = FILTERS[kind].pszName;
    // The engine's name and the filter's name are passed separately, as they differ for grex.
    // files.front() needs at least one entry, so this relies on AskForFiles returning true only
    // with a file in the list.
    companion::PresentResult(*this, output, bFailed, FILTERS[kind].pszEngine, "The result is empty.",
                             name + " " + companion::BareName(files.front()), "filter.txt");
    return true;
}
