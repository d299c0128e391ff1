// wc: the chunk rule of text mode against a plain model of fgets and strtok, the report formats,
// the messages and an overflowing run.
#include "vostel/wc/wc.h"

#include "common/report.h"
#include "platform/dos_files.h"
#include "vostel/output/output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the DOS runtime does, the slow way: translate the stream, cut it into fgets chunks of at
// most 511 characters, and count strtok tokens of each chunk.
CWcCounts ModelCounts(const std::string& raw)
{
    // A CR is dropped only when a line feed follows it directly, and character 26 (Ctrl-Z) ends
    // the text without being kept. So "a\r\r\nb" becomes "a\r\nb", while a CR just before Ctrl-Z
    // stays as part of the word.
    std::string text;
    for (std::size_t i = 0; i < raw.size() && raw[i] != 26; ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    CWcCounts counts;
    std::size_t nPos = 0;
    while (nPos < text.size()) {
        std::size_t nLen = 0;
        // The increment inside the condition takes in the line feed before the loop stops on it,
        // so it counts towards the 511. 510 characters and a line feed make one chunk; 511 and a
        // line feed make two, the second adding a line but no word.
        while (nLen < 511 && nPos + nLen < text.size() && text[nPos + nLen++] != '\n') {
        }
        std::string chunk = text.substr(nPos, nLen);
        nPos += nLen;
        ++counts.nLines;
        char* pszSave = nullptr;
        // strtok_r overwrites separators, so it works on the chunk's own copy. It stops at the
        // first NUL: "ab\0cd ef\n" yields one word. CR, form feed and vertical tab do not separate
        // words, and a word cut by the 511 limit counts once in each chunk it touches.
        for (char* p = strtok_r(chunk.data(), " \t\n", &pszSave); p; p = strtok_r(nullptr, " \t\n", &pszSave))
            ++counts.nWords;
    }
    return counts;
}

// Feeds the real counter in pieces of nPiece bytes, the last one cut to what is left; with nPiece
// 0 the loop would not advance. Finish comes before the totals are read, even for empty text,
// which is never fed. The third figure stays 0 because the callers compare lines and words alone.
CWcCounts CounterCounts(const std::string& raw, std::size_t nPiece)
{
    CWcCounter counter;
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    for (std::size_t i = 0; i < raw.size(); i += nPiece) {
        if (!counter.Feed(p + i, std::min(nPiece, raw.size() - i)))
            break;
    }
    counter.Finish();
    return {counter.Lines(), counter.Words(), 0};
}

TEST(WcCounterTest, EdgeCases)
{
    // The Ctrl-Z literal is split because the f of "four" is a hex digit and would join \x1a. The
    // NUL case passes its length, 12, or the string would end at the NUL. 1000 characters make
    // chunks of 511 and 489, hence 2 lines and 2 words.
    const struct {
        const char* pszName;
        std::string strText;
        std::int64_t nLines, nWords;
    } cases[] = {
        {"empty", "", 0, 0},
        {"no final line feed", "a b\r\nc", 2, 3},
        {"511 then CR LF", std::string(511, 'x') + "\r\n", 2, 1},
        {"510 then LF", std::string(510, 'x') + "\n", 1, 1},
        {"1000 characters", std::string(1000, 'x'), 2, 2},
        {"Ctrl-Z in the middle", "one two\nthree\x1a" "four five\n", 2, 3},
        {"form feed, vertical tab, lone CR", "a\fb c\vd e\rf\n", 1, 3},
        {"CR CR LF", "a\r\r\nb", 2, 2},
        {"CR before Ctrl-Z", "a\r\x1a", 1, 1},
        {"final CR", "a b\r", 1, 2},
        {"NUL ends the chunk's words", std::string("ab\0cd ef\ngh\n", 12), 2, 2},
        {"blank lines", "\n\n \t\n", 3, 0},
    };
    for (const auto& c : cases) {
        // Pieces of 1 separate a CR from its line feed, so the counter has to carry its state
        // between calls; 1 << 20 is longer than any case and passes the text whole.
        for (std::size_t nPiece : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{1} << 20}) {
            const CWcCounts counts = CounterCounts(c.strText, nPiece);
            EXPECT_EQ(counts.nLines, c.nLines) << c.pszName << " piece " << nPiece;
            EXPECT_EQ(counts.nWords, c.nWords) << c.pszName << " piece " << nPiece;
        }
        // The model must meet the same figures, as the random test measures the counter against it
        // alone.
        const CWcCounts model = ModelCounts(c.strText);
        EXPECT_EQ(model.nLines, c.nLines) << "model " << c.pszName;
        EXPECT_EQ(model.nWords, c.nWords) << "model " << c.pszName;
    }
}

