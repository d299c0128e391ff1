// The host with the built extension library: [AddOns] entries loaded in order (the bad ones
// passed over), each extension's popups on the bar with its own command range, commands passed
// on with the selection answered from the source, and the request answers themselves.
#include "fmhost/core/addon_host.h"

#include "platform/program_start.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Tests the add-on host by itself, without a window. CFakeSource stands in for both the listing
// and the message box: a test sets its directory and selection, runs a command by number, then
// reads the messages it kept and the command lines in m_starts. The commands pass through the host
// into the real extension library, whose questions about the selection are answered from that same
// source.
const std::string LIBRARY_DLL = std::string(CORVANE_BINARY_DIR) + "/bin/tessel.dll";

class CFakeSource : public CSelectionSource, public CHostMessages {
public:
    std::string ListedDirectory() const override { return m_strDirectory; }
    std::vector<std::string> SelectedPaths() const override { return m_selected; }
    int ShowMessage(const char* pszCaption, const std::string& text, unsigned nType) override
    {
        // Caption, text and type joined by bars, so one comparison covers a message. A null
        // caption gets a name of its own because a std::string must not be built from a null
        // pointer.
        m_messages.push_back(std::string(pszCaption ? pszCaption : "(none)") + "|" + text + "|" + std::to_string(nType));
        return 1;
    }

    std::string m_strDirectory;
    std::vector<std::string> m_selected;
    std::vector<std::string> m_messages;
};

class AddOnHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.WriteFile("docs/a.txt", "a");
        m_source.m_strDirectory = m_dir.Join("docs");
        // Holds this fixture's address, so TearDown clears it before the fixture is destroyed.
        platform::SetProgramStartObserver([this](const std::string& line, int) { m_starts.push_back(line); });
    }
    void TearDown() override { platform::SetProgramStartObserver(nullptr); }

    // Has to stay ahead of the members below, whose initializers use its path.
    CTempDir m_dir;
    CScopedEnv m_windir{"CORVANE_WINDIR", m_dir.Join("win")};
    CScopedEnv m_exec{"CORVANE_EXEC", "record"};
    CScopedChdir m_cwd{m_dir.Path()};
    CFakeSource m_source;
    std::vector<std::string> m_starts;
};

TEST_F(AddOnHost, LoadsTheAddOnsEntriesInOrderAndPassesOverBadOnes)
{
    m_dir.WriteFile("lib/notalib.so", "not a library");
    // Of the four entries one names no file, one a file that is no library and one is empty. The
    // good one comes after two bad ones, so a host that stopped at the first failure would load
    // nothing.
    m_dir.WriteFile("win/winfile.ini", "[AddOns]\nMissing=" + m_dir.Join("lib/none.dll") + "\nBroken=" +
                                           m_dir.Join("lib/notalib.so") + "\nUNIX Tools=" + LIBRARY_DLL +
                                           "\nEmpty=\n");
    CAddOnHost host(m_source, m_source);
    EXPECT_EQ(host.LoadAddOns(), 1);
    CBarMenu menu = host.MenuBar();
    ASSERT_EQ(menu.m_bar.size(), 1u);
    // m_bar holds indexes into m_popups, and m_nSubmenu of an item is such an index too. Submenus
    // therefore lie in the same list as the popups of the bar.
    const CBarPopup& top = menu.m_popups[static_cast<std::size_t>(menu.m_bar[0])];
    EXPECT_EQ(top.m_strText, "&Corvane");
    ASSERT_EQ(top.m_items.size(), 24u);
    EXPECT_EQ(top.m_items.front().m_strText, "&Cmp...");
    EXPECT_EQ(top.m_items.front().m_nId, 1001);
    const CBarItem& filters = top.m_items[18];
    EXPECT_EQ(filters.m_strText, "&Filters...");
    ASSERT_GE(filters.m_nSubmenu, 0);
    EXPECT_EQ(menu.m_popups[static_cast<std::size_t>(filters.m_nSubmenu)].m_items[6].m_nId, 1038);
    EXPECT_EQ(top.m_items[7].m_strText, "Ma&n...");
    EXPECT_GE(top.m_items[7].m_nSubmenu, 0);
    // The first extension owns the numbers 1001 to 1099; 1000 and 1100 lie just outside.
    for (int nId : {1001, 1051, 1099})
        EXPECT_TRUE(host.OwnsCommand(nId)) << nId;
    for (int nId : {1000, 1100, 32771})
        EXPECT_FALSE(host.OwnsCommand(nId)) << nId;
}

