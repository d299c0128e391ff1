// head and tail: reports over small files in a temporary directory, the block walk of tail
// against the byte-at-a-time rule, the bound on what tail collects and reads, and the run.
#include "vostel/tail/tail.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/report.h"
#include "tests/support/core_fixture.h"
#include "vostel/output/output.h"

namespace fs = std::filesystem;

namespace {

class TailTest : public CCoreRootTest {
protected:
    // Runs the whole report over files in the fixture's directory and returns its text. The result
    // of ReportHeadTail is dropped, so tests that care about success call it themselves.
    std::string Report(const std::string& files, int nProgram, int nLines, int nSkip = 0)
    {
        CTailOptions options;
        options.strFiles = files;
        options.strDirectory = m_strRoot;
        options.nProgram = nProgram;
        options.nLines = static_cast<std::int16_t>(nLines);
        options.nSkip = static_cast<std::int16_t>(nSkip);
        std::string report;
        ReportHeadTail(options, [&report](const std::string& text) { report += text; });
        return report;
    }
};

std::string Numbered(int nCount)
{
    std::string text;
    for (int i = 1; i <= nCount; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// strShown is the body alone; the test adds the header and the closing CR LF that surround it.
struct CTailCase {
    const char* pszName;
    std::string strContent;
    int nProgram;
    int nLines;
    int nSkip;
    std::string strShown;
};

// Head reads pieces of at most 511 characters and counts each as a line, so 600 characters and a
// line feed use up two. Each piece also ends at its first zero byte, which turns the first line of
// the zero byte case into ab without a line feed. Tail counts line feeds from the end and stops at
// the one beyond nLines: for a, b, c without a last line feed and 1 line, it passes the feed
// before c, stops at the one before b and shows b and c.
TEST_F(TailTest, ShowsTheRightPartOfOneFile)
{
    const std::string longLine(600, 'x');
    const CTailCase cases[] = {
        {"head of a short file", Numbered(3), TAIL_HEAD, 10, 0, Numbered(3)},
        {"head after skipped lines", Numbered(10), TAIL_HEAD, 3, 2, "line 3\r\nline 4\r\nline 5\r\n"},
        {"head of 0 lines", Numbered(3), TAIL_HEAD, 0, 0, ""},
        {"head skips past the end", Numbered(3), TAIL_HEAD, 5, 7, ""},
        {"head of a negative count", Numbered(3), TAIL_HEAD, -1, 0, ""},
        {"head cuts a long line", longLine + "\n", TAIL_HEAD, 1, 0, std::string(511, 'x')},
        {"head counts a long line twice", longLine + "\nnext\n", TAIL_HEAD, 2, 0, longLine + "\n"},
        {"head cuts at a zero byte", std::string("ab\0cd\nef\n", 9), TAIL_HEAD, 2, 0, "abef\n"},
        {"head without a last line feed", "a\nb", TAIL_HEAD, 5, 0, "a\nb"},
        {"tail of a short file", Numbered(3), TAIL_TAIL, 10, 0, Numbered(3)},
        {"tail of 1 line", Numbered(3), TAIL_TAIL, 1, 0, "line 3\r\n"},
        {"tail of 1 line, no last line feed", "a\nb\nc", TAIL_TAIL, 1, 0, "b\nc"},
        {"tail of 0 lines", Numbered(3), TAIL_TAIL, 0, 0, ""},
        {"tail of 0 lines, no last line feed", "a\nb", TAIL_TAIL, 0, 0, "b"},
        {"tail of a negative count", Numbered(3), TAIL_TAIL, -3, 0, ""},
        {"tail ignores skip lines", Numbered(5), TAIL_TAIL, 2, 2, "line 4\r\nline 5\r\n"},
        {"tail counts only line feeds", longLine + "\n", TAIL_TAIL, 1, 0, longLine + "\n"},
        {"tail after a zero byte", std::string("ab\0cd\nef\n", 9), TAIL_TAIL, 5, 0, "cd\nef\n"},
        {"tail of an empty file", "", TAIL_TAIL, 10, 0, ""},
        {"tail of line feeds only", "\n\n\n", TAIL_TAIL, 2, 0, "\n\n"},
    };
    for (const CTailCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        WriteFile("data.txt", c.strContent);
        EXPECT_EQ(Report("data.txt", c.nProgram, c.nLines, c.nSkip),
                  "====> data.txt <====\r\n\r\n" + c.strShown + "\r\n");
    }
    EXPECT_TRUE(m_vMessages.empty());
}

// Patterns are served in the order given, so c.dat comes first although it sorts last. Within
// *.txt, B.TXT precedes a.txt, so that order is not alphabetical without regard to case. The
// second report names the files one by one and gets them in that order.
TEST_F(TailTest, TwoFilesInPatternOrderWithLowerCasedHeaders)
{
    WriteFile("B.TXT", "b1\nb2\n");
    WriteFile("a.txt", "a1\na2\n");
    WriteFile("c.dat", "c1\n");
    EXPECT_EQ(Report("c.dat *.txt", TAIL_TAIL, 1),
              "====> c.dat <====\r\n\r\nc1\n\r\n"
              "====> b.txt <====\r\n\r\nb2\n\r\n"
              "====> a.txt <====\r\n\r\na2\n\r\n");
    EXPECT_EQ(Report("a.txt B.TXT", TAIL_HEAD, 1),
              "====> a.txt <====\r\n\r\na1\n\r\n====> b.txt <====\r\n\r\nb1\n\r\n");
}

TEST_F(TailTest, NothingMatchedGivesBothMessagesAndNoReport)
{
    EXPECT_EQ(Report("*.none", TAIL_TAIL, 10), "");
    // Asserted before the second message is indexed; the first is checked by count alone.
    ASSERT_EQ(m_vMessages.size(), 2u);
    EXPECT_EQ(m_vMessages[1], "cant find input file");
}

// The rule tail follows, one byte and one seek at a time, with the same bound on the collected text.
std::string TailByTheByte(const std::string& path, int nLines)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    long nPos = std::ftell(file);
    std::string collected;
    int nCount = 0;
    // The walk ends at the start of the file, at the collecting bound or at the line feed beyond
    // nLines. A negative nLines fails the first test at once and gives an empty result.
    while (nCount <= nLines && nPos > 0 && collected.size() < TAIL_MAX_COLLECT) {
        --nPos;
        std::fseek(file, nPos, SEEK_SET);
        int ch = std::fgetc(file);
        // The line feed that exceeds the count belongs to the line before the tail, so it is left
        // out.
        if (ch == '\n' && ++nCount > nLines)
            break;
        collected.push_back(static_cast<char>(ch));
    }
    std::fclose(file);
    // strrev reverses up to the first zero; the result is taken as a zero-terminated string.
    collected.resize(collected.find('\0') == std::string::npos ? collected.size()
                                                               : collected.find('\0'));
    return std::string(collected.rbegin(), collected.rend());
}

TEST_F(TailTest, BlockWalkMatchesTheByteRule)
{
    // The fixed seed makes the same files on every run, so a mismatch can be repeated.
    std::mt19937 random(4711);
    const char alphabet[] = {'a', 'b', '\n', '\n', '\r', '\0'};
    // The sizes sit just below, at and above one block of 8192 bytes, just past two blocks, and at
    // several blocks with a partial one.
    const std::size_t sizes[] = {0, 1, 8191, 8192, 8193, 16385, 40000};
    for (std::size_t nSize : sizes) {
        for (int nZeroOdds : {0, 1}) {
            std::string content;
            for (std::size_t i = 0; i < nSize; ++i) {
                // The zero byte is the last entry of the alphabet, so picking from 5 leaves it out
                // and picking from 6 lets it in.
                std::size_t nPick = random() % (nZeroOdds ? 6 : 5);
                // Few line feeds in the big files, so that long tails cross block boundaries.
                if (nSize > 10000 && alphabet[nPick] == '\n' && random() % 50)
                    nPick = 0;
                content.push_back(alphabet[nPick]);
            }
            WriteFile("random.bin", content);
            // 32000 is far more than the few hundred line feeds to be expected in the largest
            // file, so that walk is not ended by the line count.
            for (int nLines : {0, 1, 3, 10, 200, 32000}) {
                SCOPED_TRACE(std::to_string(nSize) + " bytes, " + std::to_string(nLines) + " lines");
                std::FILE* file = std::fopen("random.bin", "rb");
                EXPECT_EQ(CollectTail(file, nSize, nLines), TailByTheByte("random.bin", nLines));
                // CollectTail leaves the stream open; closing it is up to the caller.
                std::fclose(file);
            }
        }
    }
}

// The content has no line feed, so the line count cannot stop the walk and the bound alone
// decides. The changing letter at every seventh byte makes a window shifted by a few bytes differ
// from the expected one. The content must stay longer than TAIL_MAX_COLLECT, or the subtraction
// below would wrap round.
TEST_F(TailTest, CollectedTailIsBoundedToItsLastBytes)
{
    std::string content(100000, 'y');
    for (std::size_t i = 0; i < content.size(); i += 7)
        content[i] = static_cast<char>('a' + i % 26);
    WriteFile("long.txt", content);
    std::string report = Report("long.txt", TAIL_TAIL, 10);
    EXPECT_EQ(report, "====> long.txt <====\r\n\r\n" +
                          content.substr(content.size() - TAIL_MAX_COLLECT) + "\r\n");
}

// A stream that counts the bytes read through it.
struct CCountingFile {
    // Not owned: the stream built on top has no close callback, so the test closes this file
    // itself.
    std::FILE* pFile;
    std::size_t nRead = 0;
};

ssize_t CountingRead(void* cookie, char* buffer, size_t nSize)
{
    auto* counting = static_cast<CCountingFile*>(cookie);
    std::size_t nGot = std::fread(buffer, 1, nSize, counting->pFile);
    counting->nRead += nGot;
    return static_cast<ssize_t>(nGot);
}

// A cookie stream expects the new absolute position back through pPos and 0 for success, so the
// offset is read again after the seek, whatever nWhence was.
int CountingSeek(void* cookie, off64_t* pPos, int nWhence)
{
    auto* counting = static_cast<CCountingFile*>(cookie);
    if (fseeko(counting->pFile, *pPos, nWhence) != 0)
        return -1;
    *pPos = ftello(counting->pFile);
    return 0;
}

TEST_F(TailTest, ReadsOnlyWhatItShowsPlusOneBlock)
{
    std::string content;
    for (int i = 0; i < 200000; ++i)
        content += "a line of some length " + std::to_string(i) + "\n";
    WriteFile("big.txt", content);
    for (int nLines : {0, 10, 1000}) {
        CCountingFile counting{std::fopen("big.txt", "rb")};
        // The null entries are write and close: the stream is only read, and closing it leaves
        // counting.pFile open.
        cookie_io_functions_t functions{CountingRead, nullptr, CountingSeek, nullptr};
        std::FILE* file = fopencookie(&counting, "rb", functions);
        std::string shown = CollectTail(file, content.size(), nLines);
        // The outer stream goes first because its callbacks still use counting.pFile.
        std::fclose(file);
        std::fclose(counting.pFile);
        EXPECT_EQ(shown, TailByTheByte("big.txt", nLines));
        // The allowance is the text shown, the line feed that stopped the walk and one block. For
        // 10 lines of 29 bytes that is 290 + 1 + 8192 = 8483 bytes, out of a file of more than
        // five million.
        EXPECT_LE(counting.nRead, shown.size() + 1 + 8192) << nLines << " lines";
    }
}

// Both functions keep the name's case in the message, unlike the headers, and send nothing to the
// sink. The size of 100 given to the tail does not matter, as the open fails first.
TEST_F(TailTest, FileThatCannotBeOpenedIsNamed)
{
    std::string report;
    auto append = [&report](const std::string& text) { report += text; };
    EXPECT_FALSE(HeadOfFile("Gone.TXT", 10, 0, append));
    EXPECT_FALSE(TailOfFile("Gone.TXT", 100, 10, append));
    EXPECT_EQ(report, "");
    EXPECT_EQ(m_vMessages, (std::vector<std::string>{"cant open Gone.TXT", "cant open Gone.TXT"}));
}

// The middle file goes away once its header is written: head names it and goes on, tail stops
// the run at the failed status with the header left in the report.
TEST_F(TailTest, FileGoneDuringTheRun)
{
    const struct {
        int nProgram;
        bool bDone;
        std::string strReport;
        const char* pszMessage;
    } cases[] = {
        {TAIL_HEAD, true,
         "====> a.txt <====\r\n\r\na\n\r\n====> b.txt <====\r\n\r\n\r\n"
         "====> c.txt <====\r\n\r\nc\n\r\n",
         "cant open b.txt"},
        {TAIL_TAIL, false,
         "====> a.txt <====\r\n\r\na\n\r\n====> b.txt <====\r\n\r\n", "cant stat input file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nProgram);
        for (const char* pszName : {"a.txt", "b.txt", "c.txt"})
            WriteFile(pszName, std::string(1, pszName[0]) + "\n");
        // Both cases share the fixture's message list, so the first case's message must go before
        // the second is compared.
        m_vMessages.clear();
        CTailOptions options;
        options.strFiles = "*.txt";
        options.nProgram = c.nProgram;
        options.nLines = 5;
        std::string report;
        bool bDone = ReportHeadTail(options, [&report](const std::string& text) {
            report += text;
            // The header is sent before the file is opened, which makes its text the signal to
            // remove b.txt at exactly that point.
            if (text == FormatTailHeader("b.txt"))
                fs::remove("b.txt");
        });
        EXPECT_EQ(bDone, c.bDone);
        EXPECT_EQ(report, c.strReport);
        EXPECT_EQ(m_vMessages, std::vector<std::string>{c.pszMessage});
    }
}

TEST_F(TailTest, RunFillsTheResultsText)
{
    WriteFile("one.txt", Numbered(20));
    CTailOptions options;
    options.strFiles = "one.txt";
    options.strDirectory = m_strRoot;
    options.nProgram = TAIL_TAIL;
    options.nLines = 2;
    EXPECT_TRUE(RunHeadTail(options));
    EXPECT_EQ(OutputText, "====> one.txt <====\r\n\r\nline 19\r\nline 20\r\n\r\n");
}

} // namespace
