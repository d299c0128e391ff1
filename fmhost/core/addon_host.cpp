// Loading by dlopen, the host window's calls, and the answers to FM_GETSELCOUNT, FM_GETDRIVEINFO
// and FM_GETFILESEL. An extension's menu name, popups and commands are copied into the host, so
// nothing the host shows points into a library.
#include "fmhost/core/addon_host.h"

#include <cstring>
#include <dlfcn.h>

#include "common/suite_config.h"
#include "fmhost/core/file_records.h"
#include "platform/profile.h"
#include "platform/program_start.h"

namespace {

// Extensions are loaded as shared libraries, told of events through one entry procedure, and
// served through a window record of function pointers. A call from a library arrives at one of the
// free functions below, which finds the CAddOnHost through pHost and passes the call to its menus,
// its message box or AnswerMessage. LoadAddOn gives each accepted library its own command range,
// which MenuBar uses to lay out the popups and RunCommand to find the owner. The constructor fills
// m_window first, because an extension can already call back while it is being loaded.
CAddOnHost& HostOf(FMHWND hwnd)
{
    return *static_cast<CAddOnHost*>(hwnd->pHost);
}

} // namespace

// Owns one dlopen handle, so copying is ruled out: two copies would close the same library twice.
// A load abandoned halfway also closes its library through this destructor.
struct CAddOnHost::CAddOn {
    CAddOn() = default;
    ~CAddOn()
    {
        if (m_pLibrary != nullptr)
            dlclose(m_pLibrary);
    }
    CAddOn(const CAddOn&) = delete;
    CAddOn& operator=(const CAddOn&) = delete;

    void* m_pLibrary = nullptr;
    FMEXTENSIONPROC m_pfnProc = nullptr;
    std::string m_strMenuName;
    FMHMENU m_hMenu = 0;
    int m_nDelta = 0;
};

namespace {

std::intptr_t SendMessageCall(FMHWND hwnd, std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    return HostOf(hwnd).AnswerMessage(uMsg, wParam, lParam);
}

// A null text becomes an empty string, since std::string cannot be built from null; a null caption
// is passed on as it is.
int MessageBoxCall(FMHWND hwnd, const char* pszText, const char* pszCaption, std::uint32_t uType)
{
    std::string text = pszText != nullptr ? pszText : "";
    return HostOf(hwnd).Messages().ShowMessage(pszCaption, text, uType);
}

FMHMENU CreatePopupMenuCall(FMHWND hwnd)
{
    return HostOf(hwnd).Menus().CreatePopup();
}

int AppendMenuCall(FMHWND hwnd, FMHMENU hMenu, std::uint32_t uFlags, std::uintptr_t uIdOrPopup, const char* pszText)
{
    return HostOf(hwnd).Menus().Append(hMenu, uFlags, uIdOrPopup, pszText) ? 1 : 0;
}

} // namespace

CAddOnHost::CAddOnHost(CSelectionSource& source, CHostMessages& messages) : m_source(source), m_messages(messages)
{
    m_window.dwSize = sizeof(FMS_HOSTWND);
    m_window.pHost = this;
    m_window.pfnSendMessage = SendMessageCall;
    m_window.pfnMessageBox = MessageBoxCall;
    m_window.pfnCreatePopupMenu = CreatePopupMenuCall;
    m_window.pfnAppendMenu = AppendMenuCall;
}

CAddOnHost::~CAddOnHost()
{
    // The extensions hear FMEVENT_UNLOAD while all their libraries are still open: m_addOns is
    // destroyed after this body, and only then does dlclose run. Being declared last, it also goes
    // before the menus and the window record.
    for (const std::unique_ptr<CAddOn>& pAddOn : m_addOns)
        pAddOn->m_pfnProc(&m_window, FMEVENT_UNLOAD, 0);
}

int CAddOnHost::LoadAddOns()
{
    int nLoaded = 0;
    // One read of the section: reading the file again for each key grew with the square of them.
    for (auto& [key, value] : platform::GetProfileSection(config::SECTION_ADDONS, config::PROFILE_FILE)) {
        // Leaves room for a terminating zero within FM_PATH_CAPACITY; a longer name is cut.
        if (value.size() > FM_PATH_CAPACITY - 1)
            value.resize(FM_PATH_CAPACITY - 1);
        if (!value.empty() && LoadAddOn(value))
            ++nLoaded;
    }
    return nLoaded;
}

