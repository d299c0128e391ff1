// The extension's entry on the file manager's side: the events of the extension interface turned
// into the core's menu building and command run, with the host window's calls for menus, requests
// and message boxes, the configuration for the settings, and program start for the launches.
#pragma once

#include <cstdint>

#include "tessel/fm_extension.h"

// What FMExtensionProc answers: on FMEVENT_LOAD the main popup (0 refuses loading); 0 otherwise.
std::intptr_t RunExtensionEvent(FMHWND hwnd, std::uint16_t wEvent, std::intptr_t lParam);
