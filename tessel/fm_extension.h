// The file-manager extension interface shared by fmhost and its extensions: the entry point, its
// events, the host's requests with their records, and the window-system calls an extension makes
// through the host window it is given (menus, message boxes, requests). A plain C layout, so an
// extension built apart from the host still fits. Paths are UTF-8 (OEM-to-ANSI is the identity).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Events handed to FMExtensionProc; menu commands arrive as 1 to 99 (already reduced by wMenuDelta).
inline constexpr std::uint16_t FMEVENT_LOAD = 100;
inline constexpr std::uint16_t FMEVENT_UNLOAD = 101;
inline constexpr std::uint16_t FMEVENT_INITMENU = 102;
inline constexpr std::uint16_t FM_MAX_COMMAND = 99;

// Requests an extension sends to the host window.
inline constexpr std::uint32_t FM_GETDRIVEINFO = 0x601; // lParam: FMS_GETDRIVEINFO*
inline constexpr std::uint32_t FM_GETSELCOUNT = 0x602;  // answer: number of selected items
inline constexpr std::uint32_t FM_GETFILESEL = 0x604;   // wParam: index, lParam: FMS_GETFILESEL*; 0: filled

// Room for a path in the records: the host's path limit, not the old 260.
inline constexpr std::size_t FM_PATH_CAPACITY = 4096;
inline constexpr std::size_t FM_MENUNAME_CAPACITY = 40;

typedef std::uint32_t FMHMENU; // a popup the host made for the extension; 0 is none

struct FMS_LOAD {
    std::uint32_t dwSize;                    // the extension stores sizeof(FMS_LOAD)
    char szMenuName[FM_MENUNAME_CAPACITY];   // the popup's text on the host's menu bar
    FMHMENU hMenu;                           // the extension's popup
    std::uint16_t wMenuDelta;                // what the host adds to the extension's command numbers
};

struct FMS_GETDRIVEINFO {
    std::uint64_t dwTotalSpace;              // bytes of the file system that holds szPath
    std::uint64_t dwFreeSpace;
    char szPath[FM_PATH_CAPACITY];           // the host's current directory
    char szVolume[14];
    char szShare[128];
};

struct FMS_GETFILESEL {
    std::uint16_t wTime;                     // DOS packed time and date of the last change
    std::uint16_t wDate;
    std::uint64_t dwSize;
    std::uint8_t bAttr;                      // DOS attribute bits
    char szName[FM_PATH_CAPACITY];           // the item's full path
};

// AppendMenu flags and message-box styles, with the window system's values.
inline constexpr std::uint32_t FM_MF_STRING = 0x0000;
inline constexpr std::uint32_t FM_MF_POPUP = 0x0010;
inline constexpr std::uint32_t FM_MF_SEPARATOR = 0x0800;
inline constexpr std::uint32_t FM_MB_OK = 0x0000;
inline constexpr std::uint32_t FM_MB_ICONEXCLAMATION = 0x0030;
inline constexpr std::uint32_t FM_MB_ICONINFORMATION = 0x0040;

struct FMS_HOSTWND;
typedef FMS_HOSTWND* FMHWND;

// The host's window as an extension holds it: the calls it would make to the window system.
// A caption of null shows the window system's own caption for a box without one.
struct FMS_HOSTWND {
    std::uint32_t dwSize;
    void* pHost; // the host's own
    std::intptr_t (*pfnSendMessage)(FMHWND hwnd, std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam);
    int (*pfnMessageBox)(FMHWND hwnd, const char* pszText, const char* pszCaption, std::uint32_t uType);
    FMHMENU (*pfnCreatePopupMenu)(FMHWND hwnd);
    // uIdOrPopup: the command number, or with FM_MF_POPUP the popup to hang there. False on failure.
    int (*pfnAppendMenu)(FMHWND hwnd, FMHMENU hMenu, std::uint32_t uFlags, std::uintptr_t uIdOrPopup,
                         const char* pszText);
};

// FMEVENT_LOAD: lParam is the FMS_LOAD record; a non-zero answer accepts loading. A command:
// the extension runs it and answers 0. Exported by every extension under this name.
typedef std::intptr_t (*FMEXTENSIONPROC)(FMHWND hwnd, std::uint16_t wEvent, std::intptr_t lParam);
inline constexpr const char* FM_ENTRY_NAME = "FMExtensionProc";

} // extern "C"
