// The whole program run unattended: what the dialog shows for each command line, the OK checks,
// the directory list, Help, and each of the eight conversions from dialog to files and events.
#include "common/suite_config.h"
#include "platform/dos_files.h"
#include "tests/calbrin/lineends/calbrin_fixture.h"

#include <filesystem>
#include <sys/wait.h>

using calbrin_test::ReadAll;
using calbrin_test::WriteFile;

namespace {

// Starts the built program through the shell with a script of dialog actions, then judges it by
// its exit status, the tab-separated lines of its transcript and the files it leaves. Run writes
// the script, waits for the program and loads the transcript into m_strTranscript, which HasEvent
// and the direct searches read. An expectation therefore concerns the latest Run, and must come
// before the next one replaces the text. The tests use relative file names, so their current
// directory has to be the one Run changes to.
const std::string PROGRAM = std::string(CORVANE_BINARY_DIR) + "/bin/calbrin";
const char* const TITLE = "Calbrin Windows Application";

class CalbrinProgram : public calbrin_test::CConverterTest {
protected:
    // Runs calbrin in the test directory with the script; returns its exit status.
    int Run(const std::string& arguments, const std::string& script, bool bRecordExec = false)
    {
        WriteFile(m_strRoot + "/script.txt", script);
        // The paths are quoted for the shell, but arguments is pasted in as it stands, so a case
        // brings its own quotes: "-d ''" passes a second, empty argument. The record setting
        // applies to this one child and makes it log program starts.
        std::string command = "cd '" + m_strRoot + "' && CORVANE_SCRIPT='" + m_strRoot + "/script.txt' CORVANE_TRANSCRIPT='" +
                              m_strRoot + "/transcript.txt' CORVANE_WINDIR='" + m_strRoot + "/windows' " +
                              (bRecordExec ? "CORVANE_EXEC=record " : "") + "'" + PROGRAM + "' " + arguments +
                              " </dev/null >/dev/null 2>&1";
        int status = std::system(command.c_str());
        m_strTranscript = ReadAll(m_strRoot + "/transcript.txt");
        // -1 lies outside the range of exit statuses, so a shell that did not exit normally cannot
        // pass for a status of 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool HasEvent(const std::string& line) const
    {
        // The newlines on both sides force a whole-line match, and the one put in front lets the
        // first line match too. Without them "field\t1000\t1" would also be found in a longer
        // value.
        return ("\n" + m_strTranscript).find("\n" + line + "\n") != std::string::npos;
    }

    std::string m_strTranscript;
};

// The order is that of the dialog's controls, not of the numbers: index 4 is 1007 and index 6 is
// 1004, so an id cannot be computed as 1000 plus the index.
const char* const RADIO_IDS[] = {"1000", "1001", "1002", "1003", "1007", "1008", "1004", "1005"};

TEST_F(CalbrinProgram, CommandLinePreselects)
{
    // From is the part after the last separator in lower case, so "-e y.txt", which has no
    // separator, selects index 2 but leaves From empty. A letter that is not known, such as -z or
    // the capital -D, falls back to index 0.
    const struct {
        const char* pszArguments;
        int nChecked; // index in control order
        const char* pszFrom;
    } cases[] = {
        {"", 0, ""},
        {"-d ''", 1, ""},
        {"-z 'C:\\X\\Y.TXT'", 0, "y.txt"},
        {"'C:\\X\\Y.TXT'", 0, "y.txt"},
        {"-D 'C:\\X\\Y.TXT'", 0, "y.txt"},
        {"-e y.txt", 2, ""},
        {"-y /home/u/ARCHIVE.Z", 5, "archive.z"},
        {"-r /d/a.gz", 7, "a.gz"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run(c.pszArguments, "dialog 110\nclick 2\n"), 0) << c.pszArguments;
        EXPECT_TRUE(HasEvent(std::string("field\t121\t") + c.pszFrom)) << c.pszArguments << "\n" << m_strTranscript;
        // Going through the eight buttons also proves that no second one is checked.
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(HasEvent(std::string("field\t") + RADIO_IDS[i] + (i == c.nChecked ? "\t1" : "\t0")))
                << c.pszArguments << " " << RADIO_IDS[i];
        EXPECT_TRUE(HasEvent("dialog\t110\tend\tCANCEL")) << m_strTranscript;
    }
}

// Cancel: no conversion, no message, and no window but the dialog.
TEST_F(CalbrinProgram, CancelRunsNothingAndShowsNoWindow)
{
    WriteFile("a.txt", "a\n");
    // The script has to set From itself because "a.txt" has no separator and is not taken over.
    // With the field filled, OK would have turned the file into "a\r\n", so the unchanged bytes
    // show that Cancel prevented it.
    ASSERT_EQ(Run("-u a.txt", "dialog 110\nset 121 a.txt\nclick 2\n"), 0);
    EXPECT_EQ(ReadAll("a.txt"), "a\n");
    EXPECT_EQ(m_strTranscript.find("message\t"), std::string::npos);
    EXPECT_EQ(m_strTranscript.find("title\t"), std::string::npos);
    EXPECT_TRUE(HasEvent("field\t123\t" + platform::AsciiLower(m_strRoot))) << m_strTranscript;
}

TEST_F(CalbrinProgram, OkChecksKeepTheDialogOpen)
{
    std::string longName(101, 'n');
    // The first OK meets an empty From; the second has a From but 101 characters in field 124, one
    // over the limit. The closing Cancel can only be recorded if the dialog survived both.
    ASSERT_EQ(Run("", "dialog 110\nclick 1\nset 121 a.txt\nset 124 " + longName + "\nclick 1\nclick 2\n"), 0);
    EXPECT_TRUE(HasEvent(std::string("message\t") + TITLE + "\tNo input file specified\tOK")) << m_strTranscript;
    EXPECT_TRUE(HasEvent(std::string("message\t") + TITLE + "\tPlease enter no more than 100 characters.\tOK"))
        << m_strTranscript;
    EXPECT_TRUE(HasEvent("dialog\t110\tend\tCANCEL"));
}

TEST_F(CalbrinProgram, DoubleClicksCollectFilesAndChangeDirectory)
{
    std::filesystem::create_directory("sub");
    WriteFile("sub/a.txt", "a");
    WriteFile("sub/b.txt", "b");
    // Two double-clicked names gather in From with a blank between them. Each show writes the
    // fields out again, so the transcript holds the state in sub and, after it, the state back in
    // the parent.
    ASSERT_EQ(Run("", "dialog 110\ndblclick 1006 [sub]\ndblclick 1006 a.txt\ndblclick 1006 b.txt\nshow\n"
                      "dblclick 1006 [..]\nshow\nclick 2\n"),
              0);
    EXPECT_TRUE(HasEvent("field\t121\ta.txt b.txt")) << m_strTranscript;
    EXPECT_TRUE(HasEvent("field\t123\t" + platform::AsciiLower(m_strRoot + "/sub"))) << m_strTranscript;
    EXPECT_TRUE(HasEvent("field\t1006\t[..]\\na.txt\\nb.txt")) << m_strTranscript;
    std::size_t last = m_strTranscript.rfind("field\t121\t");
    // The last From line must end right after its tab: the eleven characters include the newline,
    // so a name left over from sub would fail here. Changing directory has to empty the field.
    EXPECT_EQ(m_strTranscript.substr(last, 11), "field\t121\t\n");
    EXPECT_NE(m_strTranscript.rfind("field\t123\t" + platform::AsciiLower(m_strRoot) + "\n"), std::string::npos);
}

TEST_F(CalbrinProgram, HelpOpensContents)
{
    ASSERT_EQ(Run("", "dialog 110\nclick 3\nclick 2\n"), 0);
    EXPECT_TRUE(HasEvent("help\t" + PROGRAM + ".html\tcontents")) << m_strTranscript;
}

TEST_F(CalbrinProgram, LineEndConversions)
{
    WriteFile("a.txt", "a\nb\n");
    // From becomes "a.txt", without the directory and in lower case. As To is empty, the result
    // replaces the input; the next run names b.txt and writes there.
    ASSERT_EQ(Run("-u /x/A.TXT", "dialog 110\nclick 1\n"), 0);
    EXPECT_EQ(ReadAll("a.txt"), "a\r\nb\r\n");
    ASSERT_EQ(Run("-d /x/a.txt", "dialog 110\nset 122 b.txt\nclick 1\n"), 0);
    EXPECT_EQ(ReadAll("b.txt"), "a\nb\n");
    EXPECT_TRUE(HasEvent("dialog\t110\tend\tOK"));
    EXPECT_TRUE(calbrin_test::TemporaryNames(".").empty());
}

TEST_F(CalbrinProgram, UuencodeAndUudecode)
{
    WriteFile("data.bin", "A");
    chmod("data.bin", 0644);
    ASSERT_EQ(Run("-e /x/data.bin", "dialog 110\nset 122 data.uue\nset 124 Unix.Name\nclick 1\n"), 0);
    // The byte 0x41 gives the six-bit groups 16, 16, 0, 0, which plus 32 are "00" and two blanks;
    // "!" is 32 plus the length 1. The line holding one blank is the zero-length line before end.
    // The mode 644 comes from the chmod above, which makes it independent of the umask.
    EXPECT_EQ(ReadAll("data.uue"), "begin 644 Unix.Name\r\n!00  \r\n \r\nend\r\n");
    ASSERT_EQ(Run("-f /x/data.uue", "dialog 110\nclick 1\n"), 0);
    // Decoding takes the name from the begin line and shortens its extension to three characters,
    // so "Unix.Name" arrives as "Unix.Nam".
    EXPECT_EQ(ReadAll("Unix.Nam"), "A");
    ASSERT_EQ(Run("-e /x/data.bin", "dialog 110\nclick 1\n"), 0);
    EXPECT_TRUE(HasEvent(std::string("message\t") + TITLE + "\tNo ouput file specified\tOK")) << m_strTranscript;
}

TEST_F(CalbrinProgram, CompressAndUncompress)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "compressible line of text\n";
    WriteFile("c.txt", text);
    ASSERT_EQ(Run("-x /x/c.txt", "dialog 110\nclick 1\n"), 0);
    // The first two bytes mark the compress format; the third combines block mode (0x80) with a
    // limit of 16 bits per code. The name stays c.txt, so the next run reads the same file.
    EXPECT_EQ(ReadAll("c.txt").substr(0, 3), "\x1f\x9d\x90");
    ASSERT_EQ(Run("-y /x/c.txt", "dialog 110\nset 122 plain.txt\nclick 1\n"), 0);
    EXPECT_EQ(ReadAll("plain.txt"), text);
}

TEST_F(CalbrinProgram, GzipAndGunzipStartTheConfiguredProgram)
{
    ASSERT_EQ(Run("-s /x/a.txt", "dialog 110\nclick 1\n", true), 0);
    EXPECT_TRUE(HasEvent(std::string("message\t") + TITLE + "\tGzip not set - rerun Corvane setup\tOK"));
    config::WriteGzip(std::string("/opt/gz/gzip -9"));
    // To is filled to show that it has no part in the command line. The option stored with the
    // setting stays in front of -N and -v.
    ASSERT_EQ(Run("-s /x/a.txt", "dialog 110\nset 121 a.txt b.txt\nset 122 ignored\nclick 1\n", true), 0);
    EXPECT_TRUE(HasEvent("exec\t/opt/gz/gzip -9 -N -v a.txt b.txt\t33")) << m_strTranscript;
    ASSERT_EQ(Run("-r /x/a.gz", "dialog 110\nclick 1\n", true), 0);
    EXPECT_TRUE(HasEvent("exec\t/opt/gz/gzip -9 -N -v -d a.gz\t33")) << m_strTranscript;
    // The launcher's name, lower-cased, still names the file; a blank in it splits nothing.
    WriteFile("Sp Ace.TXT", "x");
    ASSERT_EQ(Run("-s '/x/Sp Ace.TXT'", "dialog 110\nclick 1\n", true), 0);
    EXPECT_TRUE(HasEvent("exec\t/opt/gz/gzip -9 -N -v \"Sp Ace.TXT\"\t33")) << m_strTranscript;
}

} // namespace
