// The exported entry of the extension library ("UNIX Tools").
#include "tessel/entry/extension_entry.h"

extern "C" __attribute__((visibility("default"))) std::intptr_t FMExtensionProc(FMHWND hwnd, std::uint16_t wEvent,
                                                                                std::intptr_t lParam)
{
    return RunExtensionEvent(hwnd, wEvent, lParam);
}
