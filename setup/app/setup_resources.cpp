// setup's resource tables, in the control order of the dialog template.
#include "setup/app/setup_resources.h"

// Holds the installer's dialog, menu and strings as one constant table keyed by ids. The table is
// a function-local static, so it is built on the first call, and later calls return a reference to
// the same object, valid until the program ends. The dialog's controls pair up with the exchanges
// in CSetupDlg through their ids, so an input field added here needs its line there too.
const CResourceTable& SetupResources()
{
    // Each control row gives kind, id, text, x, y, width and height, then an optional style and
    // text limit. The rows at y 20, 50, 80 and 110 hold an edit field at x 20 and its button at x
    // 160, 10 units past the field's end at 20 + 130 = 150.
    static const CResourceTable resources = {
        .dialogs = {{.nId = IDD_SETUP, .pszCaption = "Corvane Setup", .x = 0, .y = 0, .cx = 231, .cy = 215,
                     .pszFont = "MS Sans Serif", .nPointSize = 8, .nStyle = DLG_NONE,
                     .controls = {
                         {CTRL_LABEL, IDC_STATIC, "Directory:", 20, 10, 90, 10},
                         {CTRL_EDIT, IDC_DIRECTORY, "", 20, 20, 130, 13, STYLE_AUTOHSCROLL},
                         {CTRL_BUTTON, IDC_HELP, "Help...", 160, 20, 50, 14},
                         {CTRL_LABEL, IDC_STATIC, "Editor:", 20, 40, 65, 8},
                         {CTRL_EDIT, IDC_EDITOR, "", 20, 50, 130, 13, STYLE_AUTOHSCROLL},
                         {CTRL_BUTTON, IDC_BROWSE_EDITOR, "Browse...", 160, 50, 50, 14},
                         {CTRL_LABEL, IDC_STATIC, "Shell:", 20, 70, 30, 7},
                         {CTRL_EDIT, IDC_SHELL, "", 20, 80, 130, 12, STYLE_AUTOHSCROLL, MAX_SHELL},
                         {CTRL_BUTTON, IDC_BROWSE_SHELL, "Browse...", 160, 80, 50, 14},
                         {CTRL_LABEL, IDC_STATIC, "Gzip:", 20, 100, 30, 8},
                         {CTRL_EDIT, IDC_GZIP, "", 20, 110, 130, 13, STYLE_AUTOHSCROLL},
                         {CTRL_BUTTON, IDC_BROWSE_GZIP, "Browse...", 160, 110, 50, 14},
                         {CTRL_GROUPBOX, IDC_STATIC, "Options", 20, 130, 130, 45},
                         {CTRL_CHECKBOX, IDC_ADD_TO_FM, "Add to FM Menu Bar", 25, 140, 110, 10},
                         {CTRL_CHECKBOX, IDC_TEXT_VIEWER, "Set MORE as default file viewer", 25, 150, 115, 10},
                         {CTRL_CHECKBOX, IDC_TEXT_PRINTER, "Set PR as default print program", 25, 160, 115, 10},
                         {CTRL_BUTTON, IDOK, "OK", 160, 135, 50, 14, STYLE_DEFAULT},
                         {CTRL_BUTTON, IDCANCEL, "Cancel", 160, 155, 50, 14},
                         {CTRL_BUTTON, IDC_UNINSTALL, "Uninstall", 160, 185, 50, 14},
                     }}},
        .menus = {{IDR_MAINFRAME, {{"&File", {{"E&xit", ID_APP_EXIT}}}}}},
        .strings = {{IDR_MAINFRAME, "Setup\nSetup\n"}, {AFX_IDS_APP_TITLE, "Corvane SETUP"}},
    };
    return resources;
}
