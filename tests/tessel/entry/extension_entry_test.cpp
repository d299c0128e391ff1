// The extension entry over the host-window records: loading fills the record and builds the menu
// through the window, commands read winfile.ini afresh, make the launch directory current and
// start through program start; a window or record it cannot use is refused; and the built
// library behaves the same when loaded as the file manager loads it.
#include "tessel/entry/extension_entry.h"

#include "platform/dos_files.h"
#include "platform/program_start.h"
#include "tests/platform/temp_dir.h"
#include "tests/tessel/entry/fake_window.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// Sends events to RunExtensionEvent through a fake window while the rest is real: an ini file in a
// temporary directory, environment variables and the process's current directory. Program starts
// are caught by an observer that SetUp installs and TearDown removes, and land in m_starts; boxes,
// popups and requests land in m_fake. A test sets the selection or the ini file, sends an event,
// then reads both records. The last test takes the same path through the built library.
class TesselEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetProgramStartObserver([this](const std::string& line, int) { m_starts.push_back(line); });
        m_dir.WriteFile("docs/a.txt", "a");
    }
    // The observer holds this, so it has to go before the fixture does; a later start would
    // otherwise call into a destroyed object.
    void TearDown() override { platform::SetProgramStartObserver(nullptr); }

    void WriteConfig(const std::string& text) { m_dir.WriteFile("win/winfile.ini", text); }

    // Declared first because the members below take paths from it. Destruction runs backwards, so
    // m_cwd restores the old current directory before this one is removed.
    CTempDir m_dir;
    CScopedEnv m_windir{"CORVANE_WINDIR", m_dir.Join("win")};
    CScopedEnv m_exec{"CORVANE_EXEC", "record"};
    CScopedChdir m_cwd{m_dir.Path()};
    CFakeWindow m_fake;
    std::vector<std::string> m_starts;
};

TEST_F(TesselEntry, LoadFillsTheRecordAndBuildsFourPopups)
{
    FMS_LOAD load{};
    load.wMenuDelta = 1000;
    // Leaves no zero byte in the name, so the comparison below holds only if the extension writes
    // its own terminator.
    std::memset(load.szMenuName, 'x', sizeof load.szMenuName);
    std::intptr_t result = RunExtensionEvent(m_fake.Window(), FMEVENT_LOAD, reinterpret_cast<std::intptr_t>(&load));
    EXPECT_NE(result, 0);
    EXPECT_EQ(result, static_cast<std::intptr_t>(load.hMenu));
    EXPECT_EQ(load.dwSize, sizeof(FMS_LOAD));
    EXPECT_STREQ(load.szMenuName, "&Corvane");
    ASSERT_EQ(m_fake.m_popups.size(), 4u);
    EXPECT_EQ(m_fake.m_popups[0].size(), 24u);
    EXPECT_EQ(m_fake.m_popups[0][7], "[P4 Ma&n...]");
    // The item goes in as plain 38, although wMenuDelta is 1000.
    EXPECT_EQ(m_fake.m_popups[2][6], "38 &Nl...");
    EXPECT_TRUE(m_fake.m_requests.empty());
}

TEST_F(TesselEntry, UnusableWindowsAndOtherEventsDoNothing)
{
    FMS_LOAD load{};
    EXPECT_EQ(RunExtensionEvent(nullptr, FMEVENT_LOAD, reinterpret_cast<std::intptr_t>(&load)), 0);
    EXPECT_EQ(RunExtensionEvent(m_fake.Window(), FMEVENT_LOAD, 0), 0);
    // The copy keeps pHost, so a call made through it would still be recorded in m_fake and show
    // up in the checks at the end.
    FMS_HOSTWND shortWindow = m_fake.m_window;
    shortWindow.dwSize = sizeof(FMS_HOSTWND) - 1;
    EXPECT_EQ(RunExtensionEvent(&shortWindow, 15, 0), 0);
    FMS_HOSTWND noMessages = m_fake.m_window;
    noMessages.pfnSendMessage = nullptr;
    EXPECT_EQ(RunExtensionEvent(&noMessages, 15, 0), 0);
    for (std::uint16_t wEvent : {FMEVENT_UNLOAD, FMEVENT_INITMENU, std::uint16_t{19}, std::uint16_t{0}})
        EXPECT_EQ(RunExtensionEvent(m_fake.Window(), wEvent, 0), 0);
    EXPECT_TRUE(m_fake.m_requests.empty());
    EXPECT_TRUE(m_fake.m_popups.empty());
    EXPECT_TRUE(m_starts.empty());
}

