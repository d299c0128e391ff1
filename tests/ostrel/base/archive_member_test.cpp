// Octal fields, member names and the status record: the helpers every format module relies on.
#include "ostrel/base/archive_member.h"
#include "ostrel/base/octal_field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the small helpers on tables of input and expected result: octal text to number and back,
// member names made for the archive and for the disk, format names, and the status read from a
// real file and directory. The cases keep no state between them, except that the status test fills
// one record three times.
TEST(OctalField, Parse)
{
    // The text is a std::string with a separate width, so a case can hold NUL bytes inside the
    // field or digits beyond it: "0777777" with width 6 reads 077777 and leaves the last 7 alone.
    const struct {
        std::string strField;
        std::size_t nWidth;
        std::uint64_t nValue;
    } cases[] = {
        {std::string("000644 \0", 8), 8, 0644},
        {"00000001234 ", 12, 01234},
        {"   17", 5, 017},          // leading blanks skipped
        {"12 34", 5, 012},          // stops at the first non-digit
        {"1289", 4, 012},           // 8 and 9 are not octal
        {"0777777", 6, 077777},     // never past the width
        {std::string(4, '\0'), 4, 0},
        {"-1", 2, 0},
        {"+7", 2, 0},
        {"", 0, 0},
        {"77777777777", 11, 077777777777ull},
        {std::string(30, '7'), 30, 0x7fffffffffffffffull}, // 21 digits at most
        {"12345670", 8, 012345670},         // exactly eight digits
        {"123456701", 9, 0123456701},       // eight and one more
        {"1234 5670123", 12, 01234},        // a blank among the first eight
        {"1234567\0" "777", 11, 01234567},  // a NUL as the eighth
        {"12345678123", 11, 01234567},      // an 8 as the eighth
        {"   76543210765", 14, 076543210765}, // blanks, then eight, then three
        {"0123456\xb7", 8, 0123456},       // a byte that is a digit with its high bit set
        {"7654321076543210765432107", 25, 0765432107654321076543ull}, // eight, eight, five of 21
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseOctalField(c.strField.data(), c.nWidth), c.nValue) << '"' << c.strField << '"';
}

// A value too large for the field returns false and leaves sevens in it: 01000000 is one more than
// six digits hold, so the text is "777777".
TEST(OctalField, FormatFitsOrSaysNot)
{
    const struct {
        std::size_t nDigits;
        std::uint64_t nValue;
        bool bFits;
        const char* pszText;
    } cases[] = {
        {6, 0, true, "000000"},
        {6, 0644, true, "000644"},
        {6, 0777777, true, "777777"},
        {6, 01000000, false, "777777"},
        {11, 077777777777ull, true, "77777777777"},
        {11, 0100000000000ull, false, "77777777777"},
        {1, 7, true, "7"},
    };
    for (const auto& c : cases) {
        char aField[16] = {};
        // A mark just after the field shows that neither a seventh digit nor a closing NUL is
        // written there.
        aField[c.nDigits] = 'X';
        EXPECT_EQ(FormatOctalField(aField, c.nDigits, c.nValue), c.bFits) << c.nValue;
        EXPECT_EQ(std::string(aField, c.nDigits), c.pszText);
        EXPECT_EQ(aField[c.nDigits], 'X') << "wrote past the field";
    }
    EXPECT_EQ(OctalFieldMax(6), 0777777u);
    EXPECT_EQ(OctalFieldMax(11), 077777777777ull);
}

TEST(MemberName, JoinedAndLowerCase)
{
    EXPECT_EQ(MakeMemberName("", "README.TXT"), "readme.txt");
    EXPECT_EQ(MakeMemberName("Sub/Deeper", "C.txt"), "sub/deeper/c.txt");
    EXPECT_EQ(MakeMemberName("", "Ünï.TXT"), "Ünï.txt"); // ASCII only
}

TEST(MemberName, RelativePathNeverLeavesTheTarget)
{
    // Empty, "." and ".." components are dropped, not resolved: "a/../../b" gives "a/b", not "b".
    // A closing slash stays only when a component is left before it, so "docs/" keeps it and "./"
    // becomes empty.
    const std::pair<std::string, std::string> cases[] = {
        {"plain.txt", "plain.txt"},  {"/etc/passwd", "etc/passwd"}, {"../x", "x"},
        {"a/../../b", "a/b"},        {"./src/main.c", "src/main.c"}, {"docs/", "docs/"},
        {"//", ""},                  {"..", ""},                     {".", ""},
        {"./", ""},                  {"a//b/", "a/b/"},              {"...", "..."},
        {"../../../", ""},           {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(MakeRelativeMemberPath(name), expected) << name;
}

TEST(FormatName, AsDetailsShowsIt)
{
    EXPECT_STREQ(ArchiveFormatName(FMT_CPIO), "cpio");
    EXPECT_STREQ(ArchiveFormatName(FMT_USTAR), "ustar");
    EXPECT_STREQ(ArchiveFormatName(FMT_TAR), "tar");
    // Numbers on either side of the known formats give a null pointer, so a caller must test the
    // result before printing it.
    EXPECT_EQ(ArchiveFormatName(3), nullptr);
    EXPECT_EQ(ArchiveFormatName(-1), nullptr);
}

TEST(MemberStatus, FromTheFileSystem)
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char szDir[] = "/tmp/ostrel-status-XXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    std::string strFile = std::string(szDir) + "/f";
    std::FILE* pFile = std::fopen(strFile.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fputs("hello", pFile);
    std::fclose(pFile);
    // The mode fopen gives depends on the umask, so it is set outright before it is compared.
    chmod(strFile.c_str(), 0640);

    CMemberStatus status;
    ASSERT_TRUE(ReadMemberStatus(strFile, status));
    EXPECT_EQ(status.nSize, 5u);
    EXPECT_EQ(status.nMode & 07777, 0640u);
    EXPECT_FALSE(status.bDirectory);
    // The record still holds the file's values here, so the call must overwrite both the size of 5
    // and the directory flag. A directory's size is reported as 0 whatever the file system says.
    ASSERT_TRUE(ReadMemberStatus(szDir, status));
    EXPECT_TRUE(status.bDirectory);
    EXPECT_EQ(status.nSize, 0u);
    EXPECT_FALSE(ReadMemberStatus(std::string(szDir) + "/missing", status));

    unlink(strFile.c_str());
    rmdir(szDir);
}

} // namespace
