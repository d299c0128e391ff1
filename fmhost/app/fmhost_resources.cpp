// fmhost's resources as tables.
#include "fmhost/app/fmhost_resources.h"

namespace {

const CResourceTable RESOURCES = {
    .dialogs =
        {
            {.nId = IDD_LISTING, .pszCaption = "", .x = 0, .y = 0, .cx = 300, .cy = 200, .nStyle = DLG_CHILD,
             .controls = {{CTRL_LISTBOX, IDC_LISTING, "", 0, 0, 300, 200, STYLE_MULTISELECT}}},
            {.nId = IDD_SELECTFILES, .pszCaption = "Select Files", .x = 0, .y = 0, .cx = 200, .cy = 150,
             .controls =
                 {
                     {CTRL_LABEL, IDC_STATIC, "&Files:", 6, 6, 120, 8},
                     {CTRL_LISTBOX, IDC_SELECTLIST, "", 6, 16, 130, 126, STYLE_MULTISELECT},
                     {CTRL_BUTTON, IDOK, "OK", 144, 16, 50, 14, STYLE_DEFAULT},
                     {CTRL_BUTTON, IDCANCEL, "Cancel", 144, 34, 50, 14},
                 }},
        },
    .accelerators = {{IDR_MAINFRAME, {{'O', ACCEL_CTRL, ID_FILE_OPEN}, {VKEY_F1 + 4, ACCEL_NONE, ID_VIEW_REFRESH}}}},
    .strings = {{IDR_MAINFRAME, "File Manager\nDirectory\n"}, {AFX_IDS_APP_TITLE, "File Manager"}},
};

const CMenuPopupTemplate FILE_POPUP = {"&File",
                                       {{"&Open...\tCtrl+O", ID_FILE_OPEN},
                                        {"&Select Files...", ID_FILE_SELECTFILES},
                                        {"&Refresh\tF5", ID_VIEW_REFRESH},
                                        {},
                                        {"E&xit", ID_APP_EXIT}}};

} // namespace

const CResourceTable& FmHostResources()
{
    return RESOURCES;
}

const CMenuPopupTemplate& FmHostFilePopup()
{
    return FILE_POPUP;
}
