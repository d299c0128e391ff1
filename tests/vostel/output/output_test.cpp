// The results text: the 32767 cap, the overflow file and its notice, the failure to create one.
#include "vostel/output/output.h"

#include "common/report.h"
#include "tests/support/core_fixture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <vector>

namespace {

// Exercises the results text as a sequence: BeginOutput takes the directory for a possible
// overflow file, AppendOutput adds pieces, and EndOutput finishes the run. The outcome is read
// from the globals OutputText and OverflowPath, from the directory itself and from the reported
// messages. Because that state outlives a test, TearDown ends the output even when a fatal
// assertion left the body early.
class OutputTest : public CCoreTest {
protected:
    void TearDown() override
    {
        EndOutput();
        CCoreTest::TearDown();
    }
    // Returns every entry in m_strRoot, whatever its name, so the counts rely on nothing else
    // being created there.
    std::vector<std::string> OverflowFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_strRoot))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(OutputTest, TextUpToTheCapStaysInMemory)
{
    BeginOutput(m_strRoot);
    AppendOutput(std::string(32766, 'a'));
    // 32766 + 1 reaches the cap of 32767 exactly, which must not yet overflow.
    AppendOutput("b");
    EndOutput();
    EXPECT_EQ(OutputText.size(), 32767u);
    EXPECT_EQ(OutputText.back(), 'b');
    EXPECT_TRUE(OverflowFiles().empty());
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(OutputTest, OneMoreCharacterSendsEverythingToTheFile)
{
    BeginOutput(m_strRoot);
    AppendOutput(std::string(32767, 'a'));
    AppendOutput("b");
    // Sent after the switch, this piece must follow the others into the file and leave the notice
    // in memory unchanged.
    AppendOutput("later\r\n");
    EndOutput();

    const std::vector<std::string> files = OverflowFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].size(), 8u);
    EXPECT_EQ(files[0].substr(0, 2), "ov");
    const std::string strPath = m_strRoot + "/" + files[0];
    EXPECT_EQ(ReadFile(strPath), std::string(32767, 'a') + "blater\r\n");
    EXPECT_EQ(OutputText, "****\r\n"
                          "**** Too much output (>32kb)\r\n"
                          "**** Results written to file: " + strPath + "\r\n"
                          "**** Use More to display this file\r\n"
                          "****\r\n");
    EXPECT_EQ(OverflowPath, strPath);
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(OutputTest, PieceLongerThanTheCapOverflowsEvenWhenEmpty)
{
    BeginOutput(m_strRoot);
    AppendOutput(std::string(40000, 'x'));
    EndOutput();
    ASSERT_EQ(OverflowFiles().size(), 1u);
    EXPECT_EQ(ReadFile(OverflowPath).size(), 40000u);
    EXPECT_LE(OutputText.size(), 32767u);
}

TEST_F(OutputTest, DirectoryEndingInSeparatorIsNotDoubled)
{
    BeginOutput(m_strRoot + "/");
    AppendOutput(std::string(32768, 'a'));
    EndOutput();
    EXPECT_EQ(OverflowPath.find("//"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(OverflowPath.rfind(m_strRoot + "/ov", 0), 0u);
    EXPECT_NE(OutputText.find("file: " + OverflowPath + "\r\n"), std::string::npos);
}

TEST_F(OutputTest, EachRunGetsItsOwnFileAndTheFirstStays)
{
    for (int nRun = 0; nRun < 2; ++nRun) {
        BeginOutput(m_strRoot);
        AppendOutput(std::string(32768, 'a'));
        EndOutput();
    }
    EXPECT_EQ(OverflowFiles().size(), 2u);

    // A new run must clear the notice left by the previous one and hold no open file.
    BeginOutput(m_strRoot);
    EXPECT_TRUE(OutputText.empty());
    EXPECT_FALSE(OverflowFile);
    EndOutput();
}

TEST_F(OutputTest, UncreatableFileTruncatesAndGoesOnInMemory)
{
    BeginOutput(m_strRoot + "/missing");
    AppendOutput(std::string(30000, 'a'));
    // 30000 + 3000 passes the cap, and the missing directory prevents a file. The text held so far
    // is dropped, this piece starts it anew, and the message is given once.
    AppendOutput(std::string(3000, 'b'));
    AppendOutput("c");
    EndOutput();
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Too much output - results truncated"});
    EXPECT_EQ(OutputText, std::string(3000, 'b') + "c");
}

} // namespace

namespace {

TEST_F(OutputTest, LowerCasedDirectoryStillFindsItsPlace)
{
    // The directory exists only as "Run" while "run" is passed, so the path has to be matched
    // without regard to case and reported with the spelling on disk.
    std::filesystem::create_directory(m_strRoot + "/Run");
    BeginOutput(m_strRoot + "/run");
    AppendOutput(std::string(32768, 'a'));
    EndOutput();
    EXPECT_TRUE(m_vMessages.empty());
    EXPECT_EQ(OverflowPath.rfind(m_strRoot + "/Run/ov", 0), 0u) << OverflowPath;
}

} // namespace