// The block-wise fast path must agree with the model on every mix of lengths and specials.
TEST(WcCounterTest, AgreesWithTheModelOnRandomText)
{
    // A fixed seed and plain % make the texts repeatable; standard distributions may give other
    // values with another library.
    std::mt19937 random(12345);
    // The third alphabet states its length, 7, or it would end at the NUL and lose the form feed
    // too.
    const std::string alphabets[] = {"ab  \n", "abcdefgh \t\n", std::string("a \r\n\x1a\0\f", 7), "xxxxxxxxxxxxxxx",
                                     "abc de\r\n\r\n\r"};
    for (int nRound = 0; nRound < 500; ++nRound) {
        // The 5 is the number of alphabets and has to change with the array.
        const std::string& alphabet = alphabets[nRound % 5];
        const std::size_t nLength = random() % 3000;
        std::string text;
        for (std::size_t i = 0; i < nLength; ++i) {
            // Long stretches without line feeds reach the 511-character break.
            text += (random() % 100 < 2) ? '\n' : alphabet[random() % alphabet.size()];
        }
        const CWcCounts model = ModelCounts(text);
        // Texts have at most 2999 characters, so 4096 passes them in one piece, while 7 and 100
        // cut lines and words at shifting places.
        for (std::size_t nPiece : {std::size_t{7}, std::size_t{100}, std::size_t{4096}}) {
            const CWcCounts counts = CounterCounts(text, nPiece);
            ASSERT_EQ(counts.nLines, model.nLines) << "round " << nRound << " piece " << nPiece;
            ASSERT_EQ(counts.nWords, model.nWords) << "round " << nRound << " piece " << nPiece;
        }
    }
}

// Gives a test its own directory, makes it the current one and collects messages in m_messages
// instead of showing them.
class WcRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array.
        char szTemplate[] = "/tmp/vostel-wc-XXXXXX";
        ASSERT_NE(::mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
        m_strOldDir = std::filesystem::current_path().string();
        ASSERT_EQ(::chdir(m_strDir.c_str()), 0);
        m_previous = SetMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
    }
    void TearDown() override
    {
        // The handler captured this fixture, so it is put back before the fixture goes; the
        // directory is left before it is deleted.
        SetMessageHandler(m_previous);
        EXPECT_EQ(::chdir(m_strOldDir.c_str()), 0);
        std::filesystem::remove_all(m_strDir);
    }
    void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a run reads it.
        std::ofstream(m_strDir + "/" + name, std::ios::binary) << text;
    }
    CWcOptions Options(const std::string& files, bool bLines = true, bool bWords = true, bool bBytes = true)
    {
        return {m_strDir, files, bLines, bWords, bBytes};
    }

    std::string m_strDir, m_strOldDir;
    std::vector<std::string> m_messages;
    MessageHandler m_previous;
};

// The files are written in reverse order to show that the report sorts them. An empty file still
// gets a row, and the 6 bytes of b.txt include the CR that text mode drops.
TEST_F(WcRunTest, ReportOfTwoFilesIsLowerCasedWithATotal)
{
    Write("b.txt", "a b\r\nc");
    Write("A.TXT", "");
    EXPECT_EQ(RunWc(Options("*.txt")), 2);
    EXPECT_EQ(OutputText, "       0        0        0    a.txt\r\n"
                          "       2        3        6    b.txt\r\n"
                          "       2        3        6    total\r\n");
    EXPECT_TRUE(m_messages.empty());
}

