// calbrin without windows: the command line's choice of conversion and From text, the OK check,
// and the dispatch of every kind to its module.
#include "calbrin/convert/conversion.h"
#include "common/suite_config.h"
#include "platform/program_start.h"
#include "tests/calbrin/lineends/calbrin_fixture.h"

#include <filesystem>

using calbrin_test::ReadAll;
using calbrin_test::WriteFile;

namespace {

// Checks the conversion logic without a dialog: how a command line gives a kind and a From text,
// how the table is ordered, and what RunConversion does for each kind. The dispatch tests call it
// directly and look at files, collected messages and recorded program starts, all of which the
// fixture resets around a test. The kinds double as table indexes and radio button positions, so a
// change of order shows up here first.
TEST(CommandLine, ConversionAndFrom)
{
    const struct {
        const char* pszLine;
        std::int16_t nKind;
        const char* pszFrom;
    } cases[] = {
        {"", CONV_UNIX2DOS, ""},
        {"-d", CONV_DOS2UNIX, ""},
        {"-d ", CONV_DOS2UNIX, ""},
        {"-d C:\\DOCS\\README.TXT", CONV_DOS2UNIX, "readme.txt"},
        {"-z C:\\X\\Y.TXT", CONV_UNIX2DOS, "y.txt"},
        {"C:\\X\\Y.TXT", CONV_UNIX2DOS, "y.txt"},
        {"-D C:\\X\\Y.TXT", CONV_UNIX2DOS, "y.txt"},
        {"-e y.txt", CONV_UUENCODE, ""},
        {"-f /home/u/Mail/In.UUE", CONV_UUDECODE, "in.uue"},
        {"-x /a\\b/c.txt", CONV_COMPRESS, "c.txt"},
        {"-y /a/b\\c.Z", CONV_UNCOMPRESS, "c.z"},
        {"-s /d/f.txt", CONV_GZIP, "f.txt"},
        {"-r /d/f.gz", CONV_GUNZIP, "f.gz"},
        {"-u /d/f", CONV_UNIX2DOS, "f"},
        {"-ex /d/f", CONV_UUENCODE, "f"},
        {"/d/ÄB.TXT", CONV_UNIX2DOS, "Äb.txt"},
    };
    // Both functions read the same line independently, so "-e y.txt" can give a kind and still no
    // From, as it has no separator. "-ex" counts as -e: the first letter decides. Either slash may
    // be the last separator, and lowering touches ASCII letters alone, so "ÄB.TXT" becomes
    // "Äb.txt".
    for (const auto& c : cases) {
        EXPECT_EQ(ConversionOfCommandLine(c.pszLine), c.nKind) << c.pszLine;
        EXPECT_EQ(FromOfCommandLine(c.pszLine), c.pszFrom) << c.pszLine;
    }
}

TEST(ConversionTable, ControlOrderAndIds)
{
    const int ids[] = {1000, 1001, 1002, 1003, 1007, 1008, 1004, 1005};
    for (int i = 0; i < CONVERSION_COUNT; ++i) {
        // Kind and index must agree for a kind to serve as an index into the table. The ids do not
        // rise with it: 1003 is followed by 1007 and 1008, then 1004 and 1005.
        EXPECT_EQ(CONVERSIONS[i].m_eKind, i);
        EXPECT_EQ(CONVERSIONS[i].m_nRadioId, ids[i]);
    }
}

class Dispatch : public calbrin_test::CConverterTest {
protected:
    void SetUp() override
    {
        CConverterTest::SetUp();
        setenv("CORVANE_EXEC", "record", 1);
        // The observer captures this fixture, so TearDown has to remove it before the object is
        // gone.
        platform::SetProgramStartObserver([this](const std::string& line, int) { m_starts.push_back(line); });
    }
    void TearDown() override
    {
        platform::SetProgramStartObserver(nullptr);
        unsetenv("CORVANE_EXEC");
        CConverterTest::TearDown();
    }
    std::vector<std::string> m_starts;
};

TEST_F(Dispatch, OkCheck)
{
    // The check looks at the text alone: a.txt passes below although the test has not created it.
    EXPECT_FALSE(CheckConversionFields(""));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"No input file specified"});
    EXPECT_TRUE(CheckConversionFields("a.txt"));
}

