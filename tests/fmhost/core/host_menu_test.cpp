// The popups extensions build: what AppendMenu accepts and refuses (so no loop and no unbounded
// growth), and the layout onto the one-level bar with the extension's command numbers shifted.
#include "fmhost/core/host_menu.h"

#include "tessel/fm_extension.h"

#include <gtest/gtest.h>

namespace {

TEST(HostMenus, AppendRefusesWhatCannotBeShown)
{
    CHostMenus menus;
    std::uint32_t hMain = menus.CreatePopup(), hInner = menus.CreatePopup(), hDeep = menus.CreatePopup();
    ASSERT_TRUE(hMain && hInner && hDeep);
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

    std::vector<CBarPopup> bar;
    menus.LayOut(hMain, "&Ext", 1000, bar);
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[0].m_strText, "&Ext");
    ASSERT_EQ(bar[0].m_items.size(), 3u);
    EXPECT_EQ(bar[0].m_items[0].m_nId, 1001);
    EXPECT_EQ(bar[0].m_items[1].m_nId, 1099);
    EXPECT_EQ(bar[0].m_items[2].m_nId, 0) << "separator";
    EXPECT_EQ(bar[1].m_strText, "&Inner");
    EXPECT_TRUE(bar[1].m_items.empty());
    EXPECT_EQ(bar[2].m_strText, "&Deep");
    ASSERT_EQ(bar[2].m_items.size(), 1u);
    EXPECT_EQ(bar[2].m_items[0].m_strText, "Five");
    EXPECT_EQ(bar[2].m_items[0].m_nId, 1005);
}

TEST(HostMenus, Bounded)
{
    CHostMenus menus;
    std::uint32_t hMenu = 0;
    for (std::size_t i = 0; i < CHostMenus::MAX_POPUPS; ++i)
        hMenu = menus.CreatePopup();
    EXPECT_NE(hMenu, 0u);
    EXPECT_EQ(menus.CreatePopup(), 0u);
    for (std::size_t i = 0; i < CHostMenus::MAX_ITEMS; ++i)
        ASSERT_TRUE(menus.Append(1, FM_MF_SEPARATOR, 0, nullptr));
    EXPECT_FALSE(menus.Append(1, FM_MF_STRING, 1, "more"));
    std::string longText(100000, 'x');
    EXPECT_TRUE(menus.Append(2, FM_MF_STRING, 1, longText.c_str()));
    EXPECT_LE(menus.Items(2)->front().m_strText.size(), 256u);
}

} // namespace
