// Binds the core to the host window record. The host's records are read with their sizes as
// bounds, so a name without its terminator is cut at the record's end rather than read past it.
#include "tessel/entry/extension_entry.h"

#include <cstring>
#include <string>

#include "common/suite_config.h"
#include "platform/dos_files.h"
#include "platform/program_start.h"
#include "tessel/core/menu_command.h"

namespace {

// N comes from the array's type, so the bound is the field's own size and a plain pointer does not
// compile. A full array without a zero gives all N characters.
template <std::size_t N>
std::string BoundedText(const char (&text)[N])
{
    return std::string(text, strnlen(text, N));
}

bool IsUsableWindow(FMHWND hwnd)
{
    // The order matters: dwSize is compared before the function pointers are read, so a record
    // shorter than this layout is refused without touching fields it may not have.
    return hwnd != nullptr && hwnd->dwSize >= sizeof(FMS_HOSTWND) && hwnd->pfnSendMessage != nullptr &&
           hwnd->pfnMessageBox != nullptr && hwnd->pfnCreatePopupMenu != nullptr && hwnd->pfnAppendMenu != nullptr;
}

class CHostMenuSink : public CMenuSink {
public:
    explicit CHostMenuSink(FMHWND hwnd) : m_hwnd(hwnd) {}
    std::uint32_t CreatePopup() override { return m_hwnd->pfnCreatePopupMenu(m_hwnd); }
    bool AppendCommand(std::uint32_t hMenu, int nNumber, const char* pszText) override
    {
        return m_hwnd->pfnAppendMenu(m_hwnd, hMenu, FM_MF_STRING, static_cast<std::uintptr_t>(nNumber), pszText) != 0;
    }
    bool AppendSeparator(std::uint32_t hMenu) override
    {
        return m_hwnd->pfnAppendMenu(m_hwnd, hMenu, FM_MF_SEPARATOR, 0, nullptr) != 0;
    }
    bool AppendPopup(std::uint32_t hMenu, std::uint32_t hPopup, const char* pszText) override
    {
        return m_hwnd->pfnAppendMenu(m_hwnd, hMenu, FM_MF_POPUP, hPopup, pszText) != 0;
    }

private:
    FMHWND m_hwnd;
};

class CFileManagerHost : public CExtensionHost {
public:
    explicit CFileManagerHost(FMHWND hwnd) : m_hwnd(hwnd) {}
    std::string ReadLoadPath() override { return config::ExtensionLoadPath(); }
    std::string ReadEditor() override { return config::ExtensionEditor(); }
    std::string ReadShell() override { return config::ExtensionShell(); }
    std::uint32_t SelectionCount() override
    {
        return static_cast<std::uint32_t>(m_hwnd->pfnSendMessage(m_hwnd, FM_GETSELCOUNT, 0, 0));
    }
    std::string CurrentDirectory() override
    {
        // Cleared first, so szPath reads as an empty string if the host does not fill it.
        FMS_GETDRIVEINFO info{};
        m_hwnd->pfnSendMessage(m_hwnd, FM_GETDRIVEINFO, 0, reinterpret_cast<std::intptr_t>(&info));
        return BoundedText(info.szPath);
    }
    bool SelectedFile(std::string& name) override
    {
        FMS_GETFILESEL selection{};
        // Zero means success here, the reverse of the append calls. Index 0 is enough because
        // PrepareSelection asks for a name only when exactly one item is selected.
        if (m_hwnd->pfnSendMessage(m_hwnd, FM_GETFILESEL, 0, reinterpret_cast<std::intptr_t>(&selection)) != 0)
            return false;
        name = BoundedText(selection.szName);
        return true;
    }
    void ChangeDirectory(const std::string& dir) override { platform::ChangeDir(dir); }
    int StartProgram(const std::string& commandLine) override { return platform::StartProgram(commandLine); }
    void ShowMessage(const CExtensionMessageText& message) override
    {
        // The MessageIcon values equal the FM_MB_ICON styles, 0x30 and 0x40, so they can be
        // combined into the flags unchanged.
        m_hwnd->pfnMessageBox(m_hwnd, message.m_pszText, message.m_pszCaption, FM_MB_OK | message.m_nIcon);
    }

private:
    FMHWND m_hwnd;
};

std::intptr_t LoadExtension(FMHWND hwnd, FMS_LOAD* pLoad)
{
    if (pLoad == nullptr)
        return 0;
    CHostMenuSink sink(hwnd);
    // The menu is built before the record is written, so a refused load leaves *pLoad as the host
    // set it up.
    std::uint32_t hMenu = BuildExtensionMenu(sink);
    if (hMenu == 0)
        return 0;
    pLoad->dwSize = sizeof(FMS_LOAD);
    // Clearing the field and then copying at most 39 of its 40 bytes keeps a terminator at the
    // end, whatever the length of the name.
    std::memset(pLoad->szMenuName, 0, sizeof pLoad->szMenuName);
    std::strncpy(pLoad->szMenuName, EXTENSION_MENU_NAME, sizeof pLoad->szMenuName - 1);
    pLoad->hMenu = hMenu;
    return static_cast<std::intptr_t>(hMenu);
}

} // namespace

std::intptr_t RunExtensionEvent(FMHWND hwnd, std::uint16_t wEvent, std::intptr_t lParam)
{
    if (!IsUsableWindow(hwnd))
        return 0;
    if (wEvent == FMEVENT_LOAD)
        return LoadExtension(hwnd, reinterpret_cast<FMS_LOAD*>(lParam));
    CFileManagerHost host(hwnd);
    // Every event other than load is tried as a command number. FMEVENT_UNLOAD (101) and
    // FMEVENT_INITMENU (102) have no row in the table, so RunMenuCommand returns before it asks
    // the host for anything.
    RunMenuCommand(wEvent, host);
    return 0;
}
