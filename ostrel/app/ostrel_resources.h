// ostrel's resource numbers and its resource tables.
#pragma once

#include "framework/framework.h"

// Gives the numbers that tie dialogs, controls and menu commands to the code. Dialog numbers go to
// the dialog constructors, control numbers to the data exchange, and command numbers to the
// OnCmdMsg tables of the document and the view. Control numbers repeat between dialogs, so a new
// one must be checked against the others in its own dialog.
inline constexpr int IDR_MAINFRAME = 2;

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_OSTREL_FORM = 101;
inline constexpr int IDD_READ_ARCHIVE = 102;
inline constexpr int IDD_MAKE_DIR = 103;
inline constexpr int IDD_BROWSE_DIR = 104;
inline constexpr int IDD_RENAME = 105;
inline constexpr int IDD_READ_PROGRESS = 106;
inline constexpr int IDD_WRITE_ARCHIVE = 107;
inline constexpr int IDD_WRITE_PROGRESS = 108;
inline constexpr int IDD_ARCHIVE_INFO = 110;

inline constexpr int IDC_MEMBER_LIST = 1000;
inline constexpr int IDC_TARGET = 1001;
// Shares 1001 with IDC_TARGET, which works because the two fields belong to different dialogs,
// Write and Read.
inline constexpr int IDC_SOURCE = 1001;
inline constexpr int IDC_ALL_FILES = 1002;
inline constexpr int IDC_SELECTED_FILES = 1003;
inline constexpr int IDC_RENAME_FILES = 1004;
inline constexpr int IDC_NO_OVERWRITE = 1005;
inline constexpr int IDC_IGNORE_OLDER = 1006;
inline constexpr int IDC_BROWSE = 1007;
inline constexpr int IDC_CREATE_DIR = 1008;
inline constexpr int IDC_DIR_NAME = 1010;
inline constexpr int IDC_CURRENT_DIR = 1011;
inline constexpr int IDC_DIR_LIST = 1012;
inline constexpr int IDC_RENAME_FROM = 1013;
inline constexpr int IDC_RENAME_TO = 1014;
inline constexpr int IDC_PROGRESS = 1015;
inline constexpr int IDC_RESTORE_TIMES = 1016;
inline constexpr int IDC_FILES = 1017;
inline constexpr int IDC_DESCEND = 1018;
inline constexpr int IDC_FORMAT_CPIO = 1019;
// The same number as IDC_SELECTED_FILES in the Read dialog; the two must not meet in one dialog.
inline constexpr int IDC_FORMAT_USTAR = 1003;
inline constexpr int IDC_FORMAT_TAR = 1020;
inline constexpr int IDC_ACTION_CREATE = 1021;
inline constexpr int IDC_ACTION_APPEND = 1022;
inline constexpr int IDC_INFO_NAME = 1028;
// From here to IDC_INFO_UPDATED the numbers 1019 to 1022 are also those of Write dialog controls.
inline constexpr int IDC_INFO_FORMAT = 1019;
inline constexpr int IDC_INFO_MEMBERS = 1020;
inline constexpr int IDC_INFO_SIZE = 1021;
inline constexpr int IDC_INFO_UPDATED = 1022;

// Command numbers are looked up across the view and the document, so unlike control numbers they
// must differ from each other.
inline constexpr int ID_HELP_CONTENTS = 32775;
inline constexpr int ID_ACTIONS_READ = 32776;
inline constexpr int ID_ACTIONS_WRITE = 32777;
inline constexpr int ID_ACTIONS_SELECTALL = 32779;
inline constexpr int ID_ACTIONS_DESELECTALL = 32780;
inline constexpr int ID_FILE_CLOSEARCHIVE = 32781;
inline constexpr int ID_FILE_DETAILS = 32782;
inline constexpr int ID_ACTIONS_COPYALL = 32783;
inline constexpr int ID_VIEW_VERBOSE = 32784;

const CResourceTable& OstrelResources();
