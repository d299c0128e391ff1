// unix2dos and dos2unix: the byte rules, pieces cut anywhere, the output modes, the guards that
// keep an input intact, and agreement with the dos2unix package where the rules agree.
#include "calbrin/lineends/line_endings.h"
#include "tests/calbrin/lineends/calbrin_fixture.h"

#include <filesystem>
#include <random>

using calbrin_test::PermissionBits;
using calbrin_test::ReadAll;
using calbrin_test::TemporaryNames;
using calbrin_test::WriteFile;

namespace {

// Checks line-ending conversion at three levels: the in-memory text function against a table of
// byte rules, the streaming filter fed in two pieces, and whole files converted on disk. The file
// tests write their inputs, run a conversion with a direction, a From list and a To, then compare
// the returned count, the bytes left behind and the messages collected in m_vMessages. An empty To
// means in place. Names are mostly relative, so these tests depend on the fixture having made its
// private directory current. The large-file test takes its expected bytes from the in-memory
// function, so it relies on the table tests for the rules themselves.
struct CByteRuleCase {
    LineEndingDirection eDirection;
    std::string strInput;
    std::string strExpected;
};

// To DOS puts a CR before each LF whatever precedes it, so "a\r\n" becomes "a\r\r\n". To Unix
// drops just the one CR directly before an LF, so "\r\r\n" becomes "\r\n" and a CR elsewhere
// stays. The byte 0x1A is ordinary data and does not end the text. The row starting with a zero
// byte needs its explicit length, since a plain literal would end there.
const CByteRuleCase BYTE_RULE_CASES[] = {
    {TO_DOS, "a\nb\n", "a\r\nb\r\n"},
    {TO_DOS, "no line feed", "no line feed"},
    {TO_DOS, "", ""},
    {TO_DOS, "a\r\n", "a\r\r\n"},
    {TO_DOS, "\n\n", "\r\n\r\n"},
    {TO_DOS, std::string("\x1a\xff\n", 3), std::string("\x1a\xff\r\n", 4)},
    {TO_UNIX, "\r\n\r\n", "\n\n"},
    {TO_UNIX, "\rx", "\rx"},
    {TO_UNIX, "a\r", "a\r"},
    {TO_UNIX, "a\x1a", "a\x1a"},
    {TO_UNIX, "\r\r\n", "\r\n"},
    {TO_UNIX, "a\n\rb", "a\n\rb"},
    {TO_UNIX, "", ""},
    {TO_UNIX, std::string("\0\r\n\xc3\xa9", 5), std::string("\0\n\xc3\xa9", 4)},
};

TEST(LineEndingRule, WholeText)
{
    for (const CByteRuleCase& c : BYTE_RULE_CASES)
        EXPECT_EQ(ConvertLineEndingText(c.eDirection, c.strInput), c.strExpected) << c.strInput;
}

// Whatever the cut, two pieces give the text of the whole: a CR at the end of a piece waits.
TEST(LineEndingRule, PiecesCutAnywhere)
{
    // The texts hold runs of CRs before an LF, a lone CR inside a line and a CR as the very last
    // byte. Cutting "x\ry\r\nz" at 4 separates the CR from its LF: to Unix, the first piece may
    // give only "x\ry".
    const std::string texts[] = {"ab\r\ncd\r\r\n\r", "\r\r\r\n\n\r", "x\ry\r\nz"};
    for (LineEndingDirection eDirection : {TO_DOS, TO_UNIX}) {
        for (const std::string& text : texts) {
            std::string whole = ConvertLineEndingText(eDirection, text);
            // Both ends are included, so an empty first piece and an empty second piece are tried
            // as well.
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                CLineEndingFilter filter(eDirection);
                // Going to DOS can at most double the text, when each byte is an LF; the two extra
                // bytes are slack. Each call writes where the last one stopped, and the string is
                // cut to n before comparing.
                std::string out(2 * text.size() + 2, '\0');
                std::size_t n = filter.Convert(text.data(), cut, out.data());
                n += filter.Convert(text.data() + cut, text.size() - cut, out.data() + n);
                // Gives out a CR still held when the input ends. Without it the final CR of the
                // first two texts would be missing going to Unix.
                n += filter.Finish(out.data() + n);
                out.resize(n);
                EXPECT_EQ(out, whole) << "cut " << cut;
            }
        }
    }
}

class LineEndingFiles : public calbrin_test::CConverterTest {};

