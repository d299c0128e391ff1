// strings: the scanner's run rules and offsets over byte tables, the pieces of a long run split
// across read blocks, and the report over files in a temporary directory.
#include "vostel/strings/strings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/report.h"
#include "tests/support/core_fixture.h"
#include "vostel/output/output.h"

namespace fs = std::filesystem;

namespace {

// Feeds the bytes in blocks of nBlock and joins what the scanner reports; 0 means one block with
// everything. Finish comes after the last block, so a run still open at the end goes through it
// too. With no bytes the loop body is not entered, so the zero step does no harm.
std::string Scan(const std::string& bytes, int nMinLength, int nRadix, std::size_t nBlock = 0)
{
    std::string report;
    CStringsScanner scanner(nMinLength, nRadix, [&report](const std::string& text) { report += text; });
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (nBlock == 0)
        nBlock = bytes.size();
    for (std::size_t i = 0; i < bytes.size(); i += nBlock)
        scanner.TakeBytes(data + i, std::min(nBlock, bytes.size() - i));
    scanner.Finish();
    return report;
}

// The explicit length keeps zero bytes inside a literal, where a plain conversion to std::string
// would stop at the first one.
std::string Bytes(const char* text, std::size_t nLength)
{
    return std::string(text, nLength);
}

struct CScanCase {
    const char* pszName;
    std::string strBytes;
    int nMinLength;
    int nRadix;
    std::string strReport;
};

// An offset is the count of bytes read, terminator included, less the run's length: Hello and a
// zero byte give 6 - 5 = 1, Hello with CR LF gives 7 - 5 = 2. A run is reported when a zero byte,
// LF or CR LF ends it; other breaks drop what was gathered. So in CR CR LF the first CR discards
// abcd and the rest ends an empty run, which a minimum of 0 still reports.
TEST(StringsScanner, RunsTerminatorsAndOffsets)
{
    const CScanCase cases[] = {
        {"zero byte ends a run", Bytes("Hello\0", 6), 4, RADIX_DECIMAL, "       1: Hello\r\n"},
        {"line feed ends a run", "Hello\n", 4, RADIX_DECIMAL, "       1: Hello\r\n"},
        {"CR LF ends a run", "Hello\r\n", 4, RADIX_DECIMAL, "       2: Hello\r\n"},
        {"tab ends nothing", "Hello\t", 4, RADIX_DECIMAL, ""},
        {"too short", Bytes("abc\0", 4), 4, RADIX_DECIMAL, ""},
        {"no terminator at the end", "Hello", 4, RADIX_DECIMAL, ""},
        {"lone CR breaks the run", "Hel\rlo there\n", 4, RADIX_NONE, "lo there\r\n"},
        {"CR at the end", "Hello\r", 4, RADIX_NONE, ""},
        {"CR CR LF", "abcd\r\r\n", 0, RADIX_NONE, "\r\n"},
        {"non-printable resets", "ab\x7f" "cdef\n", 4, RADIX_NONE, "cdef\r\n"},
        {"high byte resets", "abcd\xe9xyz\n", 3, RADIX_NONE, "xyz\r\n"},
        {"no offset prefix", Bytes("one\0two\0", 8), 3, RADIX_NONE, "one\r\ntwo\r\n"},
        {"second run's offset", Bytes("one\0two\0", 8), 3, RADIX_DECIMAL, "       1: one\r\n       5: two\r\n"},
        {"octal", std::string(8, '\x01') + "word\n", 4, RADIX_OCTAL, "      11: word\r\n"},
        {"minimum 0 reports empty runs", Bytes("\0\nab\r\n", 6), 0, RADIX_DECIMAL,
         "       1: \r\n       2: \r\n       4: ab\r\n"},
        {"minimum 0 without offsets", "\n\n", 0, RADIX_NONE, "\r\n\r\n"},
        {"negative minimum", "\n", -5, RADIX_NONE, "\r\n"},
    };
    for (const CScanCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(Scan(c.strBytes, c.nMinLength, c.nRadix), c.strReport);
        // Blocks of one byte put CR and LF in separate TakeBytes calls, so the open run, a pending
        // CR and the offset must all survive from call to call.
        EXPECT_EQ(Scan(c.strBytes, c.nMinLength, c.nRadix, 1), c.strReport) << "byte by byte";
    }
}

TEST(StringsScanner, HexadecimalOffsetsUseLowerCaseDigits)
{
    // 254 filler bytes plus Zz and its line feed make 257 bytes, and 257 - 2 = 255 is ff.
    std::string bytes(254, '\x01');
    bytes += "Zz\n";
    EXPECT_EQ(Scan(bytes, 2, RADIX_HEX), "      ff: Zz\r\n");
    EXPECT_EQ(FormatStringsLine(0xabcdef01u, RADIX_HEX, "x"), "abcdef01: x\r\n");
    // Eight columns are a minimum width: the ninth digit widens the field and is not cut off.
    EXPECT_EQ(FormatStringsLine(123456789u, RADIX_DECIMAL, "x"), "123456789: x\r\n");
}

// The first offset no longer fits a signed 32-bit integer and 0x100000000 does not fit an unsigned
// one, so a narrower type anywhere on the way to the text would show up here.
TEST(StringsScanner, OffsetsPastTwoGibibytesStayWhole)
{
    const struct {
        std::uint64_t nOffset;
        int nRadix;
        const char* pszLine;
    } cases[] = {
        {0x80000001u, RADIX_DECIMAL, "2147483649: x\r\n"},
        {0x100000000ull, RADIX_DECIMAL, "4294967296: x\r\n"},
        {0x100000000ull, RADIX_HEX, "100000000: x\r\n"},
        {0x100000000ull, RADIX_OCTAL, "40000000000: x\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatStringsLine(c.nOffset, c.nRadix, "x"), c.pszLine) << c.pszLine;
}

// A piece cut at 512 characters has no terminator to count, so its offset is one lower than a
// terminated run would show. Here the first piece ends after 3 + 512 = 515 bytes and shows 515 -
// 512 = 3; the remaining 88 characters end with the line feed at 604 bytes and show 604 - 88 =
// 516.
TEST(StringsScanner, LongRunComesInPiecesOf512)
{
    std::string run;
    for (int i = 0; i < 600; ++i)
        run.push_back(static_cast<char>('a' + i % 26));
    std::string bytes = "\x01\x01\x01" + run + "\n";
    const std::string expected = "       3: " + run.substr(0, 512) + "\r\n" +
                                 "     516: " + run.substr(512) + "\r\n";
    // Blocks of 100 and 512 bytes end inside the run, away from the cut at byte 515, so the piece
    // length must not depend on the block length.
    for (std::size_t nBlock : {0, 1, 100, 512}) {
        SCOPED_TRACE(nBlock);
        EXPECT_EQ(Scan(bytes, 4, RADIX_DECIMAL, nBlock), expected);
    }
    // Exactly 512 characters, then the terminator: the pushed-back zero ends the piece, and the
    // terminator then ends an empty run.
    std::string exact(512, 'q');
    EXPECT_EQ(Scan(exact + "\n", 0, RADIX_DECIMAL), "       0: " + exact + "\r\n     513: \r\n");
    // A minimum of 600 drops the 512-character piece as well as the empty run after it.
    EXPECT_EQ(Scan(exact + "\n", 600, RADIX_DECIMAL), "");
}

class StringsFileTest : public CCoreRootTest {
protected:
    CStringsOptions Options(const std::string& files, int nMinLength, int nRadix) const
    {
        CStringsOptions options;
        options.strFiles = files;
        options.strDirectory = m_strRoot;
        options.nMinLength = static_cast<std::int16_t>(nMinLength);
        options.nRadix = nRadix;
        return options;
    }
};

TEST_F(StringsFileTest, TwoFilesEachWithHeaderAndClosingLine)
{
    WriteFile("PROG.BIN", Bytes("\x7f" "ELF\0\0printf\0main\0", 18));
    WriteFile("notes.txt", "short\nlonger line\r\n");
    std::string report;
    EXPECT_TRUE(ReportStrings(Options("prog.bin notes.txt", 4, RADIX_DECIMAL),
                              [&report](const std::string& text) { report += text; }));
    EXPECT_EQ(report, "====> prog.bin <====\r\n\r\n"
                      "       7: printf\r\n      14: main\r\n\r\n"
                      "====> notes.txt <====\r\n\r\n"
                      "       1: short\r\n       8: longer line\r\n\r\n");
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(StringsFileTest, NothingMatchedGivesBothMessages)
{
    std::string report;
    EXPECT_FALSE(ReportStrings(Options("*.none", 4, RADIX_NONE),
                               [&report](const std::string& text) { report += text; }));
    EXPECT_EQ(report, "");
    // The size is asserted first because the next line indexes the second message.
    ASSERT_EQ(m_vMessages.size(), 2u);
    EXPECT_EQ(m_vMessages[1], "Cant find input file");
}

TEST_F(StringsFileTest, FileThatCannotBeOpenedFailsWithoutHeader)
{
    std::string report;
    EXPECT_FALSE(ScanStringsFile("gone.bin", Options("", 4, RADIX_NONE),
                                 [&report](const std::string& text) { report += text; }));
    EXPECT_EQ(report, "");
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant open input file"});
}

TEST_F(StringsFileTest, FileThatCannotBeOpenedStopsTheRun)
{
    for (const char* pszName : {"a.txt", "b.txt", "c.txt"})
        WriteFile(pszName, std::string(4, pszName[0]) + "\n");
    std::string report;
    // b.txt goes away while a.txt is scanned.
    EXPECT_FALSE(ReportStrings(Options("*.txt", 4, RADIX_NONE), [&report](const std::string& text) {
        // The sink is called while the run is in progress, which makes it the place to remove a
        // file that was already matched but not yet opened. Later calls find nothing to remove,
        // and fs::remove then just returns false.
        report += text;
        fs::remove("b.txt");
    }));
    // c.txt still exists but does not appear, so the failure on b.txt ends the run and keeps what
    // was reported before it.
    EXPECT_EQ(report, "====> a.txt <====\r\n\r\naaaa\r\n\r\n");
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant open input file"});
}

TEST_F(StringsFileTest, LongReportGoesToAnOverflowFileInTheRunsDirectory)
{
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += "string number " + std::to_string(i) + '\0';
    WriteFile("many.bin", content);
    EXPECT_TRUE(RunStrings(Options("many.bin", 4, RADIX_HEX)));
    // rfind with position 0 can match at the start alone, so this checks a prefix. The results
    // text then opens with asterisks in place of the file header.
    ASSERT_EQ(OutputText.rfind("****\r\n", 0), 0u) << OutputText.substr(0, 200);
    std::string overflow;
    for (const auto& entry : fs::directory_iterator(m_strRoot)) {
        if (entry.path().filename().string().rfind("ov", 0) == 0)
            overflow = entry.path().string();
    }
    ASSERT_FALSE(overflow.empty());
    std::ifstream in(overflow, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must hold the report from its header to the last string and the closing blank line,
    // not just the part that did not fit.
    EXPECT_EQ(written.rfind("====> many.bin <====\r\n\r\n       1: string number 0\r\n", 0), 0u);
    EXPECT_NE(written.find(": string number 4999\r\n\r\n"), std::string::npos);
    EXPECT_GT(written.size(), 32767u);
}

TEST_F(StringsFileTest, RunFillsTheResultsTextAcrossReadBlocks)
{
    // Runs that straddle the 64 KiB read blocks keep their offsets.
    std::string content(65530, '\x01');
    content += "straddling\n";
    content += std::string(70000, '\x02') + "later\r\n";
    WriteFile("big.dat", content);
    EXPECT_TRUE(RunStrings(Options("big.dat", 5, RADIX_DECIMAL)));
    EXPECT_EQ(OutputText, "====> big.dat <====\r\n\r\n"
                          "   65531: straddling\r\n  135543: later\r\n\r\n");
}

} // namespace