bool CAddOnHost::LoadAddOn(const std::string& name)
{
    if (m_addOns.size() >= MAX_ADDONS)
        return false;
    std::string path = platform::FindProgramFile(name);
    if (path.empty())
        return false;
    auto pAddOn = std::make_unique<CAddOn>();
    pAddOn->m_pLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pAddOn->m_pLibrary == nullptr)
        return false;
    pAddOn->m_pfnProc = reinterpret_cast<FMEXTENSIONPROC>(dlsym(pAddOn->m_pLibrary, FM_ENTRY_NAME));
    if (pAddOn->m_pfnProc == nullptr)
        return false;
    // Counts accepted extensions only, so a refused library's range goes to the next one. The
    // first gets 1000, the third 1200, the tenth 1900.
    pAddOn->m_nDelta = FIRST_DELTA + DELTA_STEP * static_cast<int>(m_addOns.size());
    FMS_LOAD load{};
    load.wMenuDelta = static_cast<std::uint16_t>(pAddOn->m_nDelta);
    if (pAddOn->m_pfnProc(&m_window, FMEVENT_LOAD, reinterpret_cast<std::intptr_t>(&load)) == 0)
        return false;
    // strnlen stops at the array's end when the extension filled it without a terminating zero.
    pAddOn->m_strMenuName.assign(load.szMenuName, strnlen(load.szMenuName, sizeof load.szMenuName));
    pAddOn->m_hMenu = load.hMenu;
    m_addOns.push_back(std::move(pAddOn));
    return true;
}

CBarMenu CAddOnHost::MenuBar() const
{
    CBarMenu menu;
    for (const std::unique_ptr<CAddOn>& pAddOn : m_addOns)
        m_menus.LayOut(pAddOn->m_hMenu, pAddOn->m_strMenuName, pAddOn->m_nDelta, menu);
    return menu;
}

CAddOnHost::CAddOn* CAddOnHost::OwnerOf(int nId) const
{
    for (const std::unique_ptr<CAddOn>& pAddOn : m_addOns) {
        // With a delta of 1200, number 1205 is command 5 of the third extension; the delta itself
        // is no command.
        if (nId > pAddOn->m_nDelta && nId <= pAddOn->m_nDelta + FM_MAX_COMMAND)
            return pAddOn.get();
    }
    return nullptr;
}

bool CAddOnHost::OwnsCommand(int nId) const
{
    return OwnerOf(nId) != nullptr;
}

bool CAddOnHost::RunCommand(int nId)
{
    CAddOn* pAddOn = OwnerOf(nId);
    if (pAddOn == nullptr)
        return false;
    pAddOn->m_pfnProc(&m_window, FMEVENT_INITMENU, 0);
    pAddOn->m_pfnProc(&m_window, static_cast<std::uint16_t>(nId - pAddOn->m_nDelta), 0);
    return true;
}

// The selection is read afresh on each request, so an index is good only while the selection stays
// as it was counted.
std::intptr_t CAddOnHost::AnswerMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == FM_GETSELCOUNT)
        return static_cast<std::intptr_t>(m_source.SelectedPaths().size());
    if (uMsg == FM_GETDRIVEINFO && lParam != 0) {
        FillDriveInfo(m_source.ListedDirectory(), *reinterpret_cast<FMS_GETDRIVEINFO*>(lParam));
        return 1;
    }
    if (uMsg == FM_GETFILESEL && lParam != 0) {
        std::vector<std::string> paths = m_source.SelectedPaths();
        auto* pRecord = reinterpret_cast<FMS_GETFILESEL*>(lParam);
        // An index past the selection yields a zeroed record and 1, the same answer as for a file
        // whose record could not be filled; 0 means filled.
        if (wParam >= paths.size()) {
            *pRecord = FMS_GETFILESEL{};
            return 1;
        }
        return FillFileSelection(paths[wParam], *pRecord) ? 0 : 1;
    }
    return 0;
}
