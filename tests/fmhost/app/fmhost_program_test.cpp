// fmhost run unattended with the built extension named in [AddOns] of a temporary winfile.ini:
// the listing, commands chosen from the extension's menu with the selection made by the script,
// the messages, and a real start that shows the started program's directory and arguments.
#include "tests/platform/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

// Starts the built fmhost as a separate process, steered by a script file and judged by its exit
// status and the transcript it leaves. Run writes the script, waits for the program and loads the
// transcript into m_strTranscript, which HasEvent and Listings then search. A test therefore calls
// Run before either of them, and each further Run replaces the transcript. The configuration is
// read by the started program, so WriteConfig has to come before the Run it is meant for.
const std::string PROGRAM = std::string(CORVANE_BINARY_DIR) + "/bin/fmhost";
const std::string LIBRARY = std::string(CORVANE_BINARY_DIR) + "/bin/tessel.dll";
// Compared as part of a whole transcript line, so the two blanks after the full stop count.
const char* const SEVERAL =
    "Multiple file selections cannot be made from this level.  Select a single file (or none) and then "
    "select the required tool; multiple files can be selected in the resulting dialog (where appropriate)";

class FmHostProgram : public ::testing::Test {
protected:
    // The blank in "b c.txt" is there for the quoting of command lines and for the column split in
    // Listings.
    void SetUp() override
    {
        m_dir.WriteFile("docs/a.txt", "a");
        m_dir.WriteFile("docs/b c.txt", "b");
        m_dir.WriteFile("docs/sub/d.txt", "d");
        WriteConfig("[AddOns]\nUNIX Tools=" + LIBRARY + "\n");
    }

    // Takes the text of the whole file: a test that adds a [Corvane] section has to repeat the
    // [AddOns] entry or the extension is not loaded.
    void WriteConfig(const std::string& text) { m_dir.WriteFile("win/winfile.ini", text); }

