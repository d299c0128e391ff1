// Popups by handle, the checks of AppendMenu, and the layout onto the one-level menu bar.
#include "fmhost/core/host_menu.h"

#include <cstring>

#include "tessel/fm_extension.h"

// Keeps the popups in a vector addressed by handle, where a handle is the index plus one, so 0 is
// free to mean failure. Append fills popups and links them by handle, and its checks keep those
// links a tree. LayOut then walks the tree from one popup and copies it into a CBarMenu, whose
// submenus are indexes into one flat list instead of handles.
std::uint32_t CHostMenus::CreatePopup()
{
    if (m_popups.size() >= MAX_POPUPS)
        return 0;
    m_popups.emplace_back();
    return static_cast<std::uint32_t>(m_popups.size());
}

CHostMenus::CPopup* CHostMenus::Find(std::uint32_t hMenu)
{
    return hMenu >= 1 && hMenu <= m_popups.size() ? &m_popups[hMenu - 1] : nullptr;
}

const std::vector<CHostMenuItem>* CHostMenus::Items(std::uint32_t hMenu) const
{
    return hMenu >= 1 && hMenu <= m_popups.size() ? &m_popups[hMenu - 1].m_items : nullptr;
}

// Whether hInner is hOuter or hangs somewhere below it.
bool CHostMenus::Holds(std::uint32_t hOuter, std::uint32_t hInner) const
{
    if (hOuter == hInner)
        return true;
    const std::vector<CHostMenuItem>* items = Items(hOuter);
    if (items == nullptr)
        return false;
    for (const CHostMenuItem& item : *items) {
        if (item.m_nKind == HOSTITEM_POPUP && Holds(item.m_nValue, hInner))
            return true;
    }
    return false;
}

bool CHostMenus::Append(std::uint32_t hMenu, std::uint32_t uFlags, std::uintptr_t uIdOrPopup, const char* pszText)
{
    CPopup* pMenu = Find(hMenu);
    if (pMenu == nullptr || pMenu->m_items.size() >= MAX_ITEMS)
        return false;
    CHostMenuItem item;
    if (uFlags & FM_MF_SEPARATOR) {
        item.m_nKind = HOSTITEM_SEPARATOR;
        pMenu->m_items.push_back(item);
        return true;
    }
    if (pszText == nullptr)
        return false;
    // Reads at most 256 bytes, so a text with no terminator within them is cut there.
    item.m_strText = std::string(pszText, strnlen(pszText, 256));
    if (uFlags & FM_MF_POPUP) {
        // The full-width value is compared before the cast, or on a 64-bit build 0x100000001 would
        // be narrowed to handle 1. Find itself refuses 0.
        CPopup* pInner = uIdOrPopup <= m_popups.size() ? Find(static_cast<std::uint32_t>(uIdOrPopup)) : nullptr;
        // Refuses a loop: once popup 2 hangs in popup 1, hanging 1 in 2 finds Holds(1, 2) true.
        if (pInner == nullptr || pInner->m_bHung || Holds(static_cast<std::uint32_t>(uIdOrPopup), hMenu))
            return false;
        pInner->m_bHung = true;
        item.m_nKind = HOSTITEM_POPUP;
    } else if (uIdOrPopup < 1 || uIdOrPopup > FM_MAX_COMMAND) {
        return false;
    }
    item.m_nValue = static_cast<std::uint32_t>(uIdOrPopup);
    pMenu->m_items.push_back(item);
    return true;
}

// Answers the popup's index, or -1 past the depth limit. Hanging only where nothing holds them
// keeps the recursion finite anyway.
int CHostMenus::LayOutPopup(std::uint32_t hMenu, const std::string& text, int nDelta, int nDepth, CBarMenu& menu) const
{
    const std::vector<CHostMenuItem>* items = Items(hMenu);
    if (items == nullptr || nDepth > MAX_DEPTH)
        return -1;
    int nIndex = static_cast<int>(menu.m_popups.size());
    menu.m_popups.push_back({text, {}});
    for (const CHostMenuItem& item : *items) {
        CBarItem shown{item.m_strText, 0, -1};
        if (item.m_nKind == HOSTITEM_POPUP) {
            shown.m_nSubmenu = LayOutPopup(item.m_nValue, item.m_strText, nDelta, nDepth + 1, menu);
            if (shown.m_nSubmenu < 0)
                continue;
        } else if (item.m_nKind == HOSTITEM_COMMAND) {
            // With nDelta 100, command 5 becomes 105; a separator keeps the number 0.
            shown.m_nId = nDelta + static_cast<int>(item.m_nValue);
        }
        // Reached by index again for each item, since the recursive call may have grown m_popups
        // and moved its elements.
        menu.m_popups[static_cast<std::size_t>(nIndex)].m_items.push_back(shown);
    }
    return nIndex;
}

void CHostMenus::LayOut(std::uint32_t hMenu, const std::string& text, int nDelta, CBarMenu& menu) const
{
    // Depth counts from 1, so the bar's own popup is the first of the MAX_DEPTH levels.
    int nIndex = LayOutPopup(hMenu, text, nDelta, 1, menu);
    if (nIndex >= 0)
        menu.m_bar.push_back(nIndex);
}
