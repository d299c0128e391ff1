// The whole program run unattended: start-up with and without an archive, the detection messages,
// the greyed commands, listing, Details, Read of selected members, Write in Create and Append mode,
// New and Close, and the question before Create replaces members.
#include "platform/dos_files.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

// Runs the built ostrel once per script and judges it from outside, by its exit status, its
// transcript and the files it leaves. Run writes the script, starts the program through the shell
// and loads the transcript; HasEvent and LastView search that loaded copy, so they speak of the
// latest Run. Files stay in the temporary directory between the runs of one test, which lets a
// later run open an archive that an earlier one made.
const std::string PROGRAM = std::string(CORVANE_BINARY_DIR) + "/bin/ostrel";

class COstrelProgram : public ::testing::Test {
protected:
    // Runs ostrel in the test directory with the script; returns its exit status.
    int Run(const std::string& strArguments, const std::string& strScript)
    {
        m_dir.WriteFile("script.txt", strScript);
        // The cd comes first because the script, the transcript and the archive arguments are
        // given relative to the test directory. The quotes keep paths with spaces whole, while
        // strArguments is left for the shell to split.
        std::string strCommand = "cd '" + m_dir.Path() + "' && CORVANE_SCRIPT=script.txt CORVANE_TRANSCRIPT=transcript.txt "
                                 "CORVANE_WINDIR='" + m_dir.Join("windows") + "' '" + PROGRAM + "' " + strArguments +
                                 " </dev/null >/dev/null 2>&1";
        int nStatus = std::system(strCommand.c_str());
        m_strTranscript = m_dir.ReadFile("transcript.txt");
        // -1 means the shell itself did not exit normally, so it cannot be mistaken for an exit
        // status.
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }

    bool HasEvent(const std::string& strLine) const
    {
        // The line breaks on both sides make this a match of whole lines, and the one put in front
        // lets the first line match too.
        return ("\n" + m_strTranscript).find("\n" + strLine + "\n") != std::string::npos;
    }

    // The last view event's text.
    std::string LastView() const
    {
        // The added line break shifts positions by one, so nAt, found in the longer string, is
        // where "view" itself begins in m_strTranscript. The 5 below skips "view" and its tab.
        std::size_t nAt = ("\n" + m_strTranscript).rfind("\nview\t");
        if (nAt == std::string::npos)
            return "<none>";
        std::size_t nEnd = m_strTranscript.find('\n', nAt);
        return m_strTranscript.substr(nAt + 5, nEnd - nAt - 5);
    }

    // Writing src with its subdirectories gives four members, as sub/ is one of its own beside the
    // three files.
    void MakeSource()
    {
        m_dir.WriteFile("src/a.txt", "alpha\n");
        m_dir.WriteFile("src/b.txt", "beta\n");
        m_dir.WriteFile("src/sub/c.txt", "gamma\n");
    }

    CTempDir m_dir;
    std::string m_strTranscript;
};

TEST_F(COstrelProgram, StartsWithoutAnArchive)
{
    ASSERT_EQ(Run("", "close\n"), 0);
    EXPECT_TRUE(HasEvent("title\tOstrel - [No Archive]")) << m_strTranscript;
    // Every command needs a run of its own, since choosing a greyed one ends the run with status
    // 3.
    for (const char* pszCommand : {"32782", "32776", "32777", "32779", "32783"}) {
        EXPECT_EQ(Run("", std::string("menu ") + pszCommand + "\n"), 3) << pszCommand << " is greyed";
    }
    EXPECT_EQ(Run("", "menu 32781\nmenu 32784\nclose\n"), 0) << "Close Archive and Verbose are always there";
}

TEST_F(COstrelProgram, DetectionMessages)
{
    // 100 bytes do not fill one 512-byte tar block and give the read error; 600 bytes get past
    // that and fail on the type instead.
    m_dir.WriteFile("short.a", std::string(100, '0'));
    m_dir.WriteFile("text.a", std::string(600, 'x'));
    const std::pair<std::string, std::string> cases[] = {
        {"short.a", "Cant read archive - sorry"},
        {"text.a", "Unknown archive type - sorry"},
        {"missing.a", "cant open " + m_dir.Join("missing.a")},
    };
    for (const auto& [strName, strMessage] : cases) {
        ASSERT_EQ(Run(strName, "close\n"), 0) << strName;
        EXPECT_TRUE(HasEvent("message\tOstrel\t" + strMessage + "\tOK")) << m_strTranscript;
        // Read is greyed again, which shows that the failed open left no archive behind.
        EXPECT_EQ(Run(strName, "menu 32776\n"), 3) << "no archive stays open";
    }
}

