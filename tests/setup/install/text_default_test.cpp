// "Set MORE as default file viewer" and "Set PR as default print program" on the desktop: on a
// machine whose database holds no text-file class the keys come from the desktop's default
// application; the viewer's own entry becomes the default for text/plain in mimeapps.list (with a
// Print action for PR), and uninstall puts back the default that was there before.
#include "setup/install/desktop_install.h"
#include "setup/install/install.h"

#include "platform/desktop_programs.h"
#include "platform/registry.h"
#include "tests/setup/install/setup_fixture.h"
#include "tests/support/command_output.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;
using setup_test::ReadBytes;
using setup_test::WriteBytes;

namespace {

// Installs and uninstalls the suite on a private desktop and checks three things: the registry
// commands, the viewer's desktop entry and the user's mimeapps.list. The fixture points the data,
// config and registry paths into one temporary tree through environment variables, so the
// installer and the platform lookups read and write the same files. Each test lays out its
// starting state before it installs, because the installer's result depends on the default it
// finds then.
const std::string BIN = std::string(CORVANE_BINARY_DIR) + "/bin";
// Ends inside [Default Applications], so a line appended to this text belongs to that group. The
// png and added-association lines must survive a round trip unchanged.
const std::string USER_MIMEAPPS = "[Added Associations]\ntext/plain=other.desktop;\n\n[Default Applications]\n"
                                  "text/plain=myeditor.desktop;\nimage/png=viewer.desktop;\n";

class SetupTextDefault : public setup_test::CSetupTest {
protected:
    void SetUp() override
    {
        // Must come first: it creates m_strDir, from which the paths below are built.
        CSetupTest::SetUp();
        // Neither folder exists, so lists and entries installed on the test machine cannot supply
        // a default for text/plain.
        setenv("XDG_CONFIG_DIRS", (m_strDir + "/noconfig").c_str(), 1);
        setenv("XDG_DATA_DIRS", (m_strDir + "/nodata").c_str(), 1);
        setenv("XDG_CURRENT_DESKTOP", "", 1);
        m_strEditor = m_strDir + "/bin/myeditor";
        fs::create_directories(m_strDir + "/bin");
        WriteBytes(m_strEditor, "#!/bin/sh\n");
        chmod(m_strEditor.c_str(), 0755);
        fs::create_directories(m_strDir + "/data/applications");
        // The %F here has to come out as %1 in a registry command.
        WriteBytes(m_strDir + "/data/applications/myeditor.desktop",
                   "[Desktop Entry]\nType=Application\nName=My Editor\nExec=" + m_strEditor + " %F\n");
        // WriteBytes creates no folders, so tests that write mimeapps.list rely on this one.
        fs::create_directories(m_strDir + "/config");
    }
    void TearDown() override
    {
        // Environment variables belong to the whole process and would otherwise reach later tests.
        unsetenv("XDG_CONFIG_DIRS");
        unsetenv("XDG_DATA_DIRS");
        unsetenv("XDG_CURRENT_DESKTOP");
        CSetupTest::TearDown();
    }

    bool Install(bool bViewer, bool bPrinter)
    {
        CSetupChoices choices;
        choices.m_strDirectory = BIN;
        choices.m_bAddToFileManager = false;
        choices.m_bTextViewer = bViewer;
        choices.m_bTextPrinter = bPrinter;
        // Drops messages of an earlier run, so a test can compare the whole list with what this
        // install reported.
        m_messages.clear();
        return InstallSuite(choices);
    }
    std::string Command(const std::string& key)
    {
        platform::CRegKey reg;
        std::string value;
        return reg.Open(key) && reg.QueryValue("command", value, 1024) ? value : "<none>";
    }
    std::string OurEntry() const { return m_strDir + "/data/applications/corvane-textviewer.desktop"; }