TEST_F(LineEndingFiles, InPlaceKeepsNameAndModeAndLeavesNoTemporary)
{
    WriteFile("run.sh", "#!/bin/sh\r\necho hi\r\n");
    // A mode unlike that of a freshly made file, so a replacement that did not copy the mode would
    // show.
    chmod("run.sh", 0750);
    EXPECT_EQ(ConvertLineEndings(TO_UNIX, "run.sh", ""), 1);
    EXPECT_EQ(ReadAll("run.sh"), "#!/bin/sh\necho hi\n");
    EXPECT_EQ(PermissionBits("run.sh"), 0750u);
    EXPECT_TRUE(TemporaryNames(".").empty());
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(LineEndingFiles, Unix2dosTwiceGivesCrCrLf)
{
    WriteFile("a.txt", "a\nb\n");
    ConvertLineEndings(TO_DOS, "a.txt", "");
    // The second pass sees "a\r\n" and adds a CR again, because converting to DOS does not look
    // for one already there.
    ConvertLineEndings(TO_DOS, "a.txt", "");
    EXPECT_EQ(ReadAll("a.txt"), "a\r\r\nb\r\r\n");
}

TEST_F(LineEndingFiles, EmptyFileStaysEmpty)
{
    WriteFile("e.txt", "");
    EXPECT_EQ(ConvertLineEndings(TO_DOS, "e.txt", "out.txt"), 1);
    // An input of no bytes still counts as converted and still creates its output.
    EXPECT_TRUE(std::filesystem::exists("out.txt"));
    EXPECT_EQ(ReadAll("out.txt"), "");
}

TEST_F(LineEndingFiles, SeveralFilesIntoDirectoryKeepInputs)
{
    WriteFile("a.txt", "a\n");
    WriteFile("b.txt", "b\n");
    std::filesystem::create_directory("out");
    // From is a list separated by blanks. As To is an existing directory, each output goes into it
    // under its input's own name.
    EXPECT_EQ(ConvertLineEndings(TO_DOS, "a.txt b.txt", "out"), 2);
    EXPECT_EQ(ReadAll("out/a.txt"), "a\r\n");
    EXPECT_EQ(ReadAll("out/b.txt"), "b\r\n");
    EXPECT_EQ(ReadAll("a.txt"), "a\n");
    EXPECT_EQ(ReadAll("b.txt"), "b\n");
}

// A pattern's directory stays with its names: "sub/a.txt" is never the a.txt of the current directory.
TEST_F(LineEndingFiles, PatternsWithDirectoriesNameFilesThere)
{
    std::filesystem::create_directory("sub");
    WriteFile("a.txt", "top\n");
    WriteFile("sub/a.txt", "a\n");
    WriteFile("sub/b.txt", "b\n");
    EXPECT_EQ(ConvertLineEndings(TO_DOS, "sub/a.txt", ""), 1);
    EXPECT_EQ(ReadAll("sub/a.txt"), "a\r\n");
    EXPECT_EQ(ReadAll("a.txt"), "top\n");
    // The pattern gives two files and the plain name a third; the double blank adds no empty name.
    // The count is of files processed, not changed: sub/b.txt and a.txt hold no CR here and still
    // count.
    EXPECT_EQ(ConvertLineEndings(TO_UNIX, "sub/*.txt  a.txt", ""), 3);
    EXPECT_EQ(ReadAll("sub/a.txt"), "a\n");
    EXPECT_TRUE(m_vMessages.empty());
    EXPECT_EQ(ConvertLineEndings(TO_UNIX, "nothing/*.txt", ""), 0);
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Cant open specified input file"});
}

TEST_F(LineEndingFiles, SeveralFilesIntoOneFileEndWithTheLast)
{
    WriteFile("a.txt", "a\n");
    WriteFile("b.txt", "b\n");
    // Each input writes the target afresh instead of appending, so the order of the list decides
    // what remains.
    ConvertLineEndings(TO_DOS, "a.txt b.txt", "one.txt");
    EXPECT_EQ(ReadAll("one.txt"), "b\r\n");
}

TEST_F(LineEndingFiles, DirectoryToDirectorySkipsHiddenFilesAndSubdirectories)
{
    std::filesystem::create_directories("src/sub");
    std::filesystem::create_directory("dst");
    WriteFile("src/x.txt", "x\r\n");
    WriteFile("src/NOEXT", "y\r\n");
    WriteFile("src/.hidden", "h\r\n");
    WriteFile("src/sub/z.txt", "z\r\n");
    // The two counted are x.txt and NOEXT: a name needs no extension to be taken.
    EXPECT_EQ(ConvertLineEndings(TO_UNIX, "src", "dst"), 2);
    EXPECT_EQ(ReadAll("dst/x.txt"), "x\n");
    EXPECT_EQ(ReadAll("dst/NOEXT"), "y\n");
    EXPECT_FALSE(std::filesystem::exists("dst/.hidden"));
    EXPECT_FALSE(std::filesystem::exists("dst/sub"));
    EXPECT_EQ(ReadAll("src/x.txt"), "x\r\n");
}

TEST_F(LineEndingFiles, DirectoryWithoutTargetDirectoryGivesUsage)
{
    std::filesystem::create_directory("src");
    WriteFile("src/x.txt", "x\n");
    // The usage text names the tool for the direction. In the last case plain.txt does not exist,
    // so it is no target directory, and it must not be created as a file either.
    const struct {
        LineEndingDirection eDirection;
        const char* pszTo;
        const char* pszMessage;
    } cases[] = {
        {TO_DOS, "", "usage: unix2dos dir1 dir2"},
        {TO_UNIX, "", "usage: dos2unix dir1 dir2"},
        {TO_UNIX, "plain.txt", "usage: dos2unix dir1 dir2"},
    };
    for (const auto& c : cases) {
        // Messages pile up over the whole test, so each case starts from an empty list.
        m_vMessages.clear();
        EXPECT_EQ(ConvertLineEndings(c.eDirection, "src", c.pszTo), 0);
        EXPECT_EQ(m_vMessages, std::vector<std::string>{c.pszMessage});
    }
    EXPECT_EQ(ReadAll("src/x.txt"), "x\n");
    EXPECT_FALSE(std::filesystem::exists("plain.txt"));
}

// To naming the From file, or the source directory as its own target: the input must not be
// truncated before it is read.
TEST_F(LineEndingFiles, OutputThatIsItsInputGoesThroughTemporary)
{
    WriteFile("a.txt", "a\nb\n");
    EXPECT_EQ(ConvertLineEndings(TO_DOS, "a.txt", "a.txt"), 1);
    EXPECT_EQ(ReadAll("a.txt"), "a\r\nb\r\n");
    std::filesystem::create_directory("d");
    WriteFile("d/x.txt", "x\r\n");
    WriteFile("d/y.txt", "y\r\n");
    // "./d/" is another spelling of "d", so comparing the names as text would not reveal that
    // input and output are the same file.
    EXPECT_EQ(ConvertLineEndings(TO_UNIX, "d", "./d/"), 2);
    EXPECT_EQ(ReadAll("d/x.txt"), "x\n");
    EXPECT_EQ(ReadAll("d/y.txt"), "y\n");
    EXPECT_TRUE(TemporaryNames(".").empty());
    EXPECT_TRUE(TemporaryNames("d").empty());
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(LineEndingFiles, InPlaceThroughLinkRewritesTheFileItself)
{
    WriteFile("real.txt", "r\n");
    std::filesystem::create_symlink("real.txt", "link.txt");
    EXPECT_EQ(ConvertLineEndings(TO_DOS, "link.txt", ""), 1);
    // Renaming a temporary over link.txt itself would turn the link into a regular file and leave
    // real.txt unconverted.
    EXPECT_TRUE(std::filesystem::is_symlink("link.txt"));
    EXPECT_EQ(ReadAll("real.txt"), "r\r\n");
}

TEST_F(LineEndingFiles, ReadOnlyFileIsNotReplaced)
{
    WriteFile("ro.txt", "r\n");
    // The directory stays writable, so a rename over ro.txt could succeed; the refusal has to come
    // from the file's own mode.
    chmod("ro.txt", 0444);
    EXPECT_EQ(ConvertLineEndings(TO_DOS, "ro.txt", ""), 0);
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant replace ro.txt"});
    EXPECT_EQ(ReadAll("ro.txt"), "r\n");
    EXPECT_TRUE(TemporaryNames(".").empty());
}

TEST_F(LineEndingFiles, FailuresAreReportedAndOthersGoOn)
{
    WriteFile("a.txt", "a\n");
    WriteFile("b.txt", "b\n");
    // One failure for each stage: opening the input, opening the output, and writing. /dev/full
    // opens normally but fails writes with "no space left", so the error appears only once data is
    // pushed out.
    const struct {
        const char* pszFrom;
        const char* pszTo;
        std::vector<std::string> messages;
    } cases[] = {
        {"missing.txt", "", {"Cant open specified input file"}},
        {"a.txt", "nodir/out.txt", {"cant open nodir/out.txt"}},
        {"a.txt", "/dev/full", {"cant write /dev/full"}},
    };
    for (const auto& c : cases) {
        m_vMessages.clear();
        EXPECT_EQ(ConvertLineEndings(TO_DOS, c.pszFrom, c.pszTo), 0) << c.pszFrom;
        EXPECT_EQ(m_vMessages, c.messages) << c.pszFrom;
    }
    EXPECT_EQ(ReadAll("a.txt"), "a\n");
}

TEST_F(LineEndingFiles, TemporaryThatCannotBeMadeLeavesInputAlone)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "directory permissions do not bind root";
    std::filesystem::create_directory("locked");
    WriteFile("locked/a.txt", "a\n");
    // Files inside can still be read, but no new name can be made there, so an in-place run fails
    // at its temporary.
    chmod("locked", 0555);
    std::filesystem::current_path("locked");
    EXPECT_EQ(ConvertLineEndings(TO_DOS, "a.txt", ""), 0);
    // Must come before the checks below, as "locked/a.txt" is relative to the root directory.
    std::filesystem::current_path(m_strRoot);
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Can't create temporary file"});
    EXPECT_EQ(ReadAll("locked/a.txt"), "a\n");
}

// No file can be made beside a /proc entry, not even by root.
TEST_F(LineEndingFiles, NoTemporaryBesideTheInput)
{
    CLineEndingRun run;
    run.m_bInPlace = true;
    EXPECT_FALSE(ConvertFileLineEndings(run, "/proc/self/comm"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Can't create temporary file"});
}

// /proc/self/mem opens as a regular file but fails to read at its start.
TEST_F(LineEndingFiles, ReadErrorIsReported)
{
    CLineEndingRun run;
    // A separate target keeps this run from needing a temporary beside the /proc entry, which
    // would fail before the read is reached.
    run.m_strTarget = "out.txt";
    EXPECT_FALSE(ConvertFileLineEndings(run, "/proc/self/mem"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant read /proc/self/mem"});
}

// Root rewriting another user's file in place leaves it that user's.
TEST_F(LineEndingFiles, InPlaceKeepsTheOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    WriteFile("theirs.txt", "t\n");
    // The two ids differ from each other, so swapping owner and group would show. A temporary made
    // by root belongs to root, so the owner has to be carried over explicitly.
    ASSERT_EQ(chown("theirs.txt", 4321, 8765), 0);
    chmod("theirs.txt", 0640);
    EXPECT_EQ(ConvertLineEndings(TO_DOS, "theirs.txt", ""), 1);
    struct stat st {};
    ASSERT_EQ(stat("theirs.txt", &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadAll("theirs.txt"), "t\r\n");
}

// Several read pieces, with a CR LF split across every boundary that a piece of 64 KiB or any
// multiple of it would have.
TEST_F(LineEndingFiles, LargeFileAcrossPieces)
{
    std::string text;
    // The fixed seed gives the same text on every run: over 3 MiB, with about one line in three
    // ending in a lone CR that must survive.
    std::mt19937 random(7);
    while (text.size() < (3u << 20)) {
        text.append(random() % 100, 'x');
        text.append(random() % 3 == 0 ? "\r" : "\r\n");
    }
    // The first round puts the CR at 65535 and the LF at 65536, the last byte of one piece and the
    // first of the next. The bound on nAt keeps both writes inside the text.
    for (std::size_t nAt = 1u << 16; nAt < text.size(); nAt += 1u << 16) {
        text[nAt - 1] = '\r';
        text[nAt] = '\n';
    }
    WriteFile("big.txt", text);
    ConvertLineEndings(TO_UNIX, "big.txt", "unix.txt");
    ConvertLineEndings(TO_DOS, "unix.txt", "dos.txt");
    EXPECT_EQ(ReadAll("unix.txt"), ConvertLineEndingText(TO_UNIX, text));
    EXPECT_EQ(ReadAll("dos.txt"), ConvertLineEndingText(TO_DOS, ConvertLineEndingText(TO_UNIX, text)));
}

bool HavePeer(const char* name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    // The shell's "command -v" exits with 0 only if it finds the name, so a missing tool leads to
    // a skip, not a failure.
    return std::system(command.c_str()) == 0;
}

// The dos2unix package agrees where the rules agree: LF-only text to DOS, CR LF-only text back.
TEST_F(LineEndingFiles, AgreesWithDos2unixPackage)
{
    if (!HavePeer("unix2dos") || !HavePeer("dos2unix"))
        GTEST_SKIP() << "dos2unix package not installed";
    // Holds an empty line and a last line without LF, which neither side may complete. It has no
    // CR LF, because the package's unix2dos leaves those alone while ours adds another CR.
    std::string unixText = "first\nsecond line\n\nlast without end";
    WriteFile("u.txt", unixText);
    WriteFile("peer.txt", unixText);
    ConvertLineEndings(TO_DOS, "u.txt", "");
    ASSERT_EQ(std::system("unix2dos -q peer.txt"), 0);
    EXPECT_EQ(ReadAll("u.txt"), ReadAll("peer.txt"));

    ConvertLineEndings(TO_UNIX, "u.txt", "back.txt");
    // Rewrites peer.txt in place, so the DOS forms had to be compared before this point.
    ASSERT_EQ(std::system("dos2unix -q peer.txt"), 0);
    EXPECT_EQ(ReadAll("back.txt"), ReadAll("peer.txt"));
    EXPECT_EQ(ReadAll("back.txt"), unixText);
}

} // namespace