TEST_F(Dispatch, LineEnds)
{
    WriteFile("a.txt", "a\nb\n");
    // With an empty To the input is replaced, and the Unix name has no effect on a line-end
    // conversion: "a\nb\n" grows from four bytes to six.
    EXPECT_TRUE(RunConversion(CONV_UNIX2DOS, "a.txt", "", "ignored"));
    EXPECT_EQ(ReadAll("a.txt"), "a\r\nb\r\n");
    EXPECT_TRUE(RunConversion(CONV_DOS2UNIX, "a.txt", "b.txt", ""));
    EXPECT_EQ(ReadAll("b.txt"), "a\nb\n");
}

TEST_F(Dispatch, UuencodeNameFromUnixNameOrFrom)
{
    WriteFile("data.bin", "xyz");
    chmod("data.bin", 0644);
    EXPECT_TRUE(RunConversion(CONV_UUENCODE, "data.bin", "named.uue", "Unix-Name.bin"));
    // The 29 characters are the 25 of the begin line and the first four of the data. "#" is 32
    // plus the length 3, and "xyz" splits into the groups 30, 7, 37 and 58, so its code starts
    // with ">'E".
    EXPECT_EQ(ReadAll("named.uue").substr(0, 29), "begin 644 Unix-Name.bin\r\n#>'E");
    EXPECT_TRUE(RunConversion(CONV_UUENCODE, "data.bin", "plain.uue", ""));
    EXPECT_EQ(ReadAll("plain.uue").substr(0, 20), "begin 644 data.bin\r\n");
    // With the source gone, data.bin can only come from the decoder, which takes the name from the
    // begin line and ignores both names passed to it.
    std::filesystem::remove("data.bin");
    EXPECT_TRUE(RunConversion(CONV_UUDECODE, "plain.uue", "not-used", "not-used"));
    EXPECT_EQ(ReadAll("data.bin"), "xyz");
    EXPECT_FALSE(std::filesystem::exists("not-used"));
}

TEST_F(Dispatch, CompressAndUncompressInPlace)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "a line of text that repeats\n";
    WriteFile("c.txt", text);
    EXPECT_TRUE(RunConversion(CONV_COMPRESS, "c.txt", "", ""));
    std::string compressed = ReadAll("c.txt");
    // Three bytes are the fixed header of the compress format.
    ASSERT_GE(compressed.size(), 3u);
    EXPECT_EQ(compressed.substr(0, 2), "\x1f\x9d");
    EXPECT_TRUE(RunConversion(CONV_UNCOMPRESS, "c.txt", "", ""));
    EXPECT_EQ(ReadAll("c.txt"), text);
}

TEST_F(Dispatch, GzipAndGunzipStartTheSetting)
{
    config::WriteGzip(std::string("/opt/gz/gzip"));
    // The two names stay one From text and become two arguments; To and the Unix name do not reach
    // the command line.
    EXPECT_TRUE(RunConversion(CONV_GZIP, "a.txt b.txt", "to-ignored", "name-ignored"));
    EXPECT_TRUE(RunConversion(CONV_GUNZIP, "a.txt.gz", "", ""));
    EXPECT_EQ(m_starts, (std::vector<std::string>{"/opt/gz/gzip -N -v a.txt b.txt", "/opt/gz/gzip -N -v -d a.txt.gz"}));
}

TEST_F(Dispatch, KindOutOfRangeRunsNothing)
{
    WriteFile("a.txt", "a\n");
    // The values lie just below the table, just past its last index 7, and at a radio button id
    // passed in place of a kind. They are refused without a message, a file change or a program
    // start.
    for (std::int16_t nKind : {std::int16_t(-1), std::int16_t(8), std::int16_t(1000)})
        EXPECT_FALSE(RunConversion(nKind, "a.txt", "", ""));
    EXPECT_EQ(ReadAll("a.txt"), "a\n");
    EXPECT_TRUE(m_vMessages.empty());
    EXPECT_TRUE(m_starts.empty());
}

} // namespace
