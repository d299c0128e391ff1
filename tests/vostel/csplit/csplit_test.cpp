// csplit: the cuts of each argument form as a table of line ranges, repeats, piece names and
// numbering, the argument limit, every message, text-mode input and CR LF pieces.
#include "vostel/csplit/csplit.h"

#include "common/report.h"
#include "vostel/regex/regex.h"
#include "tests/support/core_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct CRange {
    int nFirst;
    int nLast;
};

class CsplitTest : public CCoreTest {
protected:
    void SetUp() override
    {
        CCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        m_dir = m_strRoot;
        EnterDir(m_strRoot);
    }

    static std::string LineText(int nLine, const std::set<int>& fooLines)
    {
        return fooLines.count(nLine) ? "a foo here" : "line " + std::to_string(nLine);
    }

    void WriteLines(int nLines, const std::set<int>& fooLines, const char* pszEnd = "\n")
    {
        std::string strText;
        for (int n = 1; n <= nLines; ++n)
            strText += LineText(n, fooLines) + pszEnd;
        WriteFile("in.txt", strText);
    }

    static std::string Expected(const CRange& range, const std::set<int>& fooLines)
    {
        std::string strText;
        for (int n = range.nFirst; n <= range.nLast; ++n)
            strText += LineText(n, fooLines) + "\r\n";
        return strText;
    }

    bool Run(const std::string& strArguments, const std::string& strPrefix = "xx", int nDigits = 2)
    {
        return RunCsplit({"in.txt", strArguments, strPrefix, nDigits});
    }

    // Names of the files written besides the input.
    std::set<std::string> Pieces() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            if (entry.path().filename() != "in.txt")
                names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path m_dir; // m_strRoot, for joining with '/'
};

struct CCutCase {
    const char* pszArguments;
    int nLines;
    std::set<int> fooLines;
    std::vector<CRange> pieces;
};

TEST_F(CsplitTest, CutsTable)
{
    const CCutCase cases[] = {
        {"3", 10, {}, {{1, 2}, {3, 10}}},
        {"/foo/", 10, {5}, {{1, 4}, {5, 10}}},
        {"/foo/+1", 10, {5}, {{1, 5}, {6, 10}}},
        {"/foo/-1", 10, {5}, {{1, 3}, {4, 10}}},
        {"%foo%", 10, {5}, {{5, 10}}},
        {"%foo%+2 4", 10, {5}, {{7, 10}}},          // 4 is below the current line: the rest
        {"10 {3}", 50, {}, {{1, 9}, {10, 19}, {20, 29}, {30, 39}, {40, 50}}},
        {"/foo/ {2}", 10, {5, 8}, {{1, 4}, {5, 10}}},
        {"/foo/+1 {2}", 10, {3, 5, 8}, {{1, 3}, {4, 5}, {6, 8}, {9, 10}}},
        {"/foo/", 10, {1, 6}, {{1, 10}}},           // the empty first piece gives up its number
        {"/foo/ /foo/+1 /foo/", 10, {1, 6}, {{1, 1}, {2, 5}, {6, 10}}},
        {"5 3", 10, {}, {{1, 4}, {5, 10}}},
        {"2 4 6", 10, {}, {{1, 1}, {2, 3}, {4, 5}, {6, 10}}},
        {"/nomatch/", 10, {}, {{1, 10}}},
        {"/nomatch/-2", 10, {}, {{1, 10}}},         // past the end the offset cannot lose lines
        {"0", 10, {}, {{1, 10}}},
        {"abc", 10, {}, {{1, 10}}},
        {"20", 10, {}, {{1, 10}}},
        {"/foo/+20", 10, {5}, {{1, 10}}},
        {"3 0 {5}", 10, {}, {{1, 2}, {3, 10}}},
        {"/^line.7$/ /fo*/", 10, {9}, {{1, 6}, {7, 8}, {9, 10}}},
        {"  3\t  5  ", 10, {}, {{1, 2}, {3, 4}, {5, 10}}},
        // the offset follows the delimiter that ends the pattern, not an escaped or bracketed one
        {"/[/]*fo\\/*o/+1", 10, {5}, {{1, 5}, {6, 10}}},
        {"%f[%o]o%-1", 10, {5}, {{4, 10}}},
    };
    for (const CCutCase& c : cases) {
        for (const std::string& strName : Pieces())
            fs::remove(m_dir / strName);
        m_vMessages.clear();
        WriteLines(c.nLines, c.fooLines);
        EXPECT_TRUE(Run(c.pszArguments)) << c.pszArguments;
        EXPECT_TRUE(m_vMessages.empty()) << c.pszArguments;
        std::set<std::string> expectedNames;
        for (std::size_t n = 0; n < c.pieces.size(); ++n) {
            const std::string strName = FormatPieceName("xx", 2, static_cast<int>(n));
            expectedNames.insert(strName);
            EXPECT_EQ(ReadFile(strName), Expected(c.pieces[n], c.fooLines)) << c.pszArguments << " " << strName;
        }
        EXPECT_EQ(Pieces(), expectedNames) << c.pszArguments;
    }
}

