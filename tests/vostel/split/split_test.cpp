// split and unsplit: piece names, base names, the pieces of each unit in a temporary directory,
// the end of the extension range, the join with its stop at a missing piece, and the cases where
// a piece or the joined file is one of the inputs.
#include "vostel/split/split.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/report.h"
#include "tests/support/core_fixture.h"

namespace fs = std::filesystem;

namespace {

// The name helpers are tested directly; the other cases go through SplitTest::Run, which fills a
// CSplitOptions and calls RunSplit in a temporary directory. They write an input, split or join
// it, then check the files left behind through Pieces and ReadFile and the messages collected in
// m_vMessages. Paths are relative, so they depend on the fixture's directory being the current
// one. Inputs that could block the split without end are run in a child process with an alarm.
TEST(SplitNames, AdvanceCountsUpWithCarry)
{
    // The last three characters count by character code with a carry to the left: 9 goes to a
    // colon, and z or anything past it wraps to a. In r.x{z the z wraps, the { lies past z and
    // wraps too, and x becomes y.
    const struct {
        const char* pszFrom;
        const char* pszTo;
    } cases[] = {
        {"xaa", "xab"}, {"xaz", "xba"}, {"xzz", "yaa"}, {"azz", "baa"},
        {"x9z", "x:a"}, {"report.xay", "report.xaz"}, {"r.x{z", "r.yaa"},
    };
    std::vector<std::string> messages;
    MessageHandler prev = SetMessageHandler([&](const std::string& t) { messages.push_back(t); });
    for (const auto& c : cases) {
        std::string name = c.pszFrom;
        EXPECT_TRUE(AdvancePieceName(name)) << c.pszFrom;
        EXPECT_EQ(name, c.pszTo);
    }
    // The names run from xaa to zzz, 3 * 26 * 26 = 2028, with the first one counted by the start
    // value 1. The call that finds no further name returns false and reports once.
    std::string name = "xaa";
    int nPieces = 1;
    while (AdvancePieceName(name))
        ++nPieces;
    EXPECT_EQ(nPieces, 2028);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Too many output files.\r\nUse larger units.");
    SetMessageHandler(prev);
}

TEST(SplitNames, BaseNameDropsTheLastComponentsExtension)
{
    // A dot counts only after the last separator, so dir.d/file stays whole. A leading dot counts
    // as well, which leaves .profile with an empty base.
    const struct {
        const char* pszFile;
        const char* pszBase;
    } cases[] = {
        {"report.txt", "report"}, {"makefile", "makefile"}, {"a.b.c", "a.b"},
        {"dir.d/file", "dir.d/file"}, {"/x/y.z/f.txt", "/x/y.z/f"}, {".profile", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitBaseName(c.pszFile), c.pszBase) << c.pszFile;
}

TEST(SplitNames, FieldChecksInOrder)
{
    CSplitOptions options;
    options.strExtension = "AB";
    EXPECT_EQ(CheckSplitFields(options), "No Filename specified!");
    options.strFileName = "a.txt";
    EXPECT_EQ(CheckSplitFields(options), "Extension must be 3-characters!");
    options.strExtension = "XAA";
    EXPECT_EQ(CheckSplitFields(options), "");
}

class SplitTest : public CCoreRootTest {
protected:
    // The names of the files in the directory, sorted, except the given one.
    std::vector<std::string> Pieces(const std::string& except) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_strRoot)) {
            std::string name = entry.path().filename().string();
            if (name != except)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Run(const std::string& file, const std::string& ext, int nType, int nUnit, std::int32_t nUnits)
    {
        CSplitOptions options;
        options.strFileName = file;
        options.strExtension = ext;
        options.nType = nType;
        options.nUnit = nUnit;
        options.nUnitsPerFile = nUnits;
        return RunSplit(options);
    }
};

std::string Lines(int nFirst, int nCount)
{
    std::string text;
    for (int i = nFirst; i < nFirst + nCount; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// i * 7 alone repeats every 256 bytes, so two kilobyte blocks would look alike. The i / 1000 term
// shifts them: offset 0 holds 0, offset 1024 holds 7168 + 1, which is 1 as a byte.
std::string Pattern(std::size_t nSize)
{
    std::string text(nSize, '\0');
    for (std::size_t i = 0; i < nSize; ++i)
        text[i] = static_cast<char>(i * 7 + i / 1000);
    return text;
}

struct CPieceCase {
    const char* pszName;
    std::string strInput;
    int nUnit;
    std::int32_t nUnits;
    std::vector<std::size_t> vPieceEnds; // where each piece ends in the input
};

TEST_F(SplitTest, PiecesOfEachUnit)
{
    const std::string lines2500 = Lines(1, 2500);
    const std::size_t n1000 = Lines(1, 1000).size();
    const std::size_t n2000 = Lines(1, 2000).size();
    const std::string longLine = std::string(1500, 'w') + "\n" + "short\n";
    // In lines mode the next piece is opened as soon as the current one is full, so 2000 lines by
    // 1000 leave an empty third piece; a short last kilobyte counts as a full unit and does the
    // same. A count of 0 or below means no cutting. A line over 1023 bytes takes a unit per chunk:
    // 1501 bytes give 1023 and 478. 4194305 megabytes need 64-bit arithmetic: in 32 bits the
    // product wraps to 1048576 and would cut the input.
    const CPieceCase cases[] = {
        {"2500 lines by 1000", lines2500, UNIT_LINES, 1000, {n1000, n2000, lines2500.size()}},
        {"2000 lines by 1000", Lines(1, 2000), UNIT_LINES, 1000, {n1000, n2000, n2000}},
        {"empty input", "", UNIT_LINES, 1000, {0}},
        {"units 0", Lines(1, 50), UNIT_LINES, 0, {Lines(1, 50).size()}},
        {"negative units", Pattern(5000), UNIT_BYTES, -3, {5000}},
        {"long line counts twice", longLine, UNIT_LINES, 1, {1023, 1501, 1507, 1507}},
        {"zero bytes stay in lines", std::string("a\0b\nc\n", 6), UNIT_LINES, 1, {4, 6, 6}},
        {"no last line feed", "a\nb", UNIT_LINES, 1, {2, 3, 3}},
        {"bytes", "0123456789", UNIT_BYTES, 4, {4, 8, 10}},
        {"short last block is a unit", Pattern(1500), UNIT_KILOBYTES, 1, {1024, 1500, 1500}},
        {"kilobytes by 1000", Pattern(2500000), UNIT_KILOBYTES, 1000, {1024000, 2048000, 2500000}},
        {"megabytes by 2", Pattern(5000000), UNIT_MEGABYTES, 2, {2097152, 4194304, 5000000}},
        {"megabytes past 32 bits", Pattern(2100000), UNIT_MEGABYTES, 4194305, {2100000}},
    };
    for (const CPieceCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        for (const std::string& name : Pieces(""))
            fs::remove(name);
        WriteFile("input.txt", c.strInput);
        EXPECT_TRUE(Run("input.txt", "xaa", SPLIT_SPLIT, c.nUnit, c.nUnits));
        std::vector<std::string> names = Pieces("input.txt");
        ASSERT_EQ(names.size(), c.vPieceEnds.size());
        std::string ext = "xaa";
        std::size_t nStart = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(names[i], "input." + ext);
            EXPECT_TRUE(ReadFile(names[i]) == c.strInput.substr(nStart, c.vPieceEnds[i] - nStart))
                << names[i];
            nStart = c.vPieceEnds[i];
            AdvancePieceName(ext);
        }
        EXPECT_EQ(ReadFile("input.txt"), c.strInput);
    }
    EXPECT_TRUE(m_vMessages.empty());
}

// Lines-mode pieces by the rule, one fgets-style chunk at a time (zero bytes kept).
std::vector<std::string> PiecesByTheChunk(const std::string& input, std::int64_t nUnits)
{
    std::vector<std::string> pieces(1);
    std::int64_t nCount = 0;
    for (std::size_t nPos = 0; nPos < input.size();) {
        std::size_t nLf = input.find('\n', nPos);
        // A chunk ends after a line feed, at SPLIT_LINE_CHUNK bytes or at the end of the input,
        // whichever comes first.
        std::size_t nLength = std::min<std::size_t>(
            nLf == std::string::npos ? input.size() - nPos : nLf - nPos + 1, SPLIT_LINE_CHUNK);
        nLength = std::min(nLength, input.size() - nPos);
        pieces.back() += input.substr(nPos, nLength);
        nPos += nLength;
        // The count is at least 1 when compared, so 0 units never match and the input stays whole.
        // A full last piece is followed by an empty one, as RunSplit does.
        if (++nCount == nUnits) {
            pieces.emplace_back();
            nCount = 0;
        }
    }
    return pieces;
}

TEST_F(SplitTest, LinesAcrossReadBuffersMatchTheChunkRule)
{
    std::mt19937 random(99);
    std::string input;
    // At one chunk per piece the run needs a name for each chunk, and 2028 exist from xaa on. A
    // much larger input would end in the message about too many files.
    while (input.size() < 400000) {
        std::size_t nLength = random() % 8 == 0 ? random() % 3000 : random() % 80;
        input += std::string(nLength, static_cast<char>('a' + random() % 26));
        if (random() % 30)
            input += '\n';
    }
    WriteFile("mixed.txt", input);
    for (std::int32_t nUnits : {1, 7, 1000, 0}) {
        SCOPED_TRACE(nUnits);
        // A larger unit makes fewer pieces, so leftovers of the previous pass would be counted.
        for (const std::string& name : Pieces("mixed.txt"))
            fs::remove(name);
        ASSERT_TRUE(Run("mixed.txt", "xaa", SPLIT_SPLIT, UNIT_LINES, nUnits));
        std::vector<std::string> expected = PiecesByTheChunk(input, nUnits);
        std::vector<std::string> names = Pieces("mixed.txt");
        ASSERT_EQ(names.size(), expected.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            ASSERT_TRUE(ReadFile(names[i]) == expected[i]) << names[i];
    }
}

// A pipe is refused even while a writer waits on it, as the other utilities pass over it: what
// comes through a pipe has no end the split could count on.
TEST_F(SplitTest, InputFromAPipeWithAWriterIsRefused)
{
    ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // Opening a FIFO for writing blocks until a reader comes. If the split refuses the pipe
        // none does, and the alarm ends the child even if the parent stops early.
        alarm(5);
        std::ofstream out("pipe.dat", std::ios::binary);
        out << Pattern(300000);
        _exit(0);
    }
    EXPECT_FALSE(Run("pipe.dat", "xaa", SPLIT_SPLIT, UNIT_KILOBYTES, 100));
    // The child may still wait in its open, so it is killed first; waitpid would otherwise last
    // until the alarm.
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant open input file"});
    EXPECT_EQ(Pieces("pipe.dat"), std::vector<std::string>{});
}

TEST_F(SplitTest, EndOfTheExtensionRange)
{
    WriteFile("data", Lines(1, 3));
    EXPECT_TRUE(Run("data", "xzz", SPLIT_SPLIT, UNIT_LINES, 2));
    EXPECT_EQ(Pieces("data"), (std::vector<std::string>{"data.xzz", "data.yaa"}));
    EXPECT_TRUE(m_vMessages.empty());

    fs::remove("data.xzz");
    fs::remove("data.yaa");
    // zzz is the last name: the first line fills it, the next name cannot be made and the run
    // fails. The piece already written stays.
    EXPECT_FALSE(Run("data", "ZZZ", SPLIT_SPLIT, UNIT_LINES, 1));
    EXPECT_EQ(Pieces("data"), (std::vector<std::string>{"data.zzz"}));
    EXPECT_EQ(ReadFile("data.zzz"), Lines(1, 1));
    EXPECT_EQ(m_vMessages, (std::vector<std::string>{"Too many output files.\r\nUse larger units."}));
}

TEST_F(SplitTest, UnsplitJoinsUpToTheFirstMissingPiece)
{
    const std::string content = Pattern(10000);
    WriteFile("report.txt", content);
    // 10000 bytes by 3000 give pieces of 3000, 3000, 3000 and 1000. The joins below are passed
    // other unit values, which do not affect the result.
    ASSERT_TRUE(Run("report.txt", "XAA", SPLIT_SPLIT, UNIT_BYTES, 3000));
    ASSERT_EQ(Pieces("report.txt").size(), 4u);
    fs::remove("report.txt");

    EXPECT_TRUE(Run("report.txt", "xaa", SPLIT_UNSPLIT, UNIT_LINES, 0));
    EXPECT_TRUE(ReadFile("report.txt") == content);
    EXPECT_EQ(Pieces("report.txt").size(), 4u) << "pieces stay";

    // The join ends at the gap and still returns true, although xac and xad exist, so the
    // shortened result comes without a message.
    fs::remove("report.xab");
    EXPECT_TRUE(Run("report.txt", "xaa", SPLIT_UNSPLIT, UNIT_LINES, 0));
    EXPECT_TRUE(ReadFile("report.txt") == content.substr(0, 3000));
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(SplitTest, Failures)
{
    EXPECT_FALSE(Run("missing.txt", "xaa", SPLIT_SPLIT, UNIT_LINES, 10));
    fs::create_directory("folder.d");
    EXPECT_FALSE(Run("folder.d", "xaa", SPLIT_SPLIT, UNIT_LINES, 10));
    EXPECT_FALSE(Run("missing.txt", "xaa", SPLIT_UNSPLIT, UNIT_LINES, 10));
    EXPECT_FALSE(Run("missing.txt", "AB", SPLIT_SPLIT, UNIT_LINES, 10));
    EXPECT_FALSE(Run("", "xaa", SPLIT_SPLIT, UNIT_LINES, 10));
    EXPECT_EQ(m_vMessages, (std::vector<std::string>{"cant open input file", "cant open input file",
                                                     "No files to unsplit",
                                                     "Extension must be 3-characters!",
                                                     "No Filename specified!"}));
    EXPECT_FALSE(fs::exists("missing.txt"));
    EXPECT_EQ(Pieces("folder.d"), std::vector<std::string>{});
}

TEST_F(SplitTest, JoinedFileKeepsTheOwnerAndModeOfTheFileItReplaces)
{
    WriteFile("own.txt", Lines(1, 6));
    ASSERT_TRUE(Run("own.txt", "xaa", SPLIT_SPLIT, UNIT_LINES, 3));
    ASSERT_EQ(chmod("own.txt", 0640), 0);
    // Giving a file to another owner takes root, so the ownership half is checked just there.
    const bool bRoot = geteuid() == 0;
    if (bRoot) {
        ASSERT_EQ(chown("own.txt", 4321, 4322), 0);
    }
    EXPECT_TRUE(Run("own.txt", "xaa", SPLIT_UNSPLIT, UNIT_LINES, 0));
    struct stat status {};
    ASSERT_EQ(stat("own.txt", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (bRoot) {
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 4322u);
    }
    EXPECT_EQ(ReadFile("own.txt"), Lines(1, 6));
}

TEST_F(SplitTest, JoinIntoALinkReplacesTheFileItNames)
{
    fs::create_directory("real");
    WriteFile("real/joined.txt", "old");
    fs::create_symlink("real/joined.txt", "joined.txt");
    WriteFile("joined.xaa", "one\n");
    WriteFile("joined.xab", "two\n");
    // The pieces are looked up beside the link, while the result goes to its target. Renaming a
    // new file over joined.txt would destroy the link and leave the old text in real.
    EXPECT_TRUE(Run("joined.txt", "xaa", SPLIT_UNSPLIT, UNIT_LINES, 0));
    EXPECT_TRUE(fs::is_symlink("joined.txt"));
    EXPECT_EQ(ReadFile("real/joined.txt"), "one\ntwo\n");
    EXPECT_EQ(Pieces("real"), (std::vector<std::string>{"joined.txt", "joined.xaa", "joined.xab"}));
}

TEST_F(SplitTest, UnsplitStopsAtADirectoryNamedLikeAPiece)
{
    WriteFile("log.txt", Lines(1, 9));
    ASSERT_TRUE(Run("log.txt", "xaa", SPLIT_SPLIT, UNIT_LINES, 3));
    fs::remove("log.xab");
    fs::create_directory("log.xab");
    fs::remove("log.txt");
    EXPECT_TRUE(Run("log.txt", "xaa", SPLIT_UNSPLIT, UNIT_LINES, 0));
    EXPECT_EQ(ReadFile("log.txt"), Lines(1, 3));
    EXPECT_TRUE(m_vMessages.empty());
}

// Errors of the file system: a piece on a full device, an input that cannot be read. Each is
// reported once, and a join that failed leaves the file it was to replace as it was.
TEST_F(SplitTest, ReadAndWriteErrorsAreReported)
{
    // /proc/self/mem opens, but its first read fails where address 0 is not mapped, which supplies
    // a read error without a faulty disk. ferror tells that error from a plain end of file.
    std::FILE* probe = std::fopen("/proc/self/mem", "rb");
    char ch = 0;
    const bool bReadFails = probe != nullptr && std::fread(&ch, 1, 1, probe) == 0 && std::ferror(probe);
    if (probe != nullptr)
        std::fclose(probe);
    if (!bReadFails || !fs::exists("/dev/full"))
        GTEST_SKIP() << "needs /dev/full and an unreadable /proc/self/mem";
    WriteFile("out.txt", Lines(1, 100));
    // Opening /dev/full works and writing fails as on a full disk. out.txt has 892 bytes in 100
    // lines, less than 1000 of any unit used, so the whole output goes to this one piece.
    fs::create_symlink("/dev/full", "out.xaa");
    fs::create_symlink("/proc/self/mem", "mem.dat");
    WriteFile("join.xaa", "first piece\n");
    // The second piece fails after the first could be read, so the join has to give up midway with
    // join.txt untouched.
    fs::create_symlink("/proc/self/mem", "join.xab");
    WriteFile("join.txt", "old");
    const struct {
        const char* pszFile;
        int nType;
        int nUnit;
        const char* pszMessage;
    } cases[] = {
        {"out.txt", SPLIT_SPLIT, UNIT_LINES, "cant write output file"},
        {"out.txt", SPLIT_SPLIT, UNIT_BYTES, "cant write output file"},
        {"out.txt", SPLIT_SPLIT, UNIT_KILOBYTES, "cant write output file"},
        {"mem.dat", SPLIT_SPLIT, UNIT_LINES, "cant read input file"},
        {"mem.dat", SPLIT_SPLIT, UNIT_KILOBYTES, "cant read input file"},
        {"join.txt", SPLIT_UNSPLIT, UNIT_LINES, "cant read input file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszFile) + " unit " + std::to_string(c.nUnit));
        m_vMessages.clear();
        EXPECT_FALSE(Run(c.pszFile, "xaa", c.nType, c.nUnit, 1000));
        EXPECT_EQ(m_vMessages, std::vector<std::string>{c.pszMessage});
    }
    EXPECT_EQ(ReadFile("join.txt"), "old");
    EXPECT_EQ(ReadFile("out.txt"), Lines(1, 100));
    for (const std::string& name : Pieces(""))
        EXPECT_NE(name.rfind("ov", 0), 0u) << "temporary file left: " << name;
}

TEST_F(SplitTest, PieceNamedLikeTheInputLeavesItIntact)
{
    WriteFile("report.xaa", Lines(1, 10));
    // Base report and extension xaa give the input's own name; creating that piece would empty the
    // input before it is read.
    EXPECT_FALSE(Run("report.xaa", "xaa", SPLIT_SPLIT, UNIT_LINES, 5));
    EXPECT_EQ(ReadFile("report.xaa"), Lines(1, 10));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant create output file"});
}

TEST_F(SplitTest, UnsplitIntoOneOfItsPiecesJoinsTheOriginals)
{
    WriteFile("log.txt", Lines(1, 9));
    ASSERT_TRUE(Run("log.txt", "xaa", SPLIT_SPLIT, UNIT_LINES, 3));
    // The output is the second piece, so it must not be replaced until it has been read. Nine
    // lines by three fill xaa to xac and leave an empty xad, which is why four names remain.
    EXPECT_TRUE(Run("log.xab", "xaa", SPLIT_UNSPLIT, UNIT_LINES, 0));
    EXPECT_EQ(ReadFile("log.xab"), Lines(1, 9));
    EXPECT_EQ(Pieces("log.txt"), (std::vector<std::string>{"log.xaa", "log.xab", "log.xac", "log.xad"}))
        << "no temporary file is left";
}

TEST_F(SplitTest, LowerCasedNameFindsTheFile)
{
    WriteFile("Data.TXT", Lines(1, 4));
    // The name is matched without regard to case, and the pieces take the spelling of the file
    // found, Data.
    EXPECT_TRUE(Run("data.txt", "xaa", SPLIT_SPLIT, UNIT_LINES, 2));
    EXPECT_EQ(Pieces("Data.TXT"), (std::vector<std::string>{"Data.xaa", "Data.xab", "Data.xac"}));
    fs::remove("Data.TXT");
    // With Data.TXT gone, the pieces are still found without regard to case, and the result takes
    // the name as typed.
    EXPECT_TRUE(Run("data.txt", "xaa", SPLIT_UNSPLIT, UNIT_LINES, 0));
    EXPECT_EQ(ReadFile("data.txt"), Lines(1, 4));
}


// Runs the body in a child that the alarm ends after a few seconds: an input that blocks then
// fails the test instead of hanging it. True when the body returned true in time.
template <typename Body>
bool EndsInTime(Body body)
{
    // The child works on a copy of memory: what the body changes in the test object is lost, so it
    // has to judge its own result. Files it makes remain.
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(5);
        _exit(body() ? 0 : 1);
    }
    int nStatus = 0;
    // pid is tested first, because waitpid with the -1 of a failed fork would wait for any child.
    return pid > 0 && waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

// A device or a FIFO is no file to cut: a link to /dev/zero would be read without end and a
// FIFO without a writer would block. Both are refused with the open message, nothing is made.
TEST_F(SplitTest, DeviceOrFifoInputIsNotRead)
{
    fs::create_symlink("/dev/zero", "zero.txt");
    ASSERT_EQ(mkfifo("fifo.txt", 0600), 0);
    for (const char* pszInput : {"zero.txt", "fifo.txt"}) {
        EXPECT_TRUE(EndsInTime([&] {
            const bool bOk = Run(pszInput, "xaa", SPLIT_SPLIT, UNIT_KILOBYTES, 1);
            return !bOk && m_vMessages == std::vector<std::string>{"cant open input file"};
        })) << pszInput;
    }
    EXPECT_EQ(Pieces(""), (std::vector<std::string>{"fifo.txt", "zero.txt"}));
}

TEST_F(SplitTest, UnsplitStopsAtAFifoNamedLikeAPiece)
{
    WriteFile("log.xaa", "one\n");
    ASSERT_EQ(mkfifo("log.xab", 0600), 0);
    // Opening this FIFO to read would block, as it has no writer. It ends the join like a missing
    // piece, and the parent can check the child's output on disk.
    EXPECT_TRUE(EndsInTime([&] { return Run("log.txt", "xaa", SPLIT_UNSPLIT, UNIT_LINES, 0); }));
    EXPECT_EQ(ReadFile("log.txt"), "one\n");
}

} // namespace
