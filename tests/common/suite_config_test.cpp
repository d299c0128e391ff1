// The suite's settings: each reader's default and capacity, Loadpath written and LoadPath read,
// deletion by the writers, the AddOns entry, and reading afresh every time.
#include "common/suite_config.h"

#include "platform/profile.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Points CORVANE_WINDIR at an empty temporary directory, so that the readers and writers under
// test work on a private winfile.ini. The tests write through the config functions, the profile
// functions or the file itself and read back another way. The directory member must come before
// the variable that uses its path.
class SuiteConfigTest : public ::testing::Test {
protected:
    CTempDir m_dir;
    CScopedEnv m_windir{"CORVANE_WINDIR", m_dir.Path()};
};

TEST_F(SuiteConfigTest, DefaultsWithoutAnyFile)
{
    // The readers share one signature, so a table of function pointers can check them all. The
    // same setting has a different default depending on who reads it.
    struct CDefaultCase {
        std::string (*pRead)();
        const char* pszDefault;
    };
    const CDefaultCase cases[] = {
        {config::ExtensionLoadPath, "c:/corvane"}, {config::ExtensionEditor, "notepad.exe"},
        {config::ExtensionShell, "command.com"},   {config::ViewerLoadPath, "c:\\corvane"},
        {config::GzipCommand, ""},                 {config::SetupLoadPath, ""},
        {config::SetupEditor, ""},                 {config::SetupShell, ""},
        {config::SetupGzip, ""},
    };
    for (const CDefaultCase& c : cases)
        EXPECT_EQ(c.pRead(), c.pszDefault);
}

TEST_F(SuiteConfigTest, LoadpathWrittenLoadPathReadWithEachCapacity)
{
    // The value has 300 characters. The capacities include the terminating zero, so a buffer of
    // 280 returns 279 characters and one of 260 returns 259.
    std::string longPath = "/" + std::string(299, 'p');
    config::WriteLoadPath(longPath);
    // The leading line feed pins the key's exact spelling at the start of a line; the readers must
    // find it although they ask for another letter case.
    EXPECT_NE(m_dir.ReadFile("winfile.ini").find("\nLoadpath="), std::string::npos);
    EXPECT_EQ(config::ExtensionLoadPath(), longPath.substr(0, 279));
    EXPECT_EQ(config::ViewerLoadPath(), longPath.substr(0, 259));
    EXPECT_EQ(config::SetupLoadPath(), longPath.substr(0, 259));

    config::WriteLoadPath("/opt/corvane");
    EXPECT_EQ(config::ExtensionLoadPath(), "/opt/corvane");
    EXPECT_EQ(config::ViewerLoadPath(), "/opt/corvane");
}

TEST_F(SuiteConfigTest, WritersSetAndDelete)
{
    config::WriteEditor(std::string("vi"));
    config::WriteShell(std::string("xterm"));
    config::WriteGzip(std::string("gzip -9"));
    EXPECT_EQ(config::ExtensionEditor(), "vi");
    EXPECT_EQ(config::SetupShell(), "xterm");
    EXPECT_EQ(config::GzipCommand(), "gzip -9");

    // The lower-case section name must land in the existing [Corvane] section, since a second
    // section would show in the final file text.
    platform::WriteProfileString("corvane", "showprint", std::string("1"), "winfile.ini");
    // An empty optional deletes the key instead of storing an empty value, which lets the reader's
    // default return.
    config::WriteEditor(std::nullopt);
    config::WriteShell(std::nullopt);
    config::WriteGzip(std::nullopt);
    config::WriteLoadPath(std::nullopt);
    config::DeleteShowPrint();
    EXPECT_EQ(config::ExtensionEditor(), "notepad.exe");
    EXPECT_EQ(config::ExtensionShell(), "command.com");
    EXPECT_EQ(config::GzipCommand(), "");
    // Deleting the last key leaves the section line in place.
    EXPECT_EQ(m_dir.ReadFile("winfile.ini"), "[Corvane]\n");
}

TEST_F(SuiteConfigTest, AddOnEntryAndFreshReads)
{
    config::WriteAddOn(std::string("/opt/corvane\\tessel.dll"));
    EXPECT_EQ(platform::GetProfileString("addons", "unix tools", "", 260, "winfile.ini"), "/opt/corvane\\tessel.dll");
    config::WriteAddOn(std::nullopt);
    // A default other than the empty string tells a missing key from one that is present but
    // empty.
    EXPECT_EQ(platform::GetProfileString("AddOns", "UNIX Tools", "gone", 260, "winfile.ini"), "gone");

    m_dir.WriteFile("winfile.ini", "[Corvane]\nEditor=emacs\n");
    EXPECT_EQ(config::ExtensionEditor(), "emacs");
    // Changes the file behind the readers' back; a value remembered from the first read would
    // still be emacs.
    m_dir.WriteFile("winfile.ini", "[Corvane]\nEditor=nano\n");
    EXPECT_EQ(config::ExtensionEditor(), "nano");
}

} // namespace
