// fmhost's resource numbers and tables: the listing form, the Select Files dialog, the strings and
// the host's own File popup (the extensions' popups follow it on the bar).
#pragma once

#include "framework/framework.h"

inline constexpr int IDR_MAINFRAME = 2;
inline constexpr int IDD_LISTING = 100;
inline constexpr int IDC_LISTING = 101;
inline constexpr int IDD_SELECTFILES = 110;
inline constexpr int IDC_SELECTLIST = 111;
inline constexpr int ID_FILE_SELECTFILES = 32771;
inline constexpr int ID_VIEW_REFRESH = 32772;

const CResourceTable& FmHostResources();
// The File popup of the menu bar.
const CMenuPopupTemplate& FmHostFilePopup();
