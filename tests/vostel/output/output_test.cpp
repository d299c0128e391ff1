// The results text: the 32767 cap, the overflow file and its notice, the failure to create one.
#include "vostel/output/output.h"

#include "common/report.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <vector>

namespace {

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/vostel-output-XXXXXX";
        ASSERT_NE(::mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
        m_previous = SetMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
    }
    void TearDown() override
    {
        EndOutput();
        SetMessageHandler(m_previous);
        std::filesystem::remove_all(m_strDir);
    }
    std::vector<std::string> OverflowFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_strDir))
            names.push_back(entry.path().filename().string());
        return names;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_strDir;
    std::vector<std::string> m_messages;
    MessageHandler m_previous;
};

TEST_F(OutputTest, TextUpToTheCapStaysInMemory)
{
    BeginOutput(m_strDir);
    AppendOutput(std::string(32766, 'a'));
    AppendOutput("b");
    EndOutput();
    EXPECT_EQ(OutputText.size(), 32767u);
    EXPECT_EQ(OutputText.back(), 'b');
    EXPECT_TRUE(OverflowFiles().empty());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(OutputTest, OneMoreCharacterSendsEverythingToTheFile)
{
    BeginOutput(m_strDir);
    AppendOutput(std::string(32767, 'a'));
    AppendOutput("b");
    AppendOutput("later\r\n");
    EndOutput();

    const std::vector<std::string> files = OverflowFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].size(), 8u);
    EXPECT_EQ(files[0].substr(0, 2), "ov");
    const std::string strPath = m_strDir + "/" + files[0];
    EXPECT_EQ(ReadFile(strPath), std::string(32767, 'a') + "blater\r\n");
    EXPECT_EQ(OutputText, "****\r\n"
                          "**** Too much output (>32kb)\r\n"
                          "**** Results written to file: " + strPath + "\r\n"
                          "**** Use More to display this file\r\n"
                          "****\r\n");
    EXPECT_EQ(OverflowPath, strPath);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(OutputTest, PieceLongerThanTheCapOverflowsEvenWhenEmpty)
{
    BeginOutput(m_strDir);
    AppendOutput(std::string(40000, 'x'));
    EndOutput();
    ASSERT_EQ(OverflowFiles().size(), 1u);
    EXPECT_EQ(ReadFile(OverflowPath).size(), 40000u);
    EXPECT_LE(OutputText.size(), 32767u);
}

TEST_F(OutputTest, DirectoryEndingInSeparatorIsNotDoubled)
{
    BeginOutput(m_strDir + "/");
    AppendOutput(std::string(32768, 'a'));
    EndOutput();
    EXPECT_EQ(OverflowPath.find("//"), std::string::npos);
    EXPECT_EQ(OverflowPath.rfind(m_strDir + "/ov", 0), 0u);
    EXPECT_NE(OutputText.find("file: " + OverflowPath + "\r\n"), std::string::npos);
}

TEST_F(OutputTest, EachRunGetsItsOwnFileAndTheFirstStays)
{
    for (int nRun = 0; nRun < 2; ++nRun) {
        BeginOutput(m_strDir);
        AppendOutput(std::string(32768, 'a'));
        EndOutput();
    }
    EXPECT_EQ(OverflowFiles().size(), 2u);

    BeginOutput(m_strDir);
    EXPECT_TRUE(OutputText.empty());
    EXPECT_FALSE(OverflowFile);
    EndOutput();
}

TEST_F(OutputTest, UncreatableFileTruncatesAndGoesOnInMemory)
{
    BeginOutput(m_strDir + "/missing");
    AppendOutput(std::string(30000, 'a'));
    AppendOutput(std::string(3000, 'b'));
    AppendOutput("c");
    EndOutput();
    EXPECT_EQ(m_messages, std::vector<std::string>{"Too much output - results truncated"});
    EXPECT_EQ(OutputText, std::string(3000, 'b') + "c");
}

} // namespace

namespace {

TEST_F(OutputTest, LowerCasedDirectoryStillFindsItsPlace)
{
    std::filesystem::create_directory(m_strDir + "/Run");
    BeginOutput(m_strDir + "/run");
    AppendOutput(std::string(32768, 'a'));
    EndOutput();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(OverflowPath.rfind(m_strDir + "/Run/ov", 0), 0u) << OverflowPath;
}

} // namespace