// A repeat that moves nothing is not run its remaining (huge) number of times.
TEST_F(CsplitTest, RepeatWithoutProgressEnds)
{
    WriteLines(10, {5});
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_TRUE(Run("/foo/ {2147483647}"));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count(), 5.0);
    EXPECT_EQ(Pieces(), (std::set<std::string>{"xx00", "xx01"}));
}

TEST_F(CsplitTest, PieceNames)
{
    EXPECT_EQ(FormatPieceName("xx", 2, 0), "xx00");
    EXPECT_EQ(FormatPieceName("part", 3, 7), "part007");
    EXPECT_EQ(FormatPieceName("part", 3, 1000), "part1000");
    EXPECT_EQ(FormatPieceName("p", 8, 12), "p00000012");
    EXPECT_EQ(FormatPieceName("dir/p", 1, 5), "dir/p5");

    WriteLines(1002, {});
    EXPECT_TRUE(Run("1 {1001}", "part", 3));
    EXPECT_EQ(ReadFile("part000"), Expected({1, 1}, {}));
    EXPECT_EQ(ReadFile("part999"), Expected({1000, 1000}, {}));
    EXPECT_EQ(ReadFile("part1000"), Expected({1001, 1001}, {}));
    EXPECT_EQ(ReadFile("part1001"), Expected({1002, 1002}, {}));
    EXPECT_EQ(Pieces().size(), 1002u);
}

TEST_F(CsplitTest, PrefixWithDirectory)
{
    WriteLines(4, {});
    fs::create_directory(m_dir / "out");
    EXPECT_TRUE(Run("3", "out/p"));
    EXPECT_EQ(ReadFile("out/p00"), Expected({1, 2}, {}));
    EXPECT_EQ(ReadFile("out/p01"), Expected({3, 4}, {}));

    fs::create_directory(m_dir / "Pieces");
    EXPECT_TRUE(Run("3", "pieces/p"));
    EXPECT_EQ(ReadFile("Pieces/p01"), Expected({3, 4}, {}));
}