    std::string m_strEditor;
};

TEST_F(SetupTextDefault, FreshMachineGetsTheKeysFromTheDesktopDefault)
{
    WriteBytes(m_strDir + "/config/mimeapps.list", USER_MIMEAPPS);
    // No registry file has been written yet: the list names myeditor.desktop, and its Exec
    // "<dir>/bin/myeditor %F" becomes "<dir>/bin/myeditor %1".
    EXPECT_EQ(Command("txtfile\\shell\\open"), m_strEditor + " %1");
    ASSERT_TRUE(Install(true, true)) << (m_messages.empty() ? "" : m_messages[0]);
    EXPECT_EQ(m_messages, std::vector<std::string>{MSG_SETUP_COMPLETE});
    EXPECT_EQ(Command("txtfile\\shell\\open"), BIN + "/more.exe %1");
    EXPECT_EQ(Command("txtfile\\shell\\print"), BIN + "/more.exe /p %1");
}

TEST_F(SetupTextDefault, TheViewerBecomesTheDefaultAndUninstallPutsTheOldOneBack)
{
    WriteBytes(m_strDir + "/config/mimeapps.list", USER_MIMEAPPS);
    EXPECT_EQ(platform::DefaultApplicationEntry("text/plain"), m_strDir + "/data/applications/myeditor.desktop");
    ASSERT_TRUE(Install(true, true));
    EXPECT_EQ(platform::DefaultApplicationEntry("text/plain"), OurEntry());
    std::string entry = ReadBytes(OurEntry());
    // The newlines at both ends pin the complete line, so extra arguments would fail the test.
    EXPECT_NE(entry.find("\nExec=" + BIN + "/corvane-run 8 %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("[Desktop Action print]\nName=Print\nExec=" + BIN + "/corvane-run 10 %f\n"), std::string::npos);
    if (test_support::HaveCommand("desktop-file-validate")) {
        test_support::CCommandResult result = test_support::RunCommand({"desktop-file-validate", OurEntry()});
        EXPECT_EQ(result.m_nStatus, 0) << result.m_strOutput;
    }
    // The blank in the path must not split it: %f becomes one argument, giving three in all.
    EXPECT_EQ(platform::DesktopEntryCommand(OurEntry(), {"/d/a b.txt"}),
              (std::vector<std::string>{BIN + "/corvane-run", "8", "/d/a b.txt"}));
    // By now the default is the suite's own entry. If this run saved that as the previous default,
    // the uninstall below could not bring back myeditor.desktop.
    ASSERT_TRUE(Install(true, true)) << "a second install keeps the default from before the first";

    ASSERT_TRUE(UninstallSuite(BIN));
    EXPECT_EQ(ReadBytes(m_strDir + "/config/mimeapps.list"), USER_MIMEAPPS);
    EXPECT_FALSE(fs::exists(OurEntry()));
    EXPECT_TRUE(fs::exists(m_strDir + "/data/applications/myeditor.desktop"));
    EXPECT_EQ(platform::DefaultApplicationEntry("text/plain"), m_strDir + "/data/applications/myeditor.desktop");
}

TEST_F(SetupTextDefault, PrintAloneAddsThePrintActionButSetsNoDefault)
{
    // With the text-file class already in the registry, the print command has an existing class to
    // work on.
    WriteBytes(m_strRegistry, setup_test::EDITOR_REGISTRY);
    ASSERT_TRUE(Install(false, true));
    EXPECT_NE(ReadBytes(OurEntry()).find("[Desktop Action print]"), std::string::npos);
    // The config folder exists and is empty, so a list found here could only come from the
    // install.
    EXPECT_FALSE(fs::exists(m_strDir + "/config/mimeapps.list"));
    ASSERT_TRUE(UninstallSuite(BIN));
    EXPECT_FALSE(fs::exists(OurEntry()));
}

// The default comes from the data folder's list; the user's own list is made and removed again.
TEST_F(SetupTextDefault, NoListBeforeLeavesNoneAfter)
{
    // Removes the folder SetUp made, so the install has to create it and the uninstall has a
    // folder to take away.
    fs::remove_all(m_strDir + "/config");
    WriteBytes(m_strDir + "/data/applications/mimeapps.list", "[Default Applications]\ntext/plain=myeditor.desktop\n");
    ASSERT_TRUE(Install(true, false));
    EXPECT_NE(ReadBytes(m_strDir + "/config/mimeapps.list").find("text/plain=corvane-textviewer.desktop;"),
              std::string::npos);
    ASSERT_TRUE(UninstallSuite(BIN));
    EXPECT_FALSE(fs::exists(m_strDir + "/config/mimeapps.list"));
    EXPECT_FALSE(fs::exists(m_strDir + "/config")) << "the folder made for it goes too";
    // The lookup falls back to the list in the data folder once the user's own is gone.
    EXPECT_EQ(platform::DefaultApplicationEntry("text/plain"), m_strDir + "/data/applications/myeditor.desktop");
}

// The user changed another default meanwhile: only text/plain goes back, theirs stays.
TEST_F(SetupTextDefault, UninstallKeepsWhatTheUserChangedSince)
{
    WriteBytes(m_strDir + "/config/mimeapps.list", USER_MIMEAPPS);
    ASSERT_TRUE(Install(true, false));
    // The edit is made after the install, so putting back a saved copy of the whole file would
    // lose it.
    std::string changed = ReadBytes(m_strDir + "/config/mimeapps.list") + "text/html=browser.desktop;\n";
    WriteBytes(m_strDir + "/config/mimeapps.list", changed);
    ASSERT_TRUE(UninstallSuite(BIN));
    std::string after = ReadBytes(m_strDir + "/config/mimeapps.list");
    EXPECT_NE(after.find("\ntext/plain=myeditor.desktop;\n"), std::string::npos) << after;
    EXPECT_NE(after.find("text/html=browser.desktop;"), std::string::npos) << after;
    // Searches the whole text, so a leftover mention in another group fails too.
    EXPECT_EQ(after.find("corvane"), std::string::npos) << after;
}

} // namespace
