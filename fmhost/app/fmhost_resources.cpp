// fmhost's resources as tables.
#include "fmhost/app/fmhost_resources.h"

namespace {

// Constant tables lay out the listing form and the Select Files dialog, bind keys to commands and
// hold the two menu popups; three accessors hand them out by reference. Command numbers tie the
// parts together: a menu item and its key carry the same one, so both lead to the same command.
// The key shown after the tab in a menu text is written separately from the accelerator table, so
// a changed key has to be changed in both. The listing's header titles stand in the order in which
// DetailsLine writes its fields.
const CResourceTable RESOURCES = {
    .dialogs =
        {
            {.nId = IDD_LISTING, .pszCaption = "", .x = 0, .y = 0, .cx = 300, .cy = 200, .nStyle = DLG_CHILD,
             .controls = {{CTRL_LISTBOX, IDC_LISTING, "Name\tSize\tDate\tAttributes", 0, 16, 300, 184,
                           STYLE_MULTISELECT | STYLE_FIXEDFONT | STYLE_HEADER},
                          {CTRL_EDIT, IDC_PATH, "", 2, 2, 220, 12, STYLE_AUTOHSCROLL},
                          {CTRL_BUTTON, IDC_GO, "&Go", 226, 1, 34, 14},
                          {CTRL_BUTTON, IDC_UP, "&Up", 262, 1, 34, 14}}},
            {.nId = IDD_SELECTFILES, .pszCaption = "Select Files", .x = 0, .y = 0, .cx = 200, .cy = 150,
             .controls =
                 {
                     {CTRL_LABEL, IDC_STATIC, "&Files:", 6, 6, 120, 8},
                     {CTRL_LISTBOX, IDC_SELECTLIST, "", 6, 16, 130, 126, STYLE_MULTISELECT},
                     {CTRL_BUTTON, IDOK, "OK", 144, 16, 50, 14, STYLE_DEFAULT},
                     {CTRL_BUTTON, IDCANCEL, "Cancel", 144, 34, 50, 14},
                 }},
        },
    .accelerators = {{IDR_MAINFRAME,
                      {{'O', ACCEL_CTRL, ID_FILE_OPEN},
                       {VKEY_F1 + 4, ACCEL_NONE, ID_VIEW_REFRESH},
                       {VKEY_RETURN, ACCEL_NONE, ID_FILE_OPENITEM},
                       {VKEY_UP, ACCEL_ALT, ID_FILE_UP},
                       {'H', ACCEL_CTRL, ID_VIEW_HIDDEN}}}},
    .strings = {{IDR_MAINFRAME, "File Manager\nDirectory\n"}, {AFX_IDS_APP_TITLE, "File Manager"}},
};

// The letters after & (I, U, O, S, R and X) differ from one another, and a new item needs one not
// yet taken. F5 is VKEY_F1 + 4 in the accelerator table.
const CMenuPopupTemplate FILE_POPUP = {"&File",
                                       {{"Open &Item\tEnter", ID_FILE_OPENITEM},
                                        {"&Up One Level\tAlt+Up", ID_FILE_UP},
                                        {"&Open...\tCtrl+O", ID_FILE_OPEN},
                                        {"&Select Files...", ID_FILE_SELECTFILES},
                                        {"&Refresh\tF5", ID_VIEW_REFRESH},
                                        {},
                                        {"E&xit", ID_APP_EXIT}}};

// The four sort commands follow DetailsSort's order. Sorting by type has no header column to
// click, as ColumnOfSort answers -1 for it.
const CMenuPopupTemplate VIEW_POPUP = {"&View",
                                       {{"Sort by &Name", ID_VIEW_BYNAME},
                                        {"Sort by &Type", ID_VIEW_BYTYPE},
                                        {"Sort by Si&ze", ID_VIEW_BYSIZE},
                                        {"Sort by &Date", ID_VIEW_BYDATE},
                                        {},
                                        {"Show &Hidden Files\tCtrl+H", ID_VIEW_HIDDEN}}};

} // namespace

const CResourceTable& FmHostResources()
{
    return RESOURCES;
}

const CMenuPopupTemplate& FmHostFilePopup()
{
    return FILE_POPUP;
}

const CMenuPopupTemplate& FmHostViewPopup()
{
    return VIEW_POPUP;
}
