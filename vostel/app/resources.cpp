// vostel's own resources as tables.
#include "vostel/app/resources.h"

namespace {

CDialogTemplate AboutBox()
{
    return {IDD_ABOUTBOX, "About VOSTEL", 0, 0, 140, 56, "MS Sans Serif", 8, DLG_NONE,
            {
                {CTRL_ICON, IDC_STATIC, "", 10, 10, 20, 20},
                {CTRL_LABEL, IDC_STATIC, "Vostel Version 1.5", 40, 14, 90, 8},
                {CTRL_BUTTON, IDOK, "OK", 50, 34, 40, 14, STYLE_DEFAULT},
            }};
}

// The buttons stand in alphabetical order, but their numbers do not run in sequence. Read as a
// radio group from IDC_SELECT_FIRST, csplit is 0, split 3 and wc 6, so moving a row changes the
// values after it.
CDialogTemplate SelectUtility()
{
    return {IDD_SELECT_UTILITY, "Vostel", 0, 0, 147, 106, "MS Sans Serif", 8, DLG_NONE,
            {
                {CTRL_GROUPBOX, IDC_STATIC, "Utility", 7, 4, 80, 96},
                {CTRL_RADIO, IDC_SELECT_FIRST, "csplit(1)", 15, 16, 60, 10},
                {CTRL_RADIO, 101, "du(1)", 15, 27, 60, 10},
                {CTRL_RADIO, 102, "file(1)", 15, 38, 60, 10},
                {CTRL_RADIO, 106, "split(1)", 15, 49, 60, 10},
                {CTRL_RADIO, 103, "strings(1)", 15, 60, 60, 10},
                {CTRL_RADIO, 105, "tail(1)", 15, 71, 60, 10},
                {CTRL_RADIO, 104, "wc(1)", 15, 82, 60, 10},
                {CTRL_BUTTON, IDOK, "OK", 95, 8, 45, 14, STYLE_DEFAULT},
                {CTRL_BUTTON, IDCANCEL, "Cancel", 95, 26, 45, 14},
                {CTRL_BUTTON, IDC_SELECT_HELP, "Help...", 95, 44, 45, 14},
            }};
}

// The text after \t only displays a shortcut; the key itself works through Accelerators, so both
// need changing together. The letter after & must stay unique within its menu, which is why Print
// Setup uses r and Print Preview v. The empty entries divide the File menu into groups.
CMenuTemplate MainMenu()
{
    return {IDR_MAINFRAME,
            {
                {"&File",
                 {
                     {"&New\tCtrl+N", ID_FILE_NEW},
                     {"Save &As...", ID_FILE_SAVE_OUTPUT},
                     {},
                     {"&Switch to...", ID_FILE_SWITCH},
                     {},
                     {"Vie&w", ID_FILE_VIEW},
                     {"&Print...\tCtrl+P", ID_FILE_PRINT},
                     {"Print Pre&view", ID_FILE_PRINT_PREVIEW},
                     {"P&rint Setup...", ID_FILE_PRINT_SETUP},
                     {},
                     {"E&xit", ID_APP_EXIT},
                 }},
                {"&Edit", {{"&Copy\tCtrl+C", ID_EDIT_COPY}}},
                {"&Help", {{"&About...", ID_APP_ABOUT}, {"&Contents...", ID_HELP_CONTENTS}}},
            }};
}

// Ctrl+Insert is a second key for Copy. F6 and Shift+F6 differ in the modifier alone, and they
// have no menu entry to show them.
CAcceleratorTable Accelerators()
{
    return {IDR_MAINFRAME,
            {
                {'C', ACCEL_CTRL, ID_EDIT_COPY},
                {'N', ACCEL_CTRL, ID_FILE_NEW},
                {'P', ACCEL_CTRL, ID_FILE_PRINT},
                {VKEY_F6, ACCEL_NONE, ID_NEXT_PANE},
                {VKEY_F6, ACCEL_SHIFT, ID_PREV_PANE},
                {VKEY_INSERT, ACCEL_CTRL, ID_EDIT_COPY},
            }};
}

} // namespace

const CResourceTable& VostelResources()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and other files' static objects may ask for it early. Designated initializers must
    // follow the order in which the members are declared.
    static const CResourceTable table = {
        .dialogs = {AboutBox(), SelectUtility()},
        .menus = {MainMenu()},
        .accelerators = {Accelerators()},
        .toolbars = {},
        .strings =
            {
                {IDR_MAINFRAME, "UNIX Utilities\nVostel\nVOSTEL Document"},
                {AFX_IDS_APP_TITLE, "UNIX Utilities"},
                {ID_HELP_CONTENTS, "Display help file contents"},
                {ID_FILE_SAVE_OUTPUT, "Save contents of output window"},
                {ID_FILE_SWITCH, "Select another utility"},
                {ID_FILE_VIEW, "View selected file"},
            },
    };
    return table;
}
