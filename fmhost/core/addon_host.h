// The host side of the extension interface: loads each library named in [AddOns] of winfile.ini,
// hands it the host window, gives each its range of command numbers on the menu bar, passes the
// chosen commands on, and answers its requests from the listing. No window of its own: the
// listing and the message boxes come through two small interfaces the program binds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fmhost/core/host_menu.h"
#include "tessel/fm_extension.h"

// What the host window shows: the listed directory and the selected items, in list order.
class CSelectionSource {
public:
    virtual ~CSelectionSource() = default;
    virtual std::string ListedDirectory() const = 0;
    virtual std::vector<std::string> SelectedPaths() const = 0;
};

class CHostMessages {
public:
    virtual ~CHostMessages() = default;
    // caption null: the box has no caption of its own.
    virtual int ShowMessage(const char* pszCaption, const std::string& text, unsigned nType) = 0;
};

// The caption a box without one of its own gets, as the window system gives it.
inline constexpr const char* UNCAPTIONED_MESSAGE_CAPTION = "Error";

class CAddOnHost {
public:
    static constexpr int MAX_ADDONS = 10;
    static constexpr int FIRST_DELTA = 1000; // extension n gets FIRST_DELTA + 100 * n
    static constexpr int DELTA_STEP = 100;

    CAddOnHost(CSelectionSource& source, CHostMessages& messages);
    ~CAddOnHost(); // each extension hears FMEVENT_UNLOAD, then is unloaded
    CAddOnHost(const CAddOnHost&) = delete;
    CAddOnHost& operator=(const CAddOnHost&) = delete;

    // Loads the [AddOns] entries in file order; answers how many accepted loading.
    int LoadAddOns();
    // Loads one library (a ".dll" name stands for lib*.so or *.so); false when it cannot be
    // loaded, has no entry, or refuses.
    bool LoadAddOn(const std::string& name);

    // Every extension's popup for the menu bar, in loading order.
    CBarMenu MenuBar() const;
    bool OwnsCommand(int nId) const;
    // FMEVENT_INITMENU, then the command reduced to the extension's number. False when no
    // extension owns nId.
    bool RunCommand(int nId);

    FMHWND Window() { return &m_window; }
    int AddOnCount() const { return static_cast<int>(m_addOns.size()); }

    CHostMenus& Menus() { return m_menus; }
    CHostMessages& Messages() { return m_messages; }
    // The requests, as the host window answers them.
    std::intptr_t AnswerMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam);

private:
    struct CAddOn;
    CAddOn* OwnerOf(int nId) const;

    CSelectionSource& m_source;
    CHostMessages& m_messages;
    CHostMenus m_menus;
    FMS_HOSTWND m_window{};
    std::vector<std::unique_ptr<CAddOn>> m_addOns;
};
