// The popups extensions build through the host window: made and filled by handle, then laid out
// for the menu bar. Bounded, so an extension cannot make the host grow without end, and a popup can
// hang in one place only, so the layout never loops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum HostItemKind { HOSTITEM_COMMAND, HOSTITEM_SEPARATOR, HOSTITEM_POPUP };

struct CHostMenuItem {
    HostItemKind m_nKind = HOSTITEM_COMMAND;
    std::string m_strText;
    std::uint32_t m_nValue = 0; // command number, or the popup's handle
};

// A popup as the frame shows it: commands already carry the host's numbers; an item that opens a
// popup names it by its place in the CBarMenu.
struct CBarItem {
    std::string m_strText;
    int m_nId = 0;        // 0 with no submenu: separator
    int m_nSubmenu = -1;  // index into CBarMenu::m_popups
};
struct CBarPopup {
    std::string m_strText;
    std::vector<CBarItem> m_items;
};
// Every popup laid out, and which of them stand on the bar itself, in order.
struct CBarMenu {
    std::vector<CBarPopup> m_popups;
    std::vector<int> m_bar;
};

class CHostMenus {
public:
    static constexpr std::size_t MAX_POPUPS = 256;
    static constexpr std::size_t MAX_ITEMS = 256; // per popup
    static constexpr int MAX_DEPTH = 8;           // popups nested deeper are left out

    // A new empty popup: its handle, or 0 when there are too many.
    std::uint32_t CreatePopup();
    // AppendMenu: a command (number 1 to 99), a separator, or a popup not yet hung anywhere
    // (neither the menu itself nor one that holds it). False when refused.
    bool Append(std::uint32_t hMenu, std::uint32_t uFlags, std::uintptr_t uIdOrPopup, const char* pszText);
    const std::vector<CHostMenuItem>* Items(std::uint32_t hMenu) const;

    // Puts one extension's popup on the bar under text, with its inner popups as submenus. Command
    // numbers are shifted by nDelta.
    void LayOut(std::uint32_t hMenu, const std::string& text, int nDelta, CBarMenu& menu) const;

private:
    struct CPopup {
        std::vector<CHostMenuItem> m_items;
        bool m_bHung = false;
    };
    CPopup* Find(std::uint32_t hMenu);
    bool Holds(std::uint32_t hOuter, std::uint32_t hInner) const;
    int LayOutPopup(std::uint32_t hMenu, const std::string& text, int nDelta, int nDepth, CBarMenu& menu) const;

    std::vector<CPopup> m_popups; // handle = index + 1
};
