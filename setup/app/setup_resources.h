// setup's resources: the setup dialog 101, the never-shown skeleton's menu and strings.
#pragma once

#include "framework/resources.h"

// Numbers that tie the dialog template to the code that handles its controls.
inline constexpr int IDD_SETUP = 101;
inline constexpr int IDR_MAINFRAME = 2;

inline constexpr int IDC_DIRECTORY = 101;
inline constexpr int IDC_EDITOR = 102;
inline constexpr int IDC_ADD_TO_FM = 103;
inline constexpr int IDC_TEXT_VIEWER = 105;
inline constexpr int IDC_SHELL = 106;
inline constexpr int IDC_TEXT_PRINTER = 107;
inline constexpr int IDC_UNINSTALL = 110;
inline constexpr int IDC_GZIP = 111;
// Ids 1 and 2 are taken in the same dialog by IDOK and IDCANCEL in Windows numbering.
inline constexpr int IDC_HELP = 3;
inline constexpr int IDC_BROWSE_EDITOR = 5;
inline constexpr int IDC_BROWSE_SHELL = 6;
inline constexpr int IDC_BROWSE_GZIP = 7;

// Serves both as the edit control's typing limit and in the check on exchange.
inline constexpr int MAX_SHELL = 260;

const CResourceTable& SetupResources();