TEST_F(CsplitTest, ArgumentLimit)
{
    WriteLines(200, {});
    std::string strArguments;
    for (int n = 1; n <= 99; ++n)
        strArguments += std::to_string(n + 1) + " ";
    EXPECT_TRUE(Run(strArguments));
    EXPECT_TRUE(m_vMessages.empty());
    EXPECT_EQ(ReadFile("xx99"), Expected({100, 200}, {}));

    for (const std::string& strName : Pieces())
        fs::remove(m_dir / strName);
    EXPECT_FALSE(Run(strArguments + "150"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Too many input arguments [>100]"});
    EXPECT_TRUE(Pieces().empty());
}

struct CMessageCase {
    const char* pszArguments;
    const char* pszMessage;
    std::set<std::string> pieces; // what stays
};

TEST_F(CsplitTest, MessagesTable)
{
    const CMessageCase cases[] = {
        {"{2}", "Invalid first token specified", {}},
        {"3 /abc", "Invalid token specified", {"xx00"}},
        {"%abc", "Invalid token specified", {}},
        {"/a\\{3,2\\}/", "Invalid token specified", {}},
        {"/[ab/", "Invalid token specified", {}},
        {"//", "Invalid token specified", {}},           // an empty pattern has nothing to reuse
        {"3 %%+1", "Invalid token specified", {"xx00"}},
        {"/line/ {1} {2}", "Invalid token specified", {}},
        {"3 {2} {1}", "Invalid token specified", {"xx00", "xx01", "xx02"}},
        {"3 {-1}", "Invalid token specified", {"xx00"}},
        {"3 3 /abc", "Invalid token specified", {"xx00"}},
        {"21 /abc", nullptr, {"xx00"}},                   // the input ended at the cut: no more
        {"3", nullptr, {"xx00", "xx01"}},
    };
    for (const CMessageCase& c : cases) {
        for (const std::string& strName : Pieces())
            fs::remove(m_dir / strName);
        m_vMessages.clear();
        WriteLines(20, {});
        EXPECT_EQ(Run(c.pszArguments), c.pszMessage == nullptr) << c.pszArguments;
        const std::vector<std::string> expected =
            c.pszMessage ? std::vector<std::string>{c.pszMessage} : std::vector<std::string>{};
        EXPECT_EQ(m_vMessages, expected) << c.pszArguments;
        EXPECT_EQ(Pieces(), c.pieces) << c.pszArguments;
    }
}

TEST_F(CsplitTest, InputAndOutputFailures)
{
    EXPECT_FALSE(RunCsplit({"missing.txt", "3", "xx", 2}));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Can't open input file"});
    fs::create_directory(m_dir / "adir");
    EXPECT_FALSE(RunCsplit({"adir", "3", "xx", 2}));

    m_vMessages.clear();
    WriteLines(10, {});
    EXPECT_FALSE(Run("3", "nodir/xx"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Can't create output file"});

    // a piece that would be the input itself is refused, and the input stays whole
    m_vMessages.clear();
    WriteLines(10, {});
    const std::string strBefore = ReadFile("in.txt");
    fs::rename("in.txt", "xx1");
    EXPECT_FALSE(RunCsplit({"xx1", "3 6", "xx", 1}));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Can't create output file"});
    EXPECT_EQ(ReadFile("xx1"), strBefore);
    EXPECT_EQ(ReadFile("xx0"), Expected({1, 2}, {}));
}

// A device or a FIFO is no file to cut: a link to /dev/zero would be read without end and a
// FIFO without a writer would block. Each is refused at once with the open message.
TEST_F(CsplitTest, DeviceOrFifoInputIsNotRead)
{
    fs::create_symlink("/dev/zero", "zero.txt");
    ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);
    for (const char* pszInput : {"zero.txt", "fifo.txt"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            alarm(5);
            const bool bOk = RunCsplit({pszInput, "%x%", "xx", 2});
            _exit(!bOk && m_vMessages == std::vector<std::string>{"Can't open input file"} ? 0 : 1);
        }
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << pszInput;
    }
    EXPECT_EQ(Pieces(), (std::set<std::string>{"fifo.txt", "zero.txt"}));
}

// A piece that cannot be written whole (here: past the file size limit, as on a full disk) is
// reported and removed, and the run ends; the pieces before it stay.
TEST_F(CsplitTest, WriteFailureIsReported)
{
    WriteLines(200, {});
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool bOk = Run("5 150");
        const bool bReported = m_vMessages == std::vector<std::string>{"Can't create output file"};
        _exit(!bOk && bReported ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    EXPECT_EQ(ReadFile("xx00"), Expected({1, 4}, {}));
    EXPECT_EQ(Pieces(), (std::set<std::string>{"xx00"}));
}

TEST_F(CsplitTest, InputNameFoundWithoutRegardToCase)
{
    WriteLines(4, {});
    fs::rename("in.txt", "Report.TXT");
    EXPECT_TRUE(RunCsplit({"report.txt", "3", "xx", 2}));
    EXPECT_EQ(ReadFile("xx01"), Expected({3, 4}, {}));
}

struct CTextCase {
    const char* pszName;
    std::string strInput;
    const char* pszArguments;
    std::vector<std::string> pieces;
};

TEST_F(CsplitTest, TextModeTable)
{
    const std::string strLong(1200, 'x');
    const std::string str511(511, 'y');
    const CTextCase cases[] = {
        {"LF gives CR LF", "a\nb\nc\n", "2", {"a\r\n", "b\r\nc\r\n"}},
        {"CR LF stays CR LF", "a\r\nb\r\nc\r\n", "2", {"a\r\n", "b\r\nc\r\n"}},
        {"lone CR is text", "a\rb\nc\n", "2", {"a\rb\r\n", "c\r\n"}},
        {"no final line feed", "a\nb", "2", {"a\r\n", "b"}},
        {"Ctrl-Z ends the input", "a\nb\n\x1a" "c\n", "2 3", {"a\r\n", "b\r\n"}},
        {"long line in pieces", strLong + "\nz\n", "2 3",
         {strLong.substr(0, 511), strLong.substr(511, 511), strLong.substr(1022) + "\r\nz\r\n"}},
        {"511 characters are one line", str511 + "\nz\n", "2", {str511 + "\r\n", "z\r\n"}},
        {"pattern on a CR LF line", "a\r\nfoo\r\nb\r\n", "/foo$/", {"a\r\n", "foo\r\nb\r\n"}},
        {"empty input", "", "3", {}},
    };
    for (const CTextCase& c : cases) {
        for (const std::string& strName : Pieces())
            fs::remove(m_dir / strName);
        WriteFile("in.txt", c.strInput);
        EXPECT_TRUE(Run(c.pszArguments)) << c.pszName;
        std::set<std::string> names;
        for (std::size_t n = 0; n < c.pieces.size(); ++n) {
            const std::string strName = FormatPieceName("xx", 2, static_cast<int>(n));
            names.insert(strName);
            EXPECT_EQ(ReadFile(strName), c.pieces[n]) << c.pszName << " " << strName;
        }
        EXPECT_EQ(Pieces(), names) << c.pszName;
    }
}

// The lines as the text-mode read gives them, the slow way: CR LF is a line feed, Ctrl-Z ends the
// text, a line holds at most 511 characters and one of exactly 511 keeps its line feed.
struct CModelLine {
    std::string strText;
    bool bNewline = false;
};

std::vector<CModelLine> ModelLines(const std::string& raw)
{
    std::string text;
    for (std::size_t i = 0; i < raw.size() && raw[i] != 0x1a; ++i) {
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n'))
            text += raw[i];
    }
    std::vector<CModelLine> lines;
    for (std::size_t n = 0; n < text.size();) {
        CModelLine line;
        while (n < text.size() && text[n] != '\n' && line.strText.size() < 511)
            line.strText += text[n++];
        if (n < text.size() && text[n] == '\n') {
            line.bNewline = true;
            ++n;
        }
        lines.push_back(line);
    }
    return lines;
}

// What /re/offset then the rest give: the lines before the cut, the lines from it.
std::vector<std::string> ModelPatternCut(const std::string& raw, const std::string& strPattern, int nOffset)
{
    const std::vector<CModelLine> lines = ModelLines(raw);
    unsigned char aCode[CSPLIT_PATTERN_BYTES] = {};
    const std::string strText = strPattern + "/";
    EXPECT_NE(RegexCompile(strText.c_str(), aCode, aCode + sizeof aCode, '/'), nullptr);
    std::size_t nMatch = 0;
    while (nMatch < lines.size() && RegexSearch(lines[nMatch].strText.c_str(), aCode) == 0)
        ++nMatch;
    std::size_t nCut = nMatch;
    if (nMatch < lines.size() && static_cast<long>(nMatch) + nOffset >= 0)
        nCut = nMatch + static_cast<std::size_t>(nOffset);
    std::vector<std::string> pieces(2);
    for (std::size_t n = 0; n < lines.size(); ++n)
        pieces[n < nCut ? 0 : 1] += lines[n].strText + (lines[n].bNewline ? "\r\n" : "");
    return pieces;
}

struct CBlockCase {
    const char* pszName;
    std::string strInput;
    const char* pszPattern;
    int nOffset;
};

// The input is read in large blocks and searched a block at a time: a match that two reads split,
// a candidate at the very last byte, lines longer than a block (whose 511-character pieces a
// match must not cross) and offsets that reach back across a read give what the line-by-line
// rules give.
TEST_F(CsplitTest, BlockEdgesCutAsLineByLine)
{
    std::string strFiller;
    for (int n = 0; strFiller.size() < (1u << 20) + 5000; ++n)
        strFiller += "line " + std::to_string(n) + (n % 3 ? "\r\n" : "\n");
    std::vector<CBlockCase> cases;
    const std::string strTail = strFiller.substr(0, 9000);
    for (std::size_t nEdge = 1u << 16; nEdge <= (1u << 20); nEdge <<= 1) {
        for (std::size_t nBefore : {1u, 4u}) {
            std::string strInput = strFiller.substr(0, nEdge - nBefore) + "MARKER\r\n" + strTail;
            cases.push_back({"match across a read", strInput, "MARKER", 0});
            cases.push_back({"class across a read", strInput, "[K-M][A-R]*E[R-S]$", -3});
            cases.push_back({"back-reference across a read", strInput, "\\(AR\\)K", 2});
        }
    }
    cases.push_back({"candidate at the last byte", strFiller + "xyzQ", "Q", 0});
    cases.push_back({"candidate at the last byte after CR", strFiller + "xyz\rQ", "z.Q$", 0});
    const std::string strLong(700000, 'w');
    cases.push_back({"match inside a long line", strFiller.substr(0, 9000) + strLong.substr(0, 300000) + "abc" + strLong + "\n", "wabcw", 0});
    cases.push_back({"match across a 511 piece of a long line", strLong.substr(0, 510) + "abc" + strLong + "\n", "wabcw", 0});
    cases.push_back({"no match in a long line", strLong + "\r\n" + strTail, "v", 0});
    cases.push_back({"long line then a match", strLong + "\r\nxx\r\nvv\r\n", "^v*$", -1});
    cases.push_back({"far offset back", strFiller + "MARKER\n" + strTail, "MARKER", -40000});
    cases.push_back({"far offset on", strFiller.substr(0, 300000) + "MARKER\n" + strFiller, "MARKER", 30000});
    cases.push_back({"Ctrl-Z after a block", strFiller + "\x1a" + "MARKER\n", "MARKER", 0});
    for (const CBlockCase& c : cases) {
        for (const std::string& strName : Pieces())
            fs::remove(m_dir / strName);
        WriteFile("in.txt", c.strInput);
        const std::string strOffset = c.nOffset == 0 ? "" : (c.nOffset > 0 ? "+" : "") + std::to_string(c.nOffset);
        EXPECT_TRUE(Run(std::string("/") + c.pszPattern + "/" + strOffset)) << c.pszName;
        const std::vector<std::string> expected = ModelPatternCut(c.strInput, c.pszPattern, c.nOffset);
        std::vector<std::string> pieces;
        for (const std::string& strPiece : expected) {
            if (!strPiece.empty())
                pieces.push_back(strPiece);
        }
        ASSERT_EQ(Pieces().size(), pieces.size()) << c.pszName;
        for (std::size_t n = 0; n < pieces.size(); ++n)
            EXPECT_TRUE(ReadFile(FormatPieceName("xx", 2, static_cast<int>(n))) == pieces[n]) << c.pszName << " piece " << n;
    }
}

// A back-reference that needs more than its budget on a line has no answer there: the run says
// so and stops, and the piece it had begun is not left behind; the pieces before it stay.
TEST_F(CsplitTest, ExpressionThatGivesUpEndsTheRun)
{
    // the line holds "bb", so it is searched; before the match at its end the budget runs out
    std::string strText = "one\ntwo\nthree\n" + std::string(505, 'a') + "bcbb\nfour\n";
    WriteFile("in.txt", strText);
    EXPECT_FALSE(Run("3 /\\(a*\\)a*a*a*a*a*\\1bb/ 6"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Pattern too complex at line 4"});
    EXPECT_EQ(Pieces(), (std::set<std::string>{"xx00"}));
    EXPECT_EQ(ReadFile("xx00"), "one\r\ntwo\r\n");
}

TEST(CsplitFields, ChecksInOrder)
{
    EXPECT_STREQ(CheckCsplitFields("", ""), "No Filename specified!");
    EXPECT_STREQ(CheckCsplitFields("", "3"), "No Filename specified!");
    EXPECT_STREQ(CheckCsplitFields("a.txt", ""), "You must specify at least 1 argument");
    EXPECT_EQ(CheckCsplitFields("a.txt", "3"), nullptr);
}

TEST(CsplitNumber, ReadsLikeAtol)
{
    const struct {
        const char* pszText;
        std::int32_t nValue;
    } cases[] = {
        {"12", 12}, {"+2", 2}, {"-1", -1}, {"  7x", 7}, {"abc", 0}, {"", 0},
        {"2147483647", 2147483647}, {"99999999999", 2147483647}, {"-99999999999", INT32_MIN},
        {"3}", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCsplitNumber(c.pszText), c.nValue) << c.pszText;
}

} // namespace
