// uuencode and uudecode: the exact encoded text, the decoder's acceptance rules, names of decoded
// files, guards on the input and the names, and interplay with the sharutils programs.
#include "calbrin/uucode/uucode.h"
#include "tests/calbrin/lineends/calbrin_fixture.h"

#include "platform/dos_files.h"

#include <filesystem>
#include <iostream>
#include <random>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using calbrin_test::PermissionBits;
using calbrin_test::ReadAll;
using calbrin_test::TemporaryNames;
using calbrin_test::WriteFile;

namespace {

// Drives the uuencode and uudecode routines with small files written into the fixture's working
// directory and compares return values, recorded messages and file contents. Line-level tests come
// first, checking one encoded line against literals and against an independent bit-by-bit model,
// and then the two name functions. The file-level tests mostly encode through a helper that leaves
// in.uue behind, decode that file or an edited copy of it, and compare the bytes. Messages gather
// in the fixture's m_vMessages, so a test with several cases clears it before each one. The
// remaining tests cover refusals where a name leads to the input itself, a link, a pipe or a
// device.
const char* const WARNING = "Warning!  Non-standard input format.\r\nResults may be suspect";

// The fixed seed makes the bytes repeatable, so a failing size or seed can be run again with the
// same data.
std::string RandomBytes(std::size_t nSize, unsigned nSeed)
{
    std::mt19937 random(nSeed);
    std::string bytes(nSize, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

TEST(UuencodeLine, Groups)
{
    // Each line is a count character (32 plus the byte count) followed by groups of four
    // characters for three bytes. "Cat" is 43 61 74 in hex, which splits into the 6-bit values 16,
    // 54, 5 and 52; adding 32 to each gives 0, V, % and T. "A" gives 16 and 16 and is padded with
    // two zero values, which show as blanks.
    const struct {
        std::string strBytes;
        std::string strLine;
    } cases[] = {
        {"A", "!00  "},
        {"", " "},
        {std::string(3, '\0'), "#    "},
        {"Cat", "#0V%T"},
        {std::string(3, '\xff'), "#____"},
        {"ab", "\"86( "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeUuLine(reinterpret_cast<const unsigned char*>(c.strBytes.data()), c.strBytes.size()), c.strLine)
            << c.strBytes;
}

// The line rule bit by bit, for lines of every length: each 6-bit value taken from the bytes in
// order, most significant bit first, padded with zero bits to whole groups.
std::string LineByBits(const std::string& bytes)
{
    std::string line(1, static_cast<char>(' ' + bytes.size()));
    // Rounds up to whole groups of 24 bits: 1 byte gives 3 / 3 * 24 = 24 bits and so four
    // characters, 4 bytes give 6 / 3 * 24 = 48, and 0 bytes give no group at all.
    std::size_t nBits = (bytes.size() + 2) / 3 * 24;
    for (std::size_t nAt = 0; nAt < nBits; nAt += 6) {
        unsigned v = 0;
        for (std::size_t b = nAt; b < nAt + 6; ++b) {
            // Bits past the last byte count as zero, which is the padding. The cast to unsigned
            // char keeps a byte of 0x80 or above from being sign-extended before the shift.
            unsigned bit = b / 8 < bytes.size() ? (static_cast<unsigned char>(bytes[b / 8]) >> (7 - b % 8)) & 1 : 0;
            v = (v << 1) | bit;
        }
        line += static_cast<char>(' ' + v);
    }
    return line;
}

TEST(UuencodeLine, EveryLengthFollowsTheBitRule)
{
    for (unsigned nSeed = 0; nSeed < 200; ++nSeed) {
        // The remainder runs through the lengths 0 to 45, the full range of one line, and 200
        // seeds visit each length at least four times with different bytes.
        std::string bytes = RandomBytes(nSeed % 46, nSeed);
        EXPECT_EQ(EncodeUuLine(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), LineByBits(bytes))
            << nSeed;
    }
}

TEST(DosFileName, CutsToEightDotThree)
{
    // The base ends at the first dot and is cut to 8 characters, while the extension starts at the
    // last dot and is cut to 3, so "archive.tar.gz" loses its middle part. Blanks are dropped from
    // the base but kept in the extension, as "a.b c" shows. A directory part passes through
    // unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"archive.tar.gz", "archive.gz"}, {"verylongname.text", "verylong.tex"},
        {"my file.txt", "myfile.txt"},    {".profile", ".pro"},
        {"abcdefghijk", "abcdefgh"},      {"README", "README"},
        {"sub/file.txt", "sub/file.txt"}, {"a.b c", "a.b c"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(MakeDosFileName(name), expected) << name;
}

TEST(DecodedPath, StaysBelowCurrentDirectory)
{
    // Empty, "." and ".." components are dropped, not resolved: "a/../../b" becomes "a/b", where
    // resolving it would climb out of the directory. A leading slash goes the same way, so an
    // absolute name turns into a relative one.
    const std::pair<std::string, std::string> cases[] = {
        {"plain.txt", "plain.txt"}, {"/etc/pas", "etc/pas"}, {"../x", "x"},
        {"a/../../b", "a/b"},       {"a/./b", "a/b"},        {"//", ""},
        {"..", ""},                 {"sub/f.txt", "sub/f.txt"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(MakeDecodedPath(name), expected) << name;
}

class Uucode : public calbrin_test::CConverterTest {
protected:
    // Leaves both in.bin and in.uue in place, and several tests decode in.uue afterwards instead
    // of using the returned text. A second call overwrites both files.
    std::string Encoded(const std::string& bytes, const std::string& name)
    {
        WriteFile("in.bin", bytes);
        // The header records the input's permission bits, so they are set explicitly; otherwise
        // the expected "644" would depend on the umask of the test run.
        chmod("in.bin", 0644);
        // A fatal assertion cannot be used here because the function returns a value, so a failed
        // encode is noted and the text is still read.
        EXPECT_TRUE(UuencodeFile("in.bin", name, "in.uue"));
        return ReadAll("in.uue");
    }
};

TEST_F(Uucode, ExactEncodings)
{
    EXPECT_EQ(Encoded("", "e"), "begin 644 e\r\n \r\nend\r\n");
    EXPECT_EQ(Encoded("A", "a"), "begin 644 a\r\n!00  \r\n \r\nend\r\n");
    std::string text = Encoded(std::string(45, 'x'), "Long Recorded Name.text");
    // Steps over the CRLF, so first is the offset of the data line and the substring before it is
    // the whole header.
    std::size_t first = text.find("\r\n") + 2;
    std::string line = text.substr(first, text.find("\r\n", first) - first);
    EXPECT_EQ(text.substr(0, first), "begin 644 Long Recorded Name.text\r\n");
    // 45 bytes make 15 groups of four characters, and with the count character that is 1 + 60 =
    // 61. The count character itself is 32 + 45 = 77, the letter M.
    EXPECT_EQ(line.size(), 61u);
    EXPECT_EQ(line[0], 'M');
    // 63 is the data line's 61 characters plus its CRLF. What follows is the line with count zero,
    // a single blank, and then the end line.
    EXPECT_EQ(text.substr(first + 63), " \r\nend\r\n");
}

TEST_F(Uucode, ModeOfTheInput)
{
    // Just the lower nine permission bits are recorded, so 04640 loses its set-user-ID bit and
    // reads 640. The field is padded with blanks to three places, which keeps each of these
    // headers at 13 characters.
    const std::pair<unsigned, const char*> cases[] = {
        {0444, "begin 444 r\r\n"}, {0755, "begin 755 r\r\n"}, {04640, "begin 640 r\r\n"}, {0, "begin   0 r\r\n"}};
    for (const auto& [mode, header] : cases) {
        WriteFile("m.bin", "x");
        chmod("m.bin", mode);
        ASSERT_TRUE(UuencodeFile("m.bin", "r", "m.uue"));
        EXPECT_EQ(ReadAll("m.uue").substr(0, 13), header);
        // Gives write permission back, since the next round writes m.bin again and an ordinary
        // user could not open it with mode 0444.
        chmod("m.bin", 0644);
    }
}

TEST_F(Uucode, EncodeErrors)
{
    WriteFile("a.bin", "a");
    // Each case must leave exactly one message. /dev/full can be opened but fails on writing for
    // lack of space, so it reaches the write error and not the create error.
    const struct {
        const char* pszInput;
        const char* pszOutput;
        const char* pszMessage;
    } cases[] = {
        {"a.bin", "", "No ouput file specified"},
        {"missing.bin", "x.uue", "cant open input file"},
        {"a.bin", "nodir/x.uue", "cant create output file"},
        {"a.bin", "/dev/full", "cant write output file"},
    };
    for (const auto& c : cases) {
        m_vMessages.clear();
        EXPECT_FALSE(UuencodeFile(c.pszInput, "a", c.pszOutput));
        EXPECT_EQ(m_vMessages, std::vector<std::string>{c.pszMessage});
    }
    // A missing input must be noticed before the output is created, or a useless x.uue would stay
    // behind.
    EXPECT_FALSE(std::filesystem::exists("x.uue"));
}

TEST_F(Uucode, EncodingOntoItsOwnInputReplacesItWhole)
{
    // 5000 bytes make 111 full lines of 45 and a last one of 5, so the encoded text is longer than
    // its input and would overrun unread bytes if it were written straight over them.
    std::string bytes = RandomBytes(5000, 1);
    WriteFile("self.bin", bytes);
    ASSERT_TRUE(UuencodeFile("self.bin", "back.bin", "self.bin"));
    // Nothing temporary may remain beside the result once the input has been replaced.
    EXPECT_TRUE(TemporaryNames(".").empty());
    EXPECT_EQ(UudecodeFile("self.bin"), 1);
    EXPECT_EQ(ReadAll("back.bin"), bytes);
}

TEST_F(Uucode, ReadOnlyInputIsNotEncodedOntoItself)
{
    WriteFile("ro.bin", "keep");
    chmod("ro.bin", 0444);
    // Replacing a file by renaming another over it needs write permission on the directory, not on
    // the file, so the file's own read-only mode has to be what stops this.
    EXPECT_FALSE(UuencodeFile("ro.bin", "ro.bin", "ro.bin"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant create output file"});
    EXPECT_EQ(ReadAll("ro.bin"), "keep");
    EXPECT_TRUE(TemporaryNames(".").empty());
}

// A pipe or a device named as its own output stays what it is; the pipe has no writer, so an open
// of it would wait for ever (the alarm ends the test then).
TEST_F(Uucode, EncodingOntoAPipeOrADeviceIsRefused)
{
    ASSERT_EQ(mkfifo("pipe.bin", 0644), 0);
    // The same pipe is reached by its plain name, through "./" and in another letter case, because
    // a comparison of the two name strings alone would miss the last two.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"pipe.bin", "pipe.bin"}, {"pipe.bin", "./pipe.bin"}, {"PIPE.BIN", "pipe.bin"}};
    if (mknod("null.dev", S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.push_back({"null.dev", "null.dev"});
    else
        std::cout << "no device node without root; only the pipe is tried\n";
    for (const auto& [input, output] : cases) {
        SCOPED_TRACE(input + " -> " + output);
        m_vMessages.clear();
        alarm(10);
        EXPECT_FALSE(UuencodeFile(input, "x", output));
        // Cancels the pending alarm so that it cannot strike a later case or test.
        alarm(0);
        EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant open input file"});
        // lstat looks at the directory entry itself. If the encoder had put a new file in place of
        // the pipe or device, the entry would now be a regular file.
        struct stat status {};
        ASSERT_EQ(lstat(platform::ResolvePathNoCase(output).c_str(), &status), 0);
        EXPECT_FALSE(S_ISREG(status.st_mode));
    }
    EXPECT_TRUE(TemporaryNames(".").empty());
}

TEST_F(Uucode, RoundTripsOfEverySmallSizeAndALargeOne)
{
    // The sizes sit on the edges of the format: 1 to 3 around one group, 44 to 46 around one line,
    // 90 and 91 around two lines. The last size is there for input far larger than a few lines.
    for (std::size_t nSize : {0u, 1u, 2u, 3u, 44u, 45u, 46u, 90u, 91u, 1000u, 2500000u}) {
        std::string bytes = RandomBytes(nSize, static_cast<unsigned>(nSize));
        Encoded(bytes, "out.bin");
        EXPECT_EQ(UudecodeFile("in.uue"), 1);
        EXPECT_EQ(ReadAll("out.bin"), bytes) << nSize;
    }
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(Uucode, GraveAccentsBareLineFeedsAndStrippedBlanks)
{
    // The 54 bytes make a line of 45 zeros, encoded as M and 60 blanks, and a line of 9 bytes that
    // begins with blanks and ends in real characters. Both variants below thus change the data
    // lines as well as the terminator.
    std::string bytes = std::string(50, '\0') + "tail";
    std::string text = Encoded(bytes, "g.bin");
    std::string variant;
    for (char c : text)
        if (c != '\r')
            variant += c;
    std::string graves = variant;
    // Starts after the header, whose blanks separate its fields and must stay blanks.
    for (std::size_t i = graves.find('\n') + 1; i < graves.size(); ++i)
        if (graves[i] == ' ')
            graves[i] = '`';
    // Imitates transport that removes blanks at line ends: the line of 45 zeros shrinks to a lone
    // M and the terminator becomes an empty line. The decoder has to take missing characters as
    // zeros and an empty line as count zero.
    std::string stripped;
    for (char c : variant) {
        if (c == '\n')
            while (!stripped.empty() && stripped.back() == ' ')
                stripped.pop_back();
        stripped += c;
    }
    for (const std::string& input : {graves, stripped}) {
        WriteFile("v.uue", input);
        // Removes the previous round's result, so that a decode which writes nothing cannot pass
        // on the old file.
        std::filesystem::remove("g.bin");
        EXPECT_EQ(UudecodeFile("v.uue"), 1);
        EXPECT_EQ(ReadAll("g.bin"), bytes);
    }
}

TEST_F(Uucode, SeveralFilesWithTextAroundAndModes)
{
    std::string first = Encoded("first file", "one.txt");
    std::string second = Encoded("second", "two.txt");
    // "begin " takes six characters, so offsets 6 to 8 hold the mode, and the second file becomes
    // read-only.
    second.replace(6, 3, "444");
    // The text contains a line starting with "beginning", which must not be taken for a header
    // although its first five letters match.
    std::string input = "From: someone\r\nbeginning of the message\r\n\r\n" + first + "between\r\n" + second + "-- \r\n";
    WriteFile("mail.txt", input);
    EXPECT_EQ(UudecodeFile("mail.txt"), 2);
    EXPECT_EQ(ReadAll("one.txt"), "first file");
    EXPECT_EQ(ReadAll("two.txt"), "second");
    EXPECT_NE(PermissionBits("one.txt") & 0200, 0u);
    // The mode 444 in the header carries over to the decoded file as no write permission for
    // anybody, while the file with 644 stays writable by its owner.
    EXPECT_EQ(PermissionBits("two.txt") & 0222, 0u);
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(Uucode, HeaderRules)
{
    // The data line "!00" holds one byte: the two characters give 16 and 16, bits 010000 010000,
    // whose first eight are 0x41, the letter A. A header needs both a mode and a name. A missing
    // terminator or end line still counts as a decoded file, and the line after Ctrl-Z must be
    // ignored, or z.txt would hold "AA".
    const struct {
        std::string strInput;
        int nFiles;
        std::vector<std::string> messages;
        const char* pszFile; // expected output, or nullptr
    } cases[] = {
        {"no header here\n", 0, {"Format error - check input file!"}, nullptr},
        {"begin foo\n!00\n \nend\n", 0, {"Format error - check input file!"}, nullptr},
        {"begin 644\n!00\n \nend\n", 0, {"Format error - check input file!"}, nullptr},
        {"begin 644 /abs.txt\n!00\n \nend\n", 1, {}, "abs.txt"},
        {"begin 644 /tmp/x\n!00\n \nend\n", 1, {}, "tmp/x"},
        {"begin 644 ../up\n!00\n \nend\n", 1, {}, "up"},
        {"begin 644 nodir/x.txt\n!00\n \nend\n", 0, {"cant create file nodir/x.txt"}, nullptr},
        {"begin 644 " + std::string(600, 'n') + "\n!00\n \nend\n", 1, {}, "nnnnnnnn"},
        {"begin 644 t.txt\n!00\n", 1, {}, "t.txt"},
        {"begin 644 z.txt\n!00\n\x1a\n!00\n \nend\n", 1, {}, "z.txt"},
    };
    // Makes the directory for the "/tmp/x" case, which lands in tmp below the current directory.
    // The decoder creates no directories itself, as the nodir case shows.
    std::filesystem::create_directory("tmp");
    for (const auto& c : cases) {
        m_vMessages.clear();
        WriteFile("h.uue", c.strInput);
        EXPECT_EQ(UudecodeFile("h.uue"), c.nFiles) << c.strInput.substr(0, 30);
        EXPECT_EQ(m_vMessages, c.messages) << c.strInput.substr(0, 30);
        if (c.pszFile) {
            EXPECT_EQ(ReadAll(c.pszFile), "A") << c.pszFile;
        }
    }
    // The name "../up" must have produced "up" in the working directory and nothing in its parent.
    EXPECT_FALSE(std::filesystem::exists("../up"));
}

// Counts above 45 end the file with the warning; the next header is still looked for.
TEST_F(Uucode, NonStandardCountsWarnAndEndOnlyThatFile)
{
    // The characters stand for the counts 63, 46 and 62, so N is the first value past the limit of
    // 45.
    for (char cCount : {'_', 'N', '^'}) {
        m_vMessages.clear();
        std::string input = std::string("begin 644 w.txt\n!00\n") + cCount + "0000\n \nend\n" +
                            "begin 644 next.txt\n!00\n \nend\n";
        WriteFile("w.uue", input);
        // The file cut short by the bad count is still counted, along with the one after it, and
        // keeps the byte decoded before the warning.
        EXPECT_EQ(UudecodeFile("w.uue"), 2);
        EXPECT_EQ(m_vMessages, std::vector<std::string>{WARNING}) << cCount;
        EXPECT_EQ(ReadAll("w.txt"), "A");
        EXPECT_EQ(ReadAll("next.txt"), "A");
    }
}

TEST_F(Uucode, LongDataLineIsCutAtSixtyTwo)
{
    // 61 characters of a full line, one extra character that is dropped, then an LF right after
    // the buffer: the line ends there and the next line carries on.
    std::string full = EncodeUuLine(reinterpret_cast<const unsigned char*>(std::string(45, 'q').data()), 45);
    std::string input = "begin 644 l.txt\n" + full + "X\n!00\n \nend\n";
    WriteFile("l.uue", input);
    EXPECT_EQ(UudecodeFile("l.uue"), 1);
    // The LF behind the 62nd character must be consumed with the line. Left over, it would read as
    // an empty line, meaning count zero, and the final A would be lost.
    EXPECT_EQ(ReadAll("l.txt"), std::string(45, 'q') + "A");
    // Longer still: the rest comes back as a line of its own ("!00" decodes to "A").
    input = "begin 644 m.txt\n" + full + "X!00\n \nend\n";
    WriteFile("m.uue", input);
    EXPECT_EQ(UudecodeFile("m.uue"), 1);
    EXPECT_EQ(ReadAll("m.txt"), std::string(45, 'q') + "A");
}

TEST_F(Uucode, DecodedNameThatIsTheInputIsRefused)
{
    // Opening this name for writing would destroy the text while it is still being read, so the
    // decoder must refuse it and leave the input's bytes as they were.
    std::string input = "begin 644 self.uue\n!00\n \nend\n";
    WriteFile("self.uue", input);
    EXPECT_EQ(UudecodeFile("self.uue"), 0);
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant create file self.uue"});
    EXPECT_EQ(ReadAll("self.uue"), input);
}

// Ctrl-Z ends the text also far into a large input: the lines before it are the file.
TEST_F(Uucode, CtrlZEndsALargeInput)
{
    std::string bytes = RandomBytes(2000000, 9);
    std::string text = Encoded(bytes, "big.bin");
    std::size_t nLines = 40000;
    std::size_t cut = 0;
    for (std::size_t i = 0; i <= nLines; ++i)
        cut = text.find('\n', cut) + 1;
    text.insert(cut, "\x1a");
    WriteFile("z.uue", text);
    EXPECT_EQ(UudecodeFile("z.uue"), 1);
    // 40000 lines of 45 bytes are 1800000 of the 2000000 bytes, so the mark lies well inside the
    // data and the rest must not be decoded.
    EXPECT_EQ(ReadAll("big.bin"), bytes.substr(0, nLines * 45));
}

// /proc/self/mem opens as a regular file but fails to read at its start.
TEST_F(Uucode, ReadErrorsAreNoEndOfInput)
{
    // A failed read taken for the end of input would yield a valid encoding of nothing and a
    // success result.
    EXPECT_FALSE(UuencodeFile("/proc/self/mem", "m", "m.uue"));
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant read input file"});
    m_vMessages.clear();
    EXPECT_EQ(UudecodeFile("/proc/self/mem"), 0);
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant read input file"});
}

TEST_F(Uucode, DecodeCannotOpenInput)
{
    std::filesystem::create_directory("dir.uue");
    // On Linux a directory can be opened for reading and fails at the first read, yet it has to be
    // reported as an open error like a missing file.
    for (const char* pszInput : {"missing.uue", "dir.uue"}) {
        m_vMessages.clear();
        EXPECT_EQ(UudecodeFile(pszInput), 0);
        EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant open input file"}) << pszInput;
    }
}

TEST_F(Uucode, DecodedNameDoesNotFollowALinkOut)
{
    std::filesystem::create_directory("outside");
    // The link's target does not exist yet, so a plain create through the link would succeed and
    // make the file in the other directory.
    std::filesystem::create_symlink("outside/target.txt", "trap.txt");
    WriteFile("t.uue", "begin 644 trap.txt\n!00\n \nend\n");
    EXPECT_EQ(UudecodeFile("t.uue"), 0);
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant create file trap.txt"});
    EXPECT_FALSE(std::filesystem::exists("outside/target.txt"));
}

// A pipe named like the decoded file would hold the decode until something read it.
TEST_F(Uucode, DecodedNameThatIsAPipeIsRefused)
{
    ASSERT_EQ(mkfifo("pipe.txt", 0644), 0);
    WriteFile("p.uue", "begin 644 pipe.txt\n!00\n \nend\n");
    EXPECT_EQ(UudecodeFile("p.uue"), 0);
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant create file pipe.txt"});
}

TEST_F(Uucode, DecodedNameDoesNotPassThroughALinkedDirectory)
{
    std::filesystem::create_directories("outside/real");
    std::filesystem::create_directory("work");
    // The link text is taken relative to the directory holding the link, hence the leading "..".
    // Here the last name component is harmless and the directory before it is the link.
    std::filesystem::create_directory_symlink("../outside/real", "work/door");
    std::filesystem::current_path("work");
    WriteFile("t.uue", "begin 644 door/x.txt\n!00\n \nend\n");
    EXPECT_EQ(UudecodeFile("t.uue"), 0);
    // Returns to the fixture's root before the relative path below is checked. The check above is
    // non-fatal so that this line runs even when it fails.
    std::filesystem::current_path(m_strRoot);
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"cant create file door/x.txt"});
    EXPECT_FALSE(std::filesystem::exists("outside/real/x.txt"));
}

TEST_F(Uucode, ReadTextLineRules)
{
    // Covers both line ends, an empty line, a line longer than the limit, a CR inside a line,
    // which is kept as data, and a last line with no end at all.
    WriteFile("lines.txt", std::string("ab\r\ncd\n\nefghij\r\nk\rl"));
    calbrin::CTextInput file;
    ASSERT_TRUE(file.Open("lines.txt"));
    const char* expected[] = {"ab", "cd", "", "efgh", "ij", "k\rl"};
    for (const char* pszLine : expected) {
        // The limit of 4 excludes the terminating zero, so the buffer needs 5 bytes. "efghij"
        // therefore comes back as "efgh" and then "ij", with no character lost.
        char buffer[5] = {};
        ASSERT_EQ(ReadTextLine(buffer, 4, file), buffer);
        EXPECT_STREQ(buffer, pszLine);
    }
    char buffer[5] = {};
    // The end of input is a null pointer, which keeps it apart from the empty line that was
    // returned as an empty string.
    EXPECT_EQ(ReadTextLine(buffer, 4, file), nullptr);
}

bool HavePeer(const char* name)
{
    // The shell's own command -v finds a program on the PATH without running it. The name goes
    // into the shell line unquoted, so it must be a plain word.
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST_F(Uucode, InteroperatesWithSharutils)
{
    if (!HavePeer("uuencode") || !HavePeer("uudecode"))
        GTEST_SKIP() << "sharutils not installed";
    // The run of zero bytes at the end matters because zero values may be written as blanks or as
    // grave accents, and both programs have to read the other's choice.
    std::string bytes = RandomBytes(10000, 3) + std::string(100, '\0');
    WriteFile("data.bin", bytes);
    ASSERT_TRUE(UuencodeFile("data.bin", "ours.bin", "ours.uue"));
    ASSERT_EQ(std::system("uudecode -o peer-decoded.bin ours.uue"), 0);
    EXPECT_EQ(ReadAll("peer-decoded.bin"), bytes);

    // The recorded name fits eight-dot-three, so the decoder's cut leaves it alone and the result
    // can be read back under the same name.
    ASSERT_EQ(std::system("uuencode data.bin theirs.bin > theirs.uue"), 0);
    EXPECT_EQ(UudecodeFile("theirs.uue"), 1);
    EXPECT_EQ(ReadAll("theirs.bin"), bytes);
}

} // namespace
