// Install and uninstall against a private Windows directory and registration database: the start
// values, which keys each step writes or leaves, the text-file commands and their restoring.
#include "setup/install/install.h"

#include "common/suite_config.h"
#include "platform/dos_files.h"
#include "platform/profile.h"
#include "platform/program_start.h"
#include "platform/registry.h"
#include "tests/setup/install/setup_fixture.h"

#include <sys/stat.h>

using setup_test::ReadBytes;
using setup_test::WriteBytes;

namespace {

class SetupInstall : public setup_test::CSetupTest {
protected:
    std::string Command(const std::string& key) const
    {
        platform::CRegKey reg;
        std::string value;
        // A missing key and a key without a command give the same answer, which differs from an
        // empty command.
        if (!reg.Open(key) || !reg.QueryValue("command", value, 1024))
            return "<none>";
        return value;
    }
    std::string Corvane(const std::string& key) const
    {
        return platform::GetProfileString("Corvane", key, "<none>", 1024, "winfile.ini");
    }
    std::string AddOn() const { return platform::GetProfileString("AddOns", "UNIX Tools", "<none>", 1024, "winfile.ini"); }

    // Sets the directory and leaves the rest at its start value: no programs named, the file
    // manager entry on, both text-file options off.
    static CSetupChoices Choices(const std::string& directory)
    {
        CSetupChoices choices;
        choices.m_strDirectory = directory;
        return choices;
    }
};

TEST(SetupText, DirectoryOfHelpFileAndPrefixMatch)
{
    // Both kinds of separator end a directory, and a backslash inside a folder name is kept when a
    // slash comes later. A file directly in the root gives an empty directory, the same as a bare
    // file name.
    const struct {
        const char* pszHelpFile;
        const char* pszDirectory;
    } dirs[] = {
        {"/opt/corvane/setup.html", "/opt/corvane"},
        {"C:\\CORVANE\\SETUP.HLP", "C:\\CORVANE"},
        {"/a\\b/setup.html", "/a\\b"},
        {"/setup.html", ""},
        {"setup.html", ""},
    };
    for (const auto& c : dirs)
        EXPECT_EQ(SetupDirectoryOfHelpFile(c.pszHelpFile), c.pszDirectory) << c.pszHelpFile;

    // Case is ignored and equal texts match. A text shorter than the prefix does not: "more.ex"
    // lacks the last letter of "more.exe". An empty prefix matches any text.
    const struct {
        const char* pszText;
        const char* pszPrefix;
        bool bStarts;
    } prefixes[] = {
        {"/OPT/Corvane/MORE.EXE %1", "/opt/corvane/more.exe", true},
        {"/opt/corvane/more.exe", "/opt/corvane/more.exe", true},
        {"/opt/corvane/more.ex", "/opt/corvane/more.exe", false},
        {"/opt/other/more.exe %1", "/opt/corvane/more.exe", false},
        {"x", "", true},
    };
    for (const auto& c : prefixes)
        EXPECT_EQ(StartsWithNoCase(c.pszText, c.pszPrefix), c.bStarts) << c.pszText;
}

TEST_F(SetupInstall, StartValuesFromTheConfiguration)
{
    // With nothing stored, the directory comes from the path of the help file, in lower case.
    CSetupChoices fresh = ReadSetupChoices("/Opt/CORVANE/setup.html");
    EXPECT_EQ(fresh.m_strDirectory, "/opt/corvane");
    EXPECT_EQ(fresh.m_strEditor, "");
    EXPECT_EQ(fresh.m_strShell, "");
    EXPECT_EQ(fresh.m_strGzip, "");
    EXPECT_TRUE(fresh.m_bAddToFileManager);
    EXPECT_FALSE(fresh.m_bTextViewer);
    EXPECT_FALSE(fresh.m_bTextPrinter);

    // The section and the keys are found in any letter case. The stored directory goes before the
    // one of the help file and is lower-cased, while the editor and the shell keep their capitals.
    // Of the 300 letters for gzip 259 come back.
    WriteBytes(m_strIni, "[corvane]\nloadpath=C:/Suite/CORVANE\nEDITOR=Vi -X\nshell=/bin/Sh\ngzip=" +
                             std::string(300, 'g') + "\n");
    CSetupChoices stored = ReadSetupChoices("/opt/corvane/setup.html");
    EXPECT_EQ(stored.m_strDirectory, "c:/suite/corvane");
    EXPECT_EQ(stored.m_strEditor, "Vi -X");
    EXPECT_EQ(stored.m_strShell, "/bin/Sh");
    EXPECT_EQ(stored.m_strGzip, std::string(259, 'g'));
}

// A stored upper-case directory comes back lower-cased and is written so (the stored key keeps its
// spelling); a new key is written as Loadpath, which the readers asking for LoadPath find.
TEST_F(SetupInstall, InstallWritesTheDirectoryAsReadersFindIt)
{
    WriteBytes(m_strIni, "[Corvane]\nLoadPath=/OPT/CORVANE\n");
    // The stored directory is used, so /x must not turn up in the result.
    ASSERT_TRUE(InstallSuite(ReadSetupChoices("/x/setup.html")));
    EXPECT_NE(ReadBytes(m_strIni).find("LoadPath=/opt/corvane\n"), std::string::npos) << ReadBytes(m_strIni);
    // With the file gone there is no older spelling of the key to keep, and the install's own is
    // seen.
    std::filesystem::remove(m_strIni);
    ASSERT_TRUE(InstallSuite(Choices("/opt/corvane")));
    EXPECT_NE(ReadBytes(m_strIni).find("Loadpath=/opt/corvane\n"), std::string::npos) << ReadBytes(m_strIni);
    EXPECT_EQ(config::ExtensionLoadPath(), "/opt/corvane");
    EXPECT_EQ(config::ViewerLoadPath(), "/opt/corvane");
    EXPECT_EQ(AddOn(), "/opt/corvane/tessel.dll");
}

// The entry keeps the name tessel.dll; the host finds the library built beside it (lib*.so first),
// also when the folder has upper-case letters that the dialog lower-cased.
TEST_F(SetupInstall, FileManagerEntryLeadsToTheBuiltLibrary)
{
    std::string folder = m_strDir + "/Suite";
    std::filesystem::create_directory(folder);
    // Both names exist beside each other, so the search has to prefer the one that starts with
    // lib.
    WriteBytes(folder + "/libtessel.so", "");
    WriteBytes(folder + "/tessel.so", "");
    ASSERT_TRUE(InstallSuite(ReadSetupChoices(folder + "/setup.html")));
    std::string entry = AddOn();
    EXPECT_EQ(entry, platform::AsciiLower(folder) + "/tessel.dll");
    // The entry names the folder in lower case, but the result has the capital of "Suite": the
    // search finds the real spelling on disk.
    EXPECT_EQ(platform::FindProgramFile(entry), folder + "/libtessel.so");
}

TEST_F(SetupInstall, WithoutOptionsOnlyTheDirectoryAndGivenPrograms)
{
    // Each program has a stored value, so the checks below can tell a key that was left from one
    // that was replaced.
    WriteBytes(m_strIni, "[Corvane]\nEditor=emacs\nShell=/bin/zsh\nGzip=/usr/bin/gzip\n");
    WriteBytes(m_strRegistry, setup_test::EDITOR_REGISTRY);
    CSetupChoices choices = Choices("/opt/corvane");
    choices.m_bAddToFileManager = false;
    // The shell alone is given. The editor and gzip are empty in the choices, which means leave
    // them and not clear them.
    choices.m_strShell = "/bin/bash";
    ASSERT_TRUE(InstallSuite(choices));
    EXPECT_EQ(m_messages, std::vector<std::string>{"Setup complete"});
    EXPECT_EQ(Corvane("LoadPath"), "/opt/corvane");
    EXPECT_EQ(Corvane("Editor"), "emacs");
    EXPECT_EQ(Corvane("Shell"), "/bin/bash");
    EXPECT_EQ(Corvane("Gzip"), "/usr/bin/gzip");
    EXPECT_EQ(AddOn(), "<none>");
    EXPECT_EQ(ReadBytes(m_strRegistry), setup_test::EDITOR_REGISTRY);
}

TEST_F(SetupInstall, TextFileCommandsSetWhereTheKeysExist)
{
    WriteBytes(m_strRegistry, setup_test::EDITOR_REGISTRY);
    CSetupChoices choices = Choices("/opt/corvane");
    choices.m_strEditor = "vi";
    choices.m_strGzip = "gzip";
    choices.m_bTextViewer = true;
    choices.m_bTextPrinter = true;
    ASSERT_TRUE(InstallSuite(choices));
    EXPECT_EQ(m_messages, std::vector<std::string>{"Setup complete"});
    EXPECT_EQ(Command("txtfile\\shell\\open"), "/opt/corvane/more.exe %1");
    EXPECT_EQ(Command("txtfile\\shell\\print"), "/opt/corvane/more.exe /p %1");
    EXPECT_EQ(Corvane("Editor"), "vi");
    EXPECT_EQ(Corvane("Gzip"), "gzip");
    // An empty choice does not create a key either.
    EXPECT_EQ(Corvane("Shell"), "<none>");
}

// A missing key is reported once; a missing open key stops before the print key. Keys are never
// created, so a database without the text-file class stays as it was.
TEST_F(SetupInstall, MissingTextFileKeys)
{
    // Each row holds the database before, the two options, and both commands afterwards. In the
    // first row the missing open key stops the work, so the print command stays although its key
    // exists. In the second the open command is already written when the print key fails, and it
    // is not taken back.
    const struct {
        const char* pszRegistry;
        bool bViewer, bPrinter;
        const char* pszOpen;
        const char* pszPrint;
    } cases[] = {
        {"txtfile\\shell\\print\\command = notepad.exe /p %1\n", true, true, "<none>", "notepad.exe /p %1"},
        {"txtfile\\shell\\open\\command = notepad.exe %1\n", true, true, "/d/more.exe %1", "<none>"},
        {"txtfile\\shell\\open\\command = notepad.exe %1\n", false, true, "notepad.exe %1", "<none>"},
        {"", true, false, "<none>", "<none>"},
    };
    for (const auto& c : cases) {
        WriteBytes(m_strRegistry, c.pszRegistry);
        m_messages.clear();
        CSetupChoices choices = Choices("/d");
        choices.m_bTextViewer = c.bViewer;
        choices.m_bTextPrinter = c.bPrinter;
        EXPECT_FALSE(InstallSuite(choices)) << c.pszRegistry;
        // One message is expected even where both options were asked for, and no "Setup complete"
        // beside it.
        EXPECT_EQ(m_messages, std::vector<std::string>{"Text file registration fails - sorry!"}) << c.pszRegistry;
        EXPECT_EQ(Command("txtfile\\shell\\open"), c.pszOpen) << c.pszRegistry;
        EXPECT_EQ(Command("txtfile\\shell\\print"), c.pszPrint) << c.pszRegistry;
        // The entries in winfile.ini are written although the install returns false.
        EXPECT_EQ(Corvane("LoadPath"), "/d");
        EXPECT_EQ(AddOn(), "/d/tessel.dll");
    }
    // A database file that does not exist must not be created by the attempt.
    std::filesystem::remove(m_strRegistry);
    CSetupChoices choices = Choices("/d");
    choices.m_bTextViewer = true;
    EXPECT_FALSE(InstallSuite(choices));
    EXPECT_FALSE(std::filesystem::exists(m_strRegistry));
}

TEST_F(SetupInstall, UninstallRemovesOursAndKeepsTheRest)
{
    // The user's own parts are mixed in: a comment, the key Other and a second add-on. Each of
    // them is checked after the uninstall.
    WriteBytes(m_strIni, "; mine\n[Corvane]\nLoadpath=/opt/corvane\nEditor=vi\nShell=sh\nGzip=gzip\nShowPrint=1\n"
                         "Other=kept\n[AddOns]\nUNIX Tools=/opt/corvane/tessel.dll\nMore Tools=/x/y.dll\n");
    WriteBytes(m_strWinDir + "/more.ini", "[x]\n");
    UninstallSuite("/opt/corvane");
    EXPECT_EQ(m_messages, std::vector<std::string>{"Uninstall complete"});
    EXPECT_FALSE(std::filesystem::exists(m_strWinDir + "/more.ini"));
    // ShowPrint goes as well, although the install does not write it.
    for (const char* key : {"LoadPath", "Editor", "Shell", "Gzip", "ShowPrint"})
        EXPECT_EQ(Corvane(key), "<none>") << key;
    EXPECT_EQ(Corvane("Other"), "kept");
    EXPECT_EQ(AddOn(), "<none>");
    EXPECT_EQ(platform::GetProfileString("AddOns", "More Tools", "", 100, "winfile.ini"), "/x/y.dll");
    EXPECT_NE(ReadBytes(m_strIni).find("; mine"), std::string::npos);
}

// Only commands that start the viewer of the directory given, in any letter case, go back to the
// editor; missing keys, a missing more.ini or one that is a directory change nothing else.
TEST_F(SetupInstall, UninstallRestoresOnlyOurViewer)
{
    // Each row holds the directory given, both commands before and both after. The third gives
    // another directory than the open command has, so just the print command is restored. In the
    // fourth "more.ex" is one letter short of the viewer's name and stays. In the last a null
    // pointer means no open key; unlike the install, the uninstall still goes on to the print key.
    const struct {
        const char* pszDirectory;
        const char* pszOpen;
        const char* pszPrint;
        const char* pszOpenAfter;
        const char* pszPrintAfter;
    } cases[] = {
        {"/opt/corvane", "/opt/corvane/more.exe %1", "/opt/corvane/more.exe /p %1", "notepad.exe %1", "notepad.exe /p %1"},
        {"/opt/corvane", "/OPT/Corvane/MORE.EXE %1", "/opt/other/more.exe /p %1", "notepad.exe %1", "/opt/other/more.exe /p %1"},
        {"/opt/edited", "/opt/corvane/more.exe %1", "/opt/edited/more.exe /p %1", "/opt/corvane/more.exe %1", "notepad.exe /p %1"},
        {"/opt/corvane", "gedit %1", "/opt/corvane/more.ex", "gedit %1", "/opt/corvane/more.ex"},
        {"/opt/corvane", nullptr, "/opt/corvane/more.exe /p %1", "<none>", "notepad.exe /p %1"},
    };
    for (const auto& c : cases) {
        std::string registry;
        if (c.pszOpen)
            registry += std::string("txtfile\\shell\\open\\command = ") + c.pszOpen + "\n";
        registry += std::string("txtfile\\shell\\print\\command = ") + c.pszPrint + "\n";
        WriteBytes(m_strRegistry, registry);
        m_messages.clear();
        UninstallSuite(c.pszDirectory);
        EXPECT_EQ(m_messages, std::vector<std::string>{"Uninstall complete"});
        EXPECT_EQ(Command("txtfile\\shell\\open"), c.pszOpenAfter) << registry;
        EXPECT_EQ(Command("txtfile\\shell\\print"), c.pszPrintAfter) << registry;
    }
    std::filesystem::remove(m_strRegistry);
    // A folder with the name of the file to be deleted must stay, and the missing database must
    // not be made anew.
    std::filesystem::create_directory(m_strWinDir + "/more.ini");
    UninstallSuite("/opt/corvane");
    EXPECT_TRUE(std::filesystem::is_directory(m_strWinDir + "/more.ini"));
    EXPECT_FALSE(std::filesystem::exists(m_strRegistry));
}

// An install followed by an uninstall of the same directory leaves text files to the editor.
TEST_F(SetupInstall, InstallThenUninstall)
{
    WriteBytes(m_strRegistry, setup_test::EDITOR_REGISTRY);
    // Choices does not change the case as ReadSetupChoices does, so the commands are written with
    // these capitals. The uninstall below gets the path in lower case and must still know them as
    // its own.
    CSetupChoices choices = Choices("/Home/U/Corvane");
    choices.m_bTextViewer = true;
    choices.m_bTextPrinter = true;
    ASSERT_TRUE(InstallSuite(choices));
    UninstallSuite("/home/u/corvane");
    // The registration file is the same byte for byte, so both commands went back to exactly what
    // the editor had.
    EXPECT_EQ(ReadBytes(m_strRegistry), setup_test::EDITOR_REGISTRY);
    EXPECT_EQ(platform::GetProfileString("Corvane", "LoadPath", "", 100, "winfile.ini"), "");
}

} // namespace
