// vostel's resource numbers and the tables of its own resources (menu, accelerators, strings,
// the About box and the selection dialog). Utility dialogs register their templates themselves.
#pragma once

#include "framework/resources.h"

inline constexpr int IDR_MAINFRAME = 2;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_SELECT_UTILITY = 101;

inline constexpr int ID_HELP_CONTENTS = 32768;
inline constexpr int ID_FILE_SAVE_OUTPUT = 32769;
inline constexpr int ID_FILE_SWITCH = 32770;
inline constexpr int ID_FILE_VIEW = 32771;

inline constexpr int IDC_SELECT_FIRST = 1008; // "csplit(1)", the group's first button
inline constexpr int IDC_SELECT_HELP = 3;

const CResourceTable& VostelResources();
