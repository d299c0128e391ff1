// fmhost's resource numbers and tables: the listing form, the Select Files dialog, the strings and
// the host's own File popup (the extensions' popups follow it on the bar).
#pragma once

#include "framework/framework.h"

inline constexpr int IDR_MAINFRAME = 2;
inline constexpr int IDD_LISTING = 100;
inline constexpr int IDC_LISTING = 101;
inline constexpr int IDC_PATH = 102;
inline constexpr int IDC_GO = 103;
inline constexpr int IDC_UP = 104;
inline constexpr int IDD_SELECTFILES = 110;
inline constexpr int IDC_SELECTLIST = 111;
inline constexpr int ID_FILE_SELECTFILES = 32771;
inline constexpr int ID_VIEW_REFRESH = 32772;
inline constexpr int ID_FILE_OPENITEM = 32773;
inline constexpr int ID_FILE_UP = 32774;
inline constexpr int ID_VIEW_BYNAME = 32780; // the four sorts in DetailsSort order
inline constexpr int ID_VIEW_BYTYPE = 32781;
inline constexpr int ID_VIEW_BYSIZE = 32782;
inline constexpr int ID_VIEW_BYDATE = 32783;
inline constexpr int ID_VIEW_HIDDEN = 32784;

const CResourceTable& FmHostResources();
// The File and View popups of the menu bar.
const CMenuPopupTemplate& FmHostFilePopup();
const CMenuPopupTemplate& FmHostViewPopup();