TEST_F(TesselEntry, CommandsReadTheConfigurationAfresh)
{
    m_fake.m_selected = {m_dir.Join("docs/a.txt")};
    // No ini file exists yet, so this start shows the built-in load path; the file written next
    // counts from the following command on.
    EXPECT_EQ(RunExtensionEvent(m_fake.Window(), 15, 0), 0);
    WriteConfig("[Corvane]\nLoadpath=/opt/corvane\nEditor=/usr/bin/ed -s\nShell=/bin/sh\n");
    RunExtensionEvent(m_fake.Window(), 15, 0);
    RunExtensionEvent(m_fake.Window(), 16, 0);
    RunExtensionEvent(m_fake.Window(), 17, 0);
    const std::string file = m_dir.Join("docs/a.txt");
    EXPECT_EQ(m_starts, (std::vector<std::string>{"c:/corvane/vostel.exe -w " + file, "/opt/corvane/vostel.exe -w " + file,
                                                  "/usr/bin/ed -s " + file, "/bin/sh"}));
    EXPECT_EQ(platform::GetCurrentDir(), m_dir.Join("docs"));
}

TEST_F(TesselEntry, NothingSelectedStartsInTheListedDirectory)
{
    m_fake.m_strDirectory = m_dir.Join("docs");
    RunExtensionEvent(m_fake.Window(), 4, 0);
    // Command 10 needs a file, so it adds a message and no second start.
    RunExtensionEvent(m_fake.Window(), 10, 0);
    EXPECT_EQ(m_starts, std::vector<std::string>{"c:/corvane/vostel.exe -d " + m_dir.Join("docs")});
    EXPECT_EQ(platform::GetCurrentDir(), m_dir.Join("docs"));
    ASSERT_EQ(m_fake.m_messages.size(), 1u);
    EXPECT_EQ(m_fake.m_messages[0].m_strText, "No file selected!");
    EXPECT_EQ(m_fake.m_messages[0].m_strCaption, "(none)");
    EXPECT_EQ(m_fake.m_messages[0].m_uType, FM_MB_OK | FM_MB_ICONEXCLAMATION);
}

// A name that fills the record without a terminator is taken up to the record's end only.
TEST_F(TesselEntry, UnterminatedNameIsBoundedByTheRecord)
{
    m_fake.m_bFillWhole = true;
    m_fake.m_selected = {"/nonexistent/"};
    RunExtensionEvent(m_fake.Window(), 8, 0);
    ASSERT_EQ(m_starts.size(), 1u);
    // "/nonexistent/" has 13 characters, so the remaining FM_PATH_CAPACITY - 13 bytes are the fill
    // letter. The start goes ahead even though the directory cannot be entered.
    EXPECT_EQ(m_starts[0], "c:/corvane/more.exe /nonexistent/" + std::string(FM_PATH_CAPACITY - 13, 'a'));
    EXPECT_EQ(platform::GetCurrentDir(), m_dir.Path()) << "the directory could not be entered";
}

TEST_F(TesselEntry, StartFailuresReachTheWindow)
{
    // Overrides the fixture's "record" for this test only and puts it back when the test body
    // ends, before m_exec is destroyed.
    CScopedEnv run("CORVANE_EXEC", "run");
    WriteConfig("[Corvane]\nEditor=" + m_dir.Join("no-such-editor") + "\nShell=" + m_dir.Join("no-such-shell") + "\n");
    RunExtensionEvent(m_fake.Window(), 16, 0);
    RunExtensionEvent(m_fake.Window(), 17, 0);
    ASSERT_EQ(m_fake.m_messages.size(), 2u);
    EXPECT_EQ(m_fake.m_messages[0].m_strText, "Cant execute editor - sorry");
    EXPECT_EQ(m_fake.m_messages[0].m_strCaption, "Editor Option");
    EXPECT_EQ(m_fake.m_messages[1].m_strText, "Cant run command interpreter - sorry");
    EXPECT_EQ(m_fake.m_messages[1].m_strCaption, "Shell Option");
    EXPECT_EQ(m_fake.m_messages[1].m_uType, FM_MB_OK | FM_MB_ICONINFORMATION);
}

TEST_F(TesselEntry, TheBuiltLibraryAsTheFileManagerLoadsIt)
{
    const std::string library = std::string(CORVANE_BINARY_DIR) + "/bin/libtessel.so";
    void* pLibrary = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(pLibrary, nullptr) << dlerror();
    auto pfnProc = reinterpret_cast<FMEXTENSIONPROC>(dlsym(pLibrary, FM_ENTRY_NAME));
    ASSERT_NE(pfnProc, nullptr);
    FMS_LOAD load{};
    EXPECT_NE(pfnProc(m_fake.Window(), FMEVENT_LOAD, reinterpret_cast<std::intptr_t>(&load)), 0);
    EXPECT_STREQ(load.szMenuName, "&Corvane");
    m_fake.m_selected = {m_dir.Join("docs/a.txt")};
    EXPECT_EQ(pfnProc(m_fake.Window(), 22, 0), 0);
    // Unload is sent while the library is still loaded; after dlclose pfnProc must not be called.
    EXPECT_EQ(pfnProc(m_fake.Window(), FMEVENT_UNLOAD, 0), 0);
    dlclose(pLibrary);
    // The library's program start is this executable's, so its observer saw the start.
    EXPECT_EQ(m_starts, std::vector<std::string>{"c:/corvane/calbrin.exe -u " + m_dir.Join("docs/a.txt")});
}

} // namespace
