// The popups extensions build: what AppendMenu accepts and refuses (so no loop and no unbounded
// growth), and the layout onto the one-level bar with the extension's command numbers shifted.
#include "fmhost/core/host_menu.h"

#include "tessel/fm_extension.h"

#include <gtest/gtest.h>

namespace {

TEST(HostMenus, AppendRefusesWhatCannotBeShown)
{
    // The cases share these menus and run in order, each building on the ones accepted before it.
    // The loop is refused only because hMain already holds hInner and hInner already holds hDeep.
    CHostMenus menus;
    std::uint32_t hMain = menus.CreatePopup(), hInner = menus.CreatePopup(), hDeep = menus.CreatePopup();
    ASSERT_TRUE(hMain && hInner && hDeep);
    // Command numbers run from 1 to 99, so with a base of 1000 an extension stays within 1001 to
    // 1099. A popup can hang in one place only, and a refused call must leave the menu as it was.
    const struct {
        const char* pszWhat;
        std::uint32_t hMenu, uFlags;
        std::uintptr_t uValue;
        const char* pszText;
        bool bAccepted;
    } cases[] = {
        {"command", hMain, FM_MF_STRING, 1, "&One", true},
        {"last number", hMain, FM_MF_STRING, 99, "Last", true},
        {"number 0", hMain, FM_MF_STRING, 0, "Zero", false},
        {"number 100", hMain, FM_MF_STRING, 100, "Hundred", false},
        {"no text", hMain, FM_MF_STRING, 2, nullptr, false},
        {"no such menu", 99, FM_MF_STRING, 2, "x", false},
        {"menu 0", 0, FM_MF_SEPARATOR, 0, nullptr, false},
        {"separator", hMain, FM_MF_SEPARATOR, 0, nullptr, true},
        {"popup into itself", hMain, FM_MF_POPUP, hMain, "Self", false},
        {"popup", hMain, FM_MF_POPUP, hInner, "&Inner", true},
        {"popup hung twice", hDeep, FM_MF_POPUP, hInner, "Again", false},
        {"inner's popup", hInner, FM_MF_POPUP, hDeep, "&Deep", true},
        {"loop back to the top", hDeep, FM_MF_POPUP, hMain, "Loop", false},
        {"no such popup", hMain, FM_MF_POPUP, 77, "Ghost", false},
        {"deep command", hDeep, FM_MF_STRING, 5, "Five", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menus.Append(c.hMenu, c.uFlags, c.uValue, c.pszText), c.bAccepted) << c.pszWhat;

    CBarMenu menu;
    // The tree is flattened into m_popups: the top popup is 0, its inner one 1 and the deep one 2.
    // An item points to its popup by that index, and -1 means it has none.
    menus.LayOut(hMain, "&Ext", 1000, menu);
    ASSERT_EQ(menu.m_bar, std::vector<int>{0});
    ASSERT_EQ(menu.m_popups.size(), 3u);
    const CBarPopup& top = menu.m_popups[0];
    EXPECT_EQ(top.m_strText, "&Ext");
    // Four items, one for each accepted append to hMain, show that the refused ones left nothing
    // behind.
    ASSERT_EQ(top.m_items.size(), 4u);
    EXPECT_EQ(top.m_items[0].m_nId, 1001);
    EXPECT_EQ(top.m_items[1].m_nId, 1099);
    // A separator keeps number 0. Shifting it like a command would give it 1000.
    EXPECT_EQ(top.m_items[2].m_nId, 0) << "separator";
    EXPECT_EQ(top.m_items[2].m_nSubmenu, -1);
    EXPECT_EQ(top.m_items[3].m_strText, "&Inner");
    ASSERT_EQ(top.m_items[3].m_nSubmenu, 1);
    const CBarPopup& inner = menu.m_popups[1];
    ASSERT_EQ(inner.m_items.size(), 1u);
    EXPECT_EQ(inner.m_items[0].m_strText, "&Deep");
    ASSERT_EQ(inner.m_items[0].m_nSubmenu, 2);
    ASSERT_EQ(menu.m_popups[2].m_items.size(), 1u);
    EXPECT_EQ(menu.m_popups[2].m_items[0].m_strText, "Five");
    EXPECT_EQ(menu.m_popups[2].m_items[0].m_nId, 1005);
}

// Popups nested past the limit are left out rather than followed without end.
TEST(HostMenus, NestingIsBounded)
{
    CHostMenus menus;
    std::uint32_t hOuter = menus.CreatePopup();
    std::uint32_t hTop = hOuter;
    // Append accepts each level, since the limit applies in LayOut. The chain has MAX_DEPTH + 4
    // popups counting the top one, and the layout keeps the first MAX_DEPTH.
    for (int i = 0; i < CHostMenus::MAX_DEPTH + 3; ++i) {
        std::uint32_t hInner = menus.CreatePopup();
        ASSERT_TRUE(menus.Append(hOuter, FM_MF_POPUP, hInner, "next"));
        // Filling a popup after it has been hung works too, because the parent refers to it by
        // handle.
        ASSERT_TRUE(menus.Append(hInner, FM_MF_STRING, 1, "cmd"));
        hOuter = hInner;
    }
    CBarMenu menu;
    menus.LayOut(hTop, "top", 0, menu);
    EXPECT_EQ(menu.m_popups.size(), static_cast<std::size_t>(CHostMenus::MAX_DEPTH));
}

TEST(HostMenus, Bounded)
{
    CHostMenus menus;
    std::uint32_t hMenu = 0;
    for (std::size_t i = 0; i < CHostMenus::MAX_POPUPS; ++i)
        hMenu = menus.CreatePopup();
    EXPECT_NE(hMenu, 0u);
    // When no more popups can be made the handle is 0, which Append refuses as a menu.
    EXPECT_EQ(menus.CreatePopup(), 0u);
    // Handles count up from 1 in the order of creation, so 1 and 2 name the first two popups here.
    for (std::size_t i = 0; i < CHostMenus::MAX_ITEMS; ++i)
        ASSERT_TRUE(menus.Append(1, FM_MF_SEPARATOR, 0, nullptr));
    EXPECT_FALSE(menus.Append(1, FM_MF_STRING, 1, "more"));
    std::string longText(100000, 'x');
    // Overlong text is cut, not refused, which keeps the memory for one item bounded.
    EXPECT_TRUE(menus.Append(2, FM_MF_STRING, 1, longText.c_str()));
    EXPECT_LE(menus.Items(2)->front().m_strText.size(), 256u);
}

} // namespace