// The section is read once: reading the file again per key took 13 s for 10,000 keys. Ten times
// the keys must cost about ten times as long, not a hundred (a ratio holds on a loaded machine and
// under the sanitizers, where a fixed limit does not).
TEST_F(AddOnHost, ALargeSectionLoadsInLinearTime)
{
    auto loadSeconds = [this](int nKeys) {
        std::string ini = "[AddOns]\n";
        // Even keys are empty and odd ones name a missing library, so both ways of passing over an
        // entry are timed. The loadable entry comes last, and a result of 1 shows that the section
        // was read to its end.
        for (int i = 0; i < nKeys; ++i)
            ini += "Key " + std::to_string(i) + "=" + (i % 2 == 0 ? std::string() : m_dir.Join("lib/none.dll")) + "\n";
        ini += "UNIX Tools=" + LIBRARY_DLL + "\n";
        m_dir.WriteFile("win/winfile.ini", ini);
        CAddOnHost host(m_source, m_source);
        // The clock starts only now, so writing the large file is not counted.
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(host.LoadAddOns(), 1) << "the entry after the " << nKeys << " others still loads";
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double small = loadSeconds(1000);
    double large = loadSeconds(10000);
    // Linear cost gives a factor near 10 and quadratic cost one near 100, so 30 separates them.
    // The added second absorbs noise when the small run is very short: at 0.01 s the limit is 1.3
    // s.
    EXPECT_LT(large, 30 * small + 1.0) << "1,000 keys: " << small << " s, 10,000 keys: " << large << " s";
}

TEST_F(AddOnHost, CommandsReachTheExtensionWithTheSelection)
{
    CAddOnHost host(m_source, m_source);
    ASSERT_TRUE(host.LoadAddOn(LIBRARY_DLL));
    EXPECT_TRUE(host.RunCommand(1001));
    m_source.m_selected = {m_dir.Join("docs/a.txt")};
    EXPECT_TRUE(host.RunCommand(1015));
    EXPECT_TRUE(host.RunCommand(1018));
    m_source.m_selected.push_back(m_dir.Join("docs"));
    // True means that the command was passed on, not that a program started: with two files
    // selected this one ends in a message.
    EXPECT_TRUE(host.RunCommand(1044));
    EXPECT_FALSE(host.RunCommand(1100));
    // The first command ran before anything was selected, so its line ends in the blank after -c.
    EXPECT_EQ(m_starts, (std::vector<std::string>{"c:/corvane/diff.exe -c ",
                                                  "c:/corvane/vostel.exe -w " + m_dir.Join("docs/a.txt")}));
    ASSERT_EQ(m_source.m_messages.size(), 2u);
    EXPECT_EQ(m_source.m_messages[0], "UNIX Tools for Windows|        Corvane Version 1.5\r\n|64");
    // Caption and bar make 23 characters; the message text itself is left to the program test.
    EXPECT_EQ(m_source.m_messages[1].substr(0, 23), "Corvane File Selection|");
}

TEST_F(AddOnHost, EachExtensionGetsItsOwnRangeUpToTheLimit)
{
    CAddOnHost host(m_source, m_source);
    // Loading the same library again counts as a further extension with its own range of numbers.
    for (int i = 0; i < CAddOnHost::MAX_ADDONS; ++i)
        ASSERT_TRUE(host.LoadAddOn(LIBRARY_DLL)) << i;
    EXPECT_FALSE(host.LoadAddOn(LIBRARY_DLL));
    EXPECT_EQ(host.AddOnCount(), CAddOnHost::MAX_ADDONS);
    CBarMenu menu = host.MenuBar();
    ASSERT_EQ(menu.m_bar.size(), static_cast<std::size_t>(CAddOnHost::MAX_ADDONS));
    // Ranges lie 100 apart: the second extension's last item is 1018 + 100.
    EXPECT_EQ(menu.m_popups[static_cast<std::size_t>(menu.m_bar[1])].m_items.back().m_nId, 1118);
    m_source.m_selected = {m_dir.Join("docs/a.txt")};
    // 1015 + 900, so the tenth extension gets the command that is 1015 in the first and must start
    // the same line.
    host.RunCommand(1915);
    EXPECT_EQ(m_starts, std::vector<std::string>{"c:/corvane/vostel.exe -w " + m_dir.Join("docs/a.txt")});
}

TEST_F(AddOnHost, RequestAnswers)
{
    CAddOnHost host(m_source, m_source);
    m_source.m_selected = {m_dir.Join("docs/a.txt"), m_dir.Join("docs/missing")};
    // The missing file counts as well: it is only when its record is asked for that its absence
    // shows.
    EXPECT_EQ(host.AnswerMessage(FM_GETSELCOUNT, 0, 0), 2);
    FMS_GETFILESEL file{};
    // The answer is 0 on success and something else on failure, the reverse of a truth value.
    EXPECT_EQ(host.AnswerMessage(FM_GETFILESEL, 0, reinterpret_cast<std::intptr_t>(&file)), 0);
    EXPECT_STREQ(file.szName, m_dir.Join("docs/a.txt").c_str());
    EXPECT_NE(host.AnswerMessage(FM_GETFILESEL, 1, reinterpret_cast<std::intptr_t>(&file)), 0) << "gone meanwhile";
    // Index 2 lies past the two selected paths. By now the name from the first request must be
    // gone, so a caller that ignores the answer does not act on the earlier file.
    EXPECT_NE(host.AnswerMessage(FM_GETFILESEL, 2, reinterpret_cast<std::intptr_t>(&file)), 0);
    EXPECT_EQ(file.szName[0], '\0');
    FMS_GETDRIVEINFO drive{};
    host.AnswerMessage(FM_GETDRIVEINFO, 0, reinterpret_cast<std::intptr_t>(&drive));
    EXPECT_STREQ(drive.szPath, m_dir.Join("docs").c_str());
    EXPECT_EQ(host.AnswerMessage(0x603, 0, 0), 0);
    EXPECT_EQ(host.AnswerMessage(FM_GETFILESEL, 0, 0), 0) << "no record, nothing written";
}

} // namespace