    // Runs fmhost on docs/ with the script; returns its exit status.
    int Run(const std::string& script, bool bRecord = true)
    {
        m_dir.WriteFile("script.txt", script);
        // The script and transcript names are relative, which works because of the cd in front.
        // Paths stand in single quotes against blanks. With bRecord the program gets
        // CORVANE_EXEC=record and logs its starts; the one test that passes false wants a real
        // start. Standard output is discarded, so the transcript is what remains to judge by.
        std::string command = "cd '" + m_dir.Path() + "' && CORVANE_SCRIPT=script.txt CORVANE_TRANSCRIPT=transcript.txt"
                              " CORVANE_WINDIR='" + m_dir.Join("win") + "' " + (bRecord ? "CORVANE_EXEC=record " : "") +
                              "'" + PROGRAM + "' '" + m_dir.Join("docs") + "' </dev/null >/dev/null 2>&1";
        int status = std::system(command.c_str());
        // Read whatever the status was, so that a failing assertion can print the transcript.
        m_strTranscript = m_dir.ReadFile("transcript.txt");
        // -1 can equal none of the statuses the tests expect, 0 and 3, so an abnormal end fails
        // them.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool HasEvent(const std::string& line) const
    {
        // Matches whole lines only: the newline put in front lets the first line match too, and
        // the one after keeps "exec\ta" from matching "exec\tab".
        return ("\n" + m_strTranscript).find("\n" + line + "\n") != std::string::npos;
    }

    // The names of each listing the transcript shows (the first column of its lines), in order.
    std::vector<std::vector<std::string>> Listings() const
    {
        std::vector<std::vector<std::string>> listings;
        std::size_t pos = 0;
        while ((pos = ("\n" + m_strTranscript).find("\nview\t", pos)) != std::string::npos) {
            // The searched copy has one extra newline in front, so pos there is the index of
            // "view" in the transcript itself. Adding 5 skips "view" and the tab: a transcript
            // that opens with a listing gives pos 0 and begin 5.
            std::size_t begin = pos + 5, end = m_strTranscript.find('\n', begin);
            // Rows are separated by a backslash and an n, two characters, since an event takes one
            // line. One more separator at the end lets the loop below treat the last row like the
            // others.
            std::string text = m_strTranscript.substr(begin, end - begin) + "\\n";
            std::vector<std::string> names;
            for (std::size_t at = 0, next; (next = text.find("\\n", at)) != std::string::npos; at = next + 2) {
                std::string line = text.substr(at, next - at);
                // The name ends at the first double blank, so the single blank in "b c.txt" stays
                // in the name.
                names.push_back(line.substr(0, line.find("  ")));
            }
            listings.push_back(names);
            // Because of the shift by one, end lies just before the newline that closes this
            // event, so a listing on the very next line is still found.
            pos = end;
        }
        return listings;
    }

    CTempDir m_dir;
    std::string m_strTranscript;
};

TEST_F(FmHostProgram, ListsTheDirectory)
{
    ASSERT_EQ(Run(""), 0);
    EXPECT_TRUE(HasEvent("title\tFile Manager - " + m_dir.Join("docs"))) << m_strTranscript;
    ASSERT_FALSE(Listings().empty()) << m_strTranscript;
    EXPECT_EQ(Listings().back(), (std::vector<std::string>{"..", "sub/", "a.txt", "b c.txt"})) << m_strTranscript;
    // a.txt holds one byte: five characters of name and fifteen blanks put its size, 1, in column
    // 21.
    EXPECT_NE(m_strTranscript.find("a.txt" + std::string(15, ' ') + "1  "), std::string::npos) << "the size column";
}

// The View popup's sorts and hidden files, and Up to the parent with the folder come from selected.
TEST_F(FmHostProgram, SortsShowsHiddenFilesAndGoesUp)
{
    m_dir.WriteFile("docs/.hidden", "");
    // The largest file, yet last by name, because the blank in "b c.txt" sorts before the i.
    // Sorting by size and by name thus give different lists.
    m_dir.WriteFile("docs/big.dat", std::string(5000, 'x'));
    ASSERT_EQ(Run("menu 32782\nmenu 32781\nmenu 32784\nmenu 32780\nmenu 32774\n"), 0) << m_strTranscript;
    std::vector<std::vector<std::string>> listings = Listings();
    // The first listing and one for each of the five commands. It must stop the test here, or n -
    // 5 below could wrap around. Counting from the end leaves room for extra listings at the
    // start.
    ASSERT_GE(listings.size(), 6u) << m_strTranscript;
    std::size_t n = listings.size();
    EXPECT_EQ(listings[n - 5], (std::vector<std::string>{"..", "sub/", "big.dat", "a.txt", "b c.txt"})) << "by size";
    EXPECT_EQ(listings[n - 4], (std::vector<std::string>{"..", "sub/", "big.dat", "a.txt", "b c.txt"})) << "by type";
    // Showing hidden files keeps the sort by type chosen before it: big.dat still stands ahead of
    // a.txt.
    EXPECT_EQ(listings[n - 3], (std::vector<std::string>{"..", "sub/", ".hidden", "big.dat", "a.txt", "b c.txt"}));
    EXPECT_EQ(listings[n - 2], (std::vector<std::string>{"..", "sub/", ".hidden", "a.txt", "b c.txt", "big.dat"}));
    // Only presence is checked, since the parent also holds this test's own files.
    EXPECT_NE(std::find(listings[n - 1].begin(), listings[n - 1].end(), "docs/"), listings[n - 1].end());
    EXPECT_TRUE(HasEvent("title\tFile Manager - " + m_dir.Path())) << m_strTranscript;
}

TEST_F(FmHostProgram, CommandsStartTheirLines)
{
    const std::string docs = m_dir.Join("docs");
    ASSERT_EQ(Run("menu 1001\n"
                  "selectlines 2\nmenu 1015\n"
                  "menu 57601\nfile " + docs + "/b c.txt\nmenu 1006\n"
                  "selectlines 1\nmenu 1004\nmenu 1050\n"), // du of the directory holding the selected [sub]
              0)
        << m_strTranscript;
    // Whole lines, so details count: the blank after -c stays though no file follows, and only the
    // path with a blank in it is quoted.
    const std::vector<std::string> expected = {"exec\tc:/corvane/diff.exe -c \t33", "exec\tc:/corvane/vostel.exe -w " + docs + "/a.txt\t33",
                                    "exec\tc:/corvane/grep.exe \"" + docs + "/b c.txt\"\t33",
                                    "exec\tc:/corvane/vostel.exe -d " + docs + "\t33",
                                    "exec\twinhelp.exe c:/corvane/calbrin.hlp\t33"};
    for (const std::string& line : expected)
        EXPECT_TRUE(HasEvent(line)) << line << "\n" << m_strTranscript;
}

TEST_F(FmHostProgram, InstallationDirectoryFromWinfileIni)
{
    // Loadpath takes the place of the c:/corvane seen in the other tests' command lines.
    WriteConfig("[AddOns]\nUNIX Tools=" + LIBRARY + "\n[Corvane]\nLoadpath=/opt/corvane\n");
    ASSERT_EQ(Run("menu 1022\n"), 0);
    EXPECT_TRUE(HasEvent("exec\t/opt/corvane/calbrin.exe -u \t33")) << m_strTranscript;
}

TEST_F(FmHostProgram, MessagesOwnedByTheHost)
{
    // Three selections in turn: none for 1010, two files for the first 1018 and one file for the
    // second. The files are picked in dialog 110.
    ASSERT_EQ(Run("menu 1010\n"
                  "menu 32771\ndialog 110\npick 111 a.txt\npick 111 b c.txt\nclick 1\nmenu 1018\n"
                  "menu 32771\ndialog 110\npick 111 a.txt\nclick 1\nmenu 1018\n"),
              0)
        << m_strTranscript;
    EXPECT_TRUE(HasEvent("message\tError\tNo file selected!\tOK")) << m_strTranscript;
    EXPECT_TRUE(HasEvent(std::string("message\tCorvane File Selection\t") + SEVERAL + "\tOK")) << m_strTranscript;
    // The transcript writes the line end inside the message as \r\n in characters, which keeps the
    // event on one line for HasEvent.
    EXPECT_TRUE(HasEvent("message\tUNIX Tools for Windows\t        Corvane Version 1.5\\r\\n\tOK")) << m_strTranscript;
    // None of the three commands may start a program.
    EXPECT_EQ(m_strTranscript.find("exec\t"), std::string::npos);
}

TEST_F(FmHostProgram, UnassignedAndMissingCommandsAreNotOffered)
{
    // Status 3 reports a script step that could not be carried out, and the error event names the
    // line of the script.
    ASSERT_EQ(Run("menu 1019\n"), 3);
    EXPECT_TRUE(HasEvent("error\tline 1: the main window has no command 1019")) << m_strTranscript;
    WriteConfig("");
    ASSERT_EQ(Run("menu 1015\n"), 3) << "no extension, no menu";
}

// A real start: the editor is a script that writes where it runs and what it was given.
TEST_F(FmHostProgram, TheStartedProgramRunsInTheSelectedFilesDirectory)
{
    const std::string editor = m_dir.Join("editor.sh"), report = m_dir.Join("report.txt");
    // The report is written under another name and then renamed, so once report.txt exists it is
    // complete and the wait below may stop at its existence alone.
    m_dir.WriteFile("editor.sh", "#!/bin/sh\npwd > '" + report + ".part'\nprintf '%s\\n' \"$@\" >> '" + report +
                                     ".part'\nmv '" + report + ".part' '" + report + "'\n");
    chmod(editor.c_str(), 0755);
    // no-shell is never created, so command 1017 has to fail and show its message.
    WriteConfig("[AddOns]\nUNIX Tools=" + LIBRARY + "\n[Corvane]\nEditor=" + editor + "\nShell=" +
                m_dir.Join("no-shell") + "\n");
    ASSERT_EQ(Run("menu 57601\nfile " + m_dir.Join("docs/sub/d.txt") + "\nmenu 1016\nmenu 1017\n", false), 0)
        << m_strTranscript;
    EXPECT_TRUE(HasEvent("exec\t" + editor + " " + m_dir.Join("docs/sub/d.txt") + "\t33")) << m_strTranscript;
    EXPECT_TRUE(HasEvent("message\tShell Option\tCant run command interpreter - sorry\tOK")) << m_strTranscript;
    // fmhost may end before the editor has finished, so the report is awaited for up to 200 times
    // 25 ms, five seconds. If it never comes, the comparison below fails.
    for (int i = 0; i < 200 && !std::filesystem::exists(report); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // The first line is the working directory and then comes one line per argument, so a surplus
    // argument would fail the test too.
    EXPECT_EQ(m_dir.ReadFile("report.txt"), m_dir.Join("docs/sub") + "\n" + m_dir.Join("docs/sub/d.txt") + "\n");
}

} // namespace