// A chosen count takes 8 characters and a space, then 3 spaces precede the name; with no counts
// only those 3 spaces remain. The file has 2 lines, 3 words and 14 bytes.
TEST_F(WcRunTest, ChosenCountsPickTheColumns)
{
    Write("x.c", "one two\nthree\n");
    const struct {
        bool bLines, bWords, bBytes;
        const char* pszReport;
    } cases[] = {
        {false, true, false, "       3    x.c\r\n       3    total\r\n"},
        {false, false, false, "   x.c\r\n   total\r\n"},
        {true, false, true, "       2       14    x.c\r\n       2       14    total\r\n"},
    };
    for (const auto& c : cases) {
        // OutputText is not cleared between the cases, so the comparison also requires a run to
        // replace the earlier report.
        RunWc(Options("x.c", c.bLines, c.bWords, c.bBytes));
        EXPECT_EQ(OutputText, c.pszReport);
    }
}

TEST_F(WcRunTest, NoMatchStillWritesTheTotalLine)
{
    EXPECT_EQ(RunWc(Options("*.none")), 0);
    EXPECT_EQ(OutputText, "       0        0        0    total\r\n");
    // Fatal on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back(), "Cant find input file");
}

// As root every file is readable, so the run then happens in a child that gave up root.
TEST_F(WcRunTest, UnreadableFileIsReportedAndSkipped)
{
    Write("a.txt", "x\n");
    Write("b.txt", "y y\n");
    std::filesystem::permissions(m_strDir + "/a.txt", std::filesystem::perms::none);
    // mkdtemp leaves the directory to its owner alone; the child under another user must be able
    // to list and enter it.
    std::filesystem::permissions(m_strDir, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    // Returns one bool rather than using EXPECT, since a failure recorded in the child would not
    // reach the parent; only the exit status does. The result 1 leaves the skipped file out.
    const auto check = [this] {
        return RunWc(Options("*.txt")) == 1 && m_messages == std::vector<std::string>{"Cant open input file"} &&
               OutputText == "       1        2        4    b.txt\r\n       1        2        4    total\r\n";
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(check()) << OutputText;
        return;
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first, as setuid takes away the right to change it. _exit then ends the
        // child without running the fixture's TearDown, which would delete the parent's directory.
        const bool bDropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(bDropped && check() ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
}

TEST_F(WcRunTest, OverflowKeepsNamesAsTheyAreInTheFile)
{
    // A row has 41 bytes: 27 for the counts, 3 spaces, a 9-character name and CR LF. 850 rows make
    // 34850, more than 32 kb (32768).
    for (int i = 0; i < 850; ++i) {
        char szName[32];
        std::snprintf(szName, sizeof szName, "F%04d.TXT", i);
        Write(szName, "");
    }
    RunWc(Options("*.txt"));
    ASSERT_TRUE(OutputText.rfind("****\r\n", 0) == 0) << OutputText.substr(0, 100);
    const std::string strPath = OverflowPath;
    EXPECT_NE(OutputText.find(strPath), std::string::npos);
    std::ifstream in(strPath, std::ios::binary);
    std::string strFirst;
    // getline removes the line feed but not the CR, so the expected text ends in one.
    std::getline(in, strFirst);
    EXPECT_EQ(strFirst, "       0        0        0    F0000.TXT\r");
}

// The notice names the overflow file; lower-cased along with the report it would name a file
// that does not exist in a directory with capitals.
TEST_F(WcRunTest, OverflowNoticeKeepsThePathsCase)
{
    const std::string strRun = m_strDir + "/Run Dir";
    std::filesystem::create_directory(strRun);
    // Starting at 1000 keeps the names at 9 characters, so the report is as long as in the test
    // above. The unnamed stream creates an empty file and closes it at once.
    for (int i = 0; i < 850; ++i)
        std::ofstream(strRun + "/F" + std::to_string(1000 + i) + ".TXT");
    ASSERT_EQ(::chdir(strRun.c_str()), 0);
    RunWc({strRun, "*.txt", true, true, true});
    ASSERT_TRUE(std::filesystem::exists(OverflowPath)) << OverflowPath;
    EXPECT_EQ(OverflowPath.rfind(strRun + "/ov", 0), 0u) << OverflowPath;
    EXPECT_EQ(OutputText, "****\r\n**** too much output (>32kb)\r\n**** results written to file: " + OverflowPath +
                              "\r\n**** use more to display this file\r\n****\r\n");
}

} // namespace