TEST_F(COstrelProgram, WriteListReadAndDetails)
{
    MakeSource();
    m_dir.WriteFile("new.tar", "");
    // Lines count from 0, so selecting 1 to 3 takes b.txt, sub/ and sub/c.txt and leaves out
    // a.txt, which must then be missing from the output directory.
    std::string strScript = "menu 32777\ndialog 107\nset 1001 " + m_dir.Join("src") +
                            "\nradio 1003\nclick 1\n"
                            "menu 32784\n"
                            "menu 32782\ndialog 110\nclick 1\n"
                            "selectlines 1 3\nmenu 32776\ndialog 102\nset 1001 " + m_dir.Join("out") +
                            "\nclick 1\nclose\n";
    std::filesystem::create_directories(m_dir.Join("out"));
    ASSERT_EQ(Run("new.tar", "close\n"), 0) << m_strTranscript;
    EXPECT_TRUE(HasEvent("message\tOstrel\tCant read archive - sorry\tOK")) << "an empty file cannot be opened";

    // So the archive is made by New, which leaves it open though empty.
    strScript = "menu 57600\nfile " + m_dir.Join("made.tar") + "\n" + strScript;
    ASSERT_EQ(Run("", strScript), 0) << m_strTranscript;
    EXPECT_TRUE(HasEvent("title\tOstrel - made.tar")) << m_strTranscript;
    // The transcript writes a view's line breaks as a backslash and an n, so the whole list stays
    // one event on one line.
    EXPECT_EQ(LastView(), "a.txt\\nb.txt\\nsub/\\nsub/c.txt");
    EXPECT_TRUE(HasEvent("field\t1019\tustar"));
    EXPECT_TRUE(HasEvent("field\t1020\t4"));
    EXPECT_TRUE(HasEvent("field\t1002\t0")) << "lines selected: Selected files only is proposed";
    EXPECT_EQ(m_dir.ReadFile("out/b.txt"), "beta\n");
    EXPECT_EQ(m_dir.ReadFile("out/sub/c.txt"), "gamma\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("out/a.txt")));
}

TEST_F(COstrelProgram, AppendKeepsTheFormatAndCloseEmptiesTheList)
{
    MakeSource();
    // The first write picks radio 1019 and makes a cpio archive. The second picks 1020, which
    // gives old tar when an archive is created, together with 1022 for Append, so the format asked
    // for and the format present differ.
    std::string strScript = "menu 57600\nfile " + m_dir.Join("x.cpio") +
                            "\nmenu 32777\ndialog 107\nset 1001 " + m_dir.Join("src/sub") +
                            "\nradio 1019\nclick 1\n"
                            "menu 32777\ndialog 107\nset 1001 " + m_dir.Join("src") +
                            "\nset 1017 a.txt\ncheck 1018 0\nradio 1020\nradio 1022\nclick 1\n"
                            "menu 32784\nmenu 32781\nclose\n";
    ASSERT_EQ(Run("", strScript), 0) << m_strTranscript;
    // This view comes from before Close Archive, which then adds an empty one as the last.
    EXPECT_NE(m_strTranscript.find("view\tc.txt\\na.txt\n"), std::string::npos) << m_strTranscript;
    EXPECT_EQ(LastView(), "");
    std::string strBytes = m_dir.ReadFile("x.cpio");
    EXPECT_EQ(strBytes.substr(0, 6), "070707") << "Append kept cpio";
    // The name is ten characters and a closing zero byte, 11 in all. As find gives the first
    // match, this also proves that the trailer of the first write was not left between the
    // members.
    EXPECT_EQ(strBytes.find("TRAILER!!!"), strBytes.size() - 11);
}

TEST_F(COstrelProgram, CopyAllAndCreateDir)
{
    MakeSource();
    ASSERT_EQ(std::system(("cd '" + m_dir.Join("src") + "' && tar --format=ustar -cf ../t.tar a.txt b.txt").c_str()), 0);
    std::filesystem::create_directories(m_dir.Join("out"));
    // 32784 comes before the copy so that the view, and with it the clipboard, holds bare names.
    std::string strScript = "menu 32784\nmenu 32783\n"
                            "menu 32776\ndialog 102\nset 1001 " + m_dir.Join("out") +
                            "\nclick 1008\ndialog 103\nset 1010 made\nclick 1\n"
                            "show\nclick 1\nclose\n";
    ASSERT_EQ(Run("t.tar", strScript), 0) << m_strTranscript;
    EXPECT_TRUE(HasEvent("clipboard\ta.txt\\r\\nb.txt\\r\\n")) << m_strTranscript;
    // The target edit lower-cases what it shows; the directory is still found.
    EXPECT_TRUE(HasEvent("field\t1001\t" + platform::AsciiLower(m_dir.Join("out/made")))) << m_strTranscript;
    EXPECT_EQ(m_dir.ReadFile("out/made/b.txt"), "beta\n");
}

TEST_F(COstrelProgram, ChecksumQuestion)
{
    MakeSource();
    ASSERT_EQ(std::system(("cd '" + m_dir.Join("src") + "' && tar --format=ustar -cf ../t.tar a.txt b.txt").c_str()), 0);
    std::string strArchive = m_dir.ReadFile("t.tar");
    // The first header fills bytes 0 to 511 and the six bytes of a.txt are padded to 1023, so the
    // second header starts at 1024 with its name. Changing b to B lowers the byte sum by 32 while
    // the stored checksum stays as it was.
    strArchive[512 + 1024 - 512 + 0] = 'B'; // the second header's name: b.txt becomes B.txt
    m_dir.WriteFile("bad.tar", strArchive);
    std::filesystem::create_directories(m_dir.Join("out"));
    std::string strScript = "menu 32776\ndialog 102\nset 1001 " + m_dir.Join("out") + "\nclick 1\nanswer no\nclose\n";
    ASSERT_EQ(Run("bad.tar", strScript), 0) << m_strTranscript;
    EXPECT_TRUE(HasEvent("message\tOstrel\tHeader checksum error for file B.txt!!!  This could indicate a media "
                         "fault.  Select YES to extract the file anyway, NO to skip this file, or CANCEL to "
                         "abandon.\tNO"))
        << m_strTranscript;
    // The intact member before the bad one is still extracted; NO skips just the one asked about.
    EXPECT_EQ(m_dir.ReadFile("out/a.txt"), "alpha\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("out/B.txt")));
}

TEST_F(COstrelProgram, CreateOverMembersAsksFirst)
{
    MakeSource();
    const std::string strMade = "menu 57600\nfile " + m_dir.Join("a.tar") + "\nmenu 32777\ndialog 107\nset 1001 " +
                                m_dir.Join("src") + "\nradio 1003\nclick 1\nclose\n";
    const std::string strQuestion = "message\tOstrel\tReplace all members of " + m_dir.Join("a.tar") + "?\t";
    // The answer is not part of this text, so each run can add its own, or none where no question
    // may come.
    const std::string strCreate = "menu 32777\ndialog 107\nset 1001 " + m_dir.Join("src/sub") + "\nradio 1020\nclick 1\n";
    ASSERT_EQ(Run("", strMade), 0) << m_strTranscript;
    EXPECT_EQ(m_strTranscript.find("message\t"), std::string::npos) << "a new, empty archive is not asked about";
    const std::string strBefore = m_dir.ReadFile("a.tar");

    ASSERT_EQ(Run("a.tar", "menu 32784\n" + strCreate + "answer no\nclose\n"), 0) << m_strTranscript;
    EXPECT_TRUE(HasEvent(strQuestion + "NO")) << m_strTranscript;
    EXPECT_TRUE(m_dir.ReadFile("a.tar") == strBefore) << "No leaves the archive byte for byte";
    EXPECT_EQ(LastView(), "a.txt\\nb.txt\\nsub/\\nsub/c.txt");

    ASSERT_EQ(Run("a.tar", "menu 32784\n" + strCreate + "answer yes\nclose\n"), 0) << m_strTranscript;
    EXPECT_TRUE(HasEvent(strQuestion + "YES")) << m_strTranscript;
    EXPECT_EQ(LastView(), "c.txt") << m_strTranscript;
    // Offset 257 is where a ustar header has its magic; an old tar header has zeros there.
    EXPECT_EQ(m_dir.ReadFile("a.tar").substr(257, 5), std::string(5, '\0')) << "Yes replaced the members, as old tar";

    // An archive left with its end marker only holds nothing to lose.
    m_dir.WriteFile("bare/.hidden", "");
    // The single "answer yes" belongs to the first write, which replaces c.txt with nothing, as
    // .hidden does not become a member. The second write follows without an answer, so it must go
    // through unasked.
    ASSERT_EQ(Run("a.tar", "menu 32784\nmenu 32777\ndialog 107\nset 1001 " + m_dir.Join("bare") +
                               "\nclick 1\nanswer yes\n" + strCreate + "close\n"),
              0)
        << m_strTranscript;
    EXPECT_EQ(LastView(), "c.txt") << m_strTranscript;
}

} // namespace
