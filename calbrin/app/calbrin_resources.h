// calbrin's resources: the conversion dialog 110, the never-shown skeleton's menu and strings.
#pragma once

#include "framework/resources.h"

inline constexpr int IDD_CONVERT = 110;
inline constexpr int IDR_MAINFRAME = 2;

inline constexpr int IDC_FROM = 121;
inline constexpr int IDC_TO = 122;
inline constexpr int IDC_CURRENT_DIR = 123;
inline constexpr int IDC_UNIX_NAME = 124;
inline constexpr int IDC_FIRST_PROGRAM = 1000;
inline constexpr int IDC_DIR_LIST = 1006;
inline constexpr int IDC_HELP = 3;

inline constexpr int MAX_UNIX_NAME = 100;

const CResourceTable& CalbrinResources();
