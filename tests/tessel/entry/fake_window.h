// A host window for extension tests: records the popups and items the extension appends and the
// message boxes it shows, and answers the requests from a set selection and directory.
#pragma once

#include "tessel/fm_extension.h"

#include <cstring>
#include <string>
#include <vector>

// Stands in for the host by filling an FMS_HOSTWND with function pointers that record what they
// are given. Each one finds its object again through pHost, which the constructor points at the
// fake. Answer serves selection and directory requests from fields the test sets beforehand;
// popups, lines and boxes are kept as text for comparison afterwards.
struct CFakeMessage {
    std::string m_strText;
    std::string m_strCaption; // "(none)" when null
    std::uint32_t m_uType;
};

// Must stay where it was built: pHost holds its address, so a copied object's window would lead
// back to the first one.
class CFakeWindow {
public:
    CFakeWindow()
    {
        m_window.dwSize = sizeof(FMS_HOSTWND);
        m_window.pHost = this;
        // The lambdas capture nothing, as only then do they convert to plain function pointers.
        m_window.pfnSendMessage = [](FMHWND hwnd, std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) {
            return Of(hwnd).Answer(uMsg, wParam, lParam);
        };
        m_window.pfnMessageBox = [](FMHWND hwnd, const char* pszText, const char* pszCaption, std::uint32_t uType) {
            Of(hwnd).m_messages.push_back({pszText, pszCaption ? pszCaption : "(none)", uType});
            return 1;
        };
        m_window.pfnCreatePopupMenu = [](FMHWND hwnd) {
            Of(hwnd).m_popups.emplace_back();
            return static_cast<FMHMENU>(Of(hwnd).m_popups.size());
        };
        m_window.pfnAppendMenu = [](FMHWND hwnd, FMHMENU hMenu, std::uint32_t uFlags, std::uintptr_t uIdOrPopup,
                                    const char* pszText) {
            CFakeWindow& self = Of(hwnd);
            if (hMenu < 1 || hMenu > self.m_popups.size())
                return 0;
            // The separator flag is tested first, so pszText is not read for a separator and may
            // be null there.
            std::string line = (uFlags & FM_MF_SEPARATOR) ? "-"
                               : (uFlags & FM_MF_POPUP)   ? "[P" + std::to_string(uIdOrPopup) + " " + pszText + "]"
                                                          : std::to_string(uIdOrPopup) + " " + pszText;
            self.m_popups[hMenu - 1].push_back(line);
            return 1;
        };
    }

    FMHWND Window() { return &m_window; }

    std::intptr_t Answer(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam)
    {
        m_requests.push_back(uMsg);
        if (uMsg == FM_GETSELCOUNT)
            return static_cast<std::intptr_t>(m_selected.size());
        if (uMsg == FM_GETDRIVEINFO) {
            auto* pInfo = reinterpret_cast<FMS_GETDRIVEINFO*>(lParam);
            std::strncpy(pInfo->szPath, m_strDirectory.c_str(), sizeof pInfo->szPath - 1);
            return 1;
        }
        if (uMsg == FM_GETFILESEL) {
            auto* pSel = reinterpret_cast<FMS_GETFILESEL*>(lParam);
            // Past the end, 1 reports failure and the record stays as it was; a filled record
            // answers 0, the reverse of FM_GETDRIVEINFO.
            if (wParam >= m_selected.size())
                return 1;
            if (m_bFillWhole) {
                std::memset(pSel->szName, 'a', sizeof pSel->szName); // no terminator at all
                // Overwrites the front of the fill, so the name must not be longer than szName.
                std::memcpy(pSel->szName, m_selected[wParam].data(), m_selected[wParam].size());
            } else {
                std::strncpy(pSel->szName, m_selected[wParam].c_str(), sizeof pSel->szName - 1);
            }
            return 0;
        }
        return 0;
    }

    static CFakeWindow& Of(FMHWND hwnd) { return *static_cast<CFakeWindow*>(hwnd->pHost); }

    FMS_HOSTWND m_window{};
    std::string m_strDirectory;
    std::vector<std::string> m_selected;
    bool m_bFillWhole = false;
    std::vector<std::uint32_t> m_requests;
    std::vector<std::vector<std::string>> m_popups;
    std::vector<CFakeMessage> m_messages;
};
