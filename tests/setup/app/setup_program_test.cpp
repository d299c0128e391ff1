// The whole program run unattended: the dialog's start values, install and uninstall from dialog
// to winfile.ini and the registration database, the Uninstall question, Cancel, Browse and Help.
#include "tests/setup/install/setup_fixture.h"

#include <filesystem>
#include <sys/wait.h>

using setup_test::ReadBytes;
using setup_test::WriteBytes;

namespace {

const std::string PROGRAM = std::string(CORVANE_BINARY_DIR) + "/bin/setup";
const std::string PROGRAM_DIR = std::string(CORVANE_BINARY_DIR) + "/bin";

// Starts the built program as a separate process. Results are therefore read from what it leaves
// behind: the transcript, winfile.ini and the registration file.
class SetupProgram : public setup_test::CSetupTest {
protected:
    // Runs setup in the test directory with the script; returns its exit status.
    int Run(const std::string& script, const std::string& program = PROGRAM)
    {
        WriteBytes(m_strDir + "/script.txt", script);
        // The settings are given to this one command and do not stay in the test's own
        // environment. The single quotes keep paths with blanks in one piece.
        std::string command = "cd '" + m_strDir + "' && CORVANE_SCRIPT='" + m_strDir + "/script.txt' CORVANE_TRANSCRIPT='" +
                              m_strDir + "/transcript.txt' CORVANE_EXEC=record '" + program + "' </dev/null >/dev/null 2>&1";
        int status = std::system(command.c_str());
        m_strTranscript = ReadBytes(m_strDir + "/transcript.txt");
        // A program ended by a signal has no exit status. It gives -1, which no normal exit can
        // give, so a check for 0 fails.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool HasEvent(const std::string& line) const
    {
        // The added line breaks make this a match of whole lines, the first one included:
        // "field\t102\tvi" is not found in "field\t102\tvim".
        return ("\n" + m_strTranscript).find("\n" + line + "\n") != std::string::npos;
    }

    std::string m_strTranscript;
};

// Changes A to Z and nothing else, so the bytes of UTF-8 letters in a path stay as they are.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

TEST_F(SetupProgram, StartValues)
{
    // Control 2 is Cancel, so this run just opens the dialog and leaves it again.
    ASSERT_EQ(Run("dialog 101\nclick 2\n"), 0);
    // Each entry is a control number, a tab and the start value. The directory, 101, is left blank
    // here because it depends on the build folder; the loop below puts it in.
    const char* const fresh[] = {"101\t", "102\t", "106\t", "111\t", "103\t1", "105\t0", "107\t0"};
    std::string expected = "dialog\t101\topen\n";
    for (const char* field : fresh)
        expected += std::string("field\t") + field + (std::string(field) == "101\t" ? Lower(PROGRAM_DIR) : "") + "\n";
    expected += "dialog\t101\tend\tCANCEL\n";
    // The whole transcript is compared, so an extra event or a changed order fails too.
    EXPECT_EQ(m_strTranscript, expected);

    // The stored directory must come back in lower case, while the editor keeps its capital: "Vi"
    // stays "Vi".
    WriteBytes(m_strIni, "[Corvane]\nLoadPath=/OPT/Corvane\nEditor=Vi\nShell=/bin/sh\nGzip=/usr/bin/gzip\n");
    ASSERT_EQ(Run("dialog 101\nclick 2\n"), 0);
    for (const char* field : {"101\t/opt/corvane", "102\tVi", "106\t/bin/sh", "111\t/usr/bin/gzip"})
        EXPECT_TRUE(HasEvent(std::string("field\t") + field)) << field << "\n" << m_strTranscript;
}

// Without a stored directory the one that holds the program is offered, lower-cased.
TEST_F(SetupProgram, DirectoryOfTheProgramInLowerCase)
{
    // The copy stands in a folder that surely has capitals, which the build folder may not have.
    std::string upper = m_strDir + "/CORVANE";
    std::filesystem::create_directory(upper);
    std::filesystem::copy_file(PROGRAM, upper + "/setup");
    std::filesystem::permissions(upper + "/setup", std::filesystem::perms::owner_all);
    // Control 1 is OK, so the lower-cased directory goes on into winfile.ini.
    ASSERT_EQ(Run("dialog 101\nclick 1\n", upper + "/setup"), 0);
    EXPECT_TRUE(HasEvent("field\t101\t" + Lower(upper))) << m_strTranscript;
    EXPECT_NE(ReadBytes(m_strIni).find("Loadpath=" + Lower(upper) + "\n"), std::string::npos);
}

TEST_F(SetupProgram, InstallThenUninstall)
{
    WriteBytes(m_strRegistry, setup_test::EDITOR_REGISTRY);
    WriteBytes(m_strIni, "[Corvane]\nShell=/bin/zsh\nShowPrint=1\n");
    // Boxes 105 and 107 ask for the open and the print command. Box 103 is not touched and starts
    // checked, which brings the [AddOns] entry. The shell, 106, is not set and keeps its stored
    // value.
    ASSERT_EQ(Run("dialog 101\nset 101 /opt/corvane\nset 102 /usr/bin/vi\nset 111 /usr/bin/gzip\n"
                  "check 105 1\ncheck 107 1\nclick 1\n"),
              0);
    EXPECT_TRUE(HasEvent("dialog\t101\tend\tOK")) << m_strTranscript;
    EXPECT_TRUE(HasEvent("message\tCorvane SETUP\tSetup complete\tOK")) << m_strTranscript;
    // The new keys follow those already in the section, and the new section comes last after a
    // blank line.
    EXPECT_EQ(ReadBytes(m_strIni), "[Corvane]\nShell=/bin/zsh\nShowPrint=1\nLoadpath=/opt/corvane\n"
                                   "Editor=/usr/bin/vi\nGzip=/usr/bin/gzip\n\n"
                                   "[AddOns]\nUNIX Tools=/opt/corvane/tessel.dll\n");
    EXPECT_EQ(ReadBytes(m_strRegistry), "txtfile = Text Document\n"
                                        "txtfile\\shell\\open\\command = /opt/corvane/more.exe %1\n"
                                        "txtfile\\shell\\print\\command = /opt/corvane/more.exe /p %1\n");
    EXPECT_EQ(m_strTranscript.find("title\t"), std::string::npos);

    // Planted so that the uninstall has a file to delete.
    WriteBytes(m_strWinDir + "/more.ini", "[more]\n");
    // No directory is typed here. The dialog takes it from the Loadpath that the first run stored,
    // and so the uninstall recognises the commands written by that run.
    ASSERT_EQ(Run("dialog 101\nclick 110\nanswer yes\n"), 0);
    EXPECT_TRUE(HasEvent("message\tCorvane SETUP\tUninstall - are you sure?\tYES")) << m_strTranscript;
    EXPECT_TRUE(HasEvent("dialog\t101\tend\tOK")) << m_strTranscript;
    EXPECT_TRUE(HasEvent("message\tCorvane SETUP\tUninstall complete\tOK")) << m_strTranscript;
    // The keys go, but both section headings stay.
    EXPECT_EQ(ReadBytes(m_strIni), "[Corvane]\n\n[AddOns]\n");
    EXPECT_EQ(ReadBytes(m_strRegistry), setup_test::EDITOR_REGISTRY);
    EXPECT_FALSE(std::filesystem::exists(m_strWinDir + "/more.ini"));
}

// Uninstall compares with the directory as edited in the dialog, not as stored.
TEST_F(SetupProgram, UninstallUsesTheEditedDirectory)
{
    // The open command lies in the directory that will be typed, in other letter case. The print
    // command lies in the stored one.
    const std::string installed = "txtfile\\shell\\open\\command = /OPT/CORVANE/more.exe %1\n"
                                  "txtfile\\shell\\print\\command = /opt/old/more.exe /p %1\n";
    WriteBytes(m_strRegistry, installed);
    WriteBytes(m_strIni, "[Corvane]\nLoadpath=/opt/old\n");
    // The open command goes back to notepad.exe although its case differs from the typed path. The
    // print command is left alone, because /opt/old is no longer the directory in the dialog.
    ASSERT_EQ(Run("dialog 101\nset 101 /opt/corvane\nclick 110\nanswer yes\n"), 0);
    EXPECT_EQ(ReadBytes(m_strRegistry), "txtfile\\shell\\open\\command = notepad.exe %1\n"
                                        "txtfile\\shell\\print\\command = /opt/old/more.exe /p %1\n");
}

// No to the question keeps the dialog open and changes nothing; Cancel then writes nothing.
TEST_F(SetupProgram, UninstallAnsweredNoThenCancel)
{
    WriteBytes(m_strIni, "[Corvane]\nLoadpath=/opt/corvane\n");
    WriteBytes(m_strRegistry, "txtfile\\shell\\open\\command = /opt/corvane/more.exe %1\n");
    // The show step writes the fields to the transcript after the No. It proves that the dialog is
    // still open and still holds the "vi" typed before the question.
    ASSERT_EQ(Run("dialog 101\nset 102 vi\nclick 110\nanswer no\nshow\nclick 2\n"), 0);
    EXPECT_TRUE(HasEvent("message\tCorvane SETUP\tUninstall - are you sure?\tNO")) << m_strTranscript;
    EXPECT_TRUE(HasEvent("field\t102\tvi")) << m_strTranscript;
    EXPECT_TRUE(HasEvent("dialog\t101\tend\tCANCEL")) << m_strTranscript;
    EXPECT_EQ(m_strTranscript.find("Uninstall complete"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_strIni), "[Corvane]\nLoadpath=/opt/corvane\n");
    EXPECT_EQ(ReadBytes(m_strRegistry), "txtfile\\shell\\open\\command = /opt/corvane/more.exe %1\n");
}

TEST_F(SetupProgram, MissingOpenKeyReportsAndLeavesPrint)
{
    WriteBytes(m_strRegistry, "txtfile\\shell\\print\\command = notepad.exe /p %1\n");
    // Both commands are asked for, but the open key is missing. The install stops there, so the
    // print command still names notepad.exe although its key exists.
    ASSERT_EQ(Run("dialog 101\nset 101 /d\ncheck 105 1\ncheck 107 1\nclick 1\n"), 0);
    EXPECT_TRUE(HasEvent("message\tCorvane SETUP\tText file registration fails - sorry!\tOK")) << m_strTranscript;
    EXPECT_EQ(m_strTranscript.find("Setup complete"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_strRegistry), "txtfile\\shell\\print\\command = notepad.exe /p %1\n");
    // The failed registration does not undo the directory in winfile.ini.
    EXPECT_NE(ReadBytes(m_strIni).find("Loadpath=/d\n"), std::string::npos);
}

// Browse puts the chosen program, lower-cased, into its own field and keeps what was typed in the
// others; a cancelled choice changes nothing. Help opens the contents.
TEST_F(SetupProgram, BrowseAndHelp)
{
    // Buttons 5, 6 and 7 browse for fields 102, 106 and 111, and 3 is Help. Each file line answers
    // the choice opened just before it.
    ASSERT_EQ(Run("dialog 101\nset 101 /typed\nclick 5\nfile /Usr/Bin/VIM\nclick 6\nfile cancel\n"
                  "click 7\nfile /opt/GZ\nclick 3\nshow\nclick 2\n"),
              0);
    // The fields are also listed when the dialog opens, so the last listing is the one made by
    // show.
    std::size_t shown = m_strTranscript.rfind("field\t101\t");
    ASSERT_NE(shown, std::string::npos);
    // Field 106 is still empty because its choice was cancelled. The typed directory has survived
    // two accepted choices.
    EXPECT_EQ(m_strTranscript.substr(shown), "field\t101\t/typed\nfield\t102\t/usr/bin/vim\nfield\t106\t\n"
                                             "field\t111\t/opt/gz\nfield\t103\t1\nfield\t105\t0\nfield\t107\t0\n"
                                             "dialog\t101\tend\tCANCEL\n");
    // The help file is named after the program's full path with ".html" added.
    EXPECT_TRUE(HasEvent("help\t" + PROGRAM + ".html\tcontents")) << m_strTranscript;
    // Neither browsing nor Cancel may create winfile.ini.
    EXPECT_FALSE(std::filesystem::exists(m_strIni));
}

} // namespace
