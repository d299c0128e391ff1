// file: the magic table and its listing, the three tests in both orders over small files, and the
// registered types, with the registration database and the MIME directory pointed at fixtures.
#include "vostel/filetype/filetype.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/report.h"
#include "tests/support/core_fixture.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

// Checks how a file's type is decided from its registered extension, the magic table and a text
// test on its first bytes. The fixture points the registry and MIME lookups at directories under
// m_strRoot through environment variables, then enters the directory where the tests write their
// samples. Register and Bytes build the inputs, and Listing gathers callback output into one
// string. The flag given to FindFileType puts magic before registration when true; the text test
// comes last in either order.
class FileTypeTest : public CCoreTest {
protected:
    void SetUp() override
    {
        CCoreTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so the failure has
        // to be tested here before m_strRoot is used.
        if (HasFatalFailure())
            return;
        fs::create_directories(m_strRoot + "/win");
        fs::create_directories(m_strRoot + "/mime");
        fs::create_directories(m_strRoot + "/files");
        // The last argument makes setenv replace a value inherited from the caller's environment,
        // which would otherwise send the lookups to the real machine's data.
        setenv("CORVANE_WINDIR", (m_strRoot + "/win").c_str(), 1);
        setenv("CORVANE_REGISTRY", (m_strRoot + "/win/registry.dat").c_str(), 1);
        setenv("CORVANE_MIME_DIR", (m_strRoot + "/mime").c_str(), 1);
        EnterDir(m_strRoot + "/files");
    }

    // bytes placed at offset in a file of nSize bytes otherwise filled with fill.
    static std::string Bytes(std::size_t nSize, std::size_t nOffset, const std::string& pattern,
                             char fill = 'a')
    {
        std::string bytes(nSize, fill);
        bytes.replace(nOffset, pattern.size(), pattern);
        // A pattern that runs past nSize makes replace lengthen the string, and this cuts it back.
        // For size 261 and offset 257, "ustar" gives 262 bytes, then 261, leaving "usta" at the
        // end.
        bytes.resize(nSize);
        return bytes;
    }
    // Writes two linked values: the extension names a class, and the class name holds the
    // description. The assertions need a void function and leave only this helper when they fail,
    // so the calling test carries on.
    static void Register(const std::string& extension, const std::string& strClass,
                         const std::string& strDescription)
    {
        platform::CRegKey root;
        ASSERT_TRUE(root.Open(""));
        ASSERT_TRUE(root.SetValue(extension, strClass));
        // An empty description leaves the class without a value, the case where the class name
        // itself has to serve as the answer.
        if (!strDescription.empty()) {
            ASSERT_TRUE(root.SetValue(strClass, strDescription));
        }
    }
};

// Turns a listing function that emits its text in pieces into one string. The lambda holds a
// reference to the local text, which is enough because it is used only during the call.
std::string Listing(int (*pList)(const FileTypeAppend&))
{
    std::string text;
    pList([&text](const std::string& piece) { text += piece; });
    return text;
}

} // namespace

TEST(MagicTable, HasTheEntriesInOrderAndATerminator)
{
    // The terminator stands one past the counted entries and is marked by an offset of -1, a value
    // no real entry may have, as the loop below checks.
    EXPECT_EQ(MagicTable[MAGIC_ENTRY_COUNT].nOffset, -1);
    for (std::size_t i = 0; i < MAGIC_ENTRY_COUNT; ++i) {
        EXPECT_GE(MagicTable[i].nOffset, 0) << i;
        // The length is counted up to the first zero byte, so this also proves that no pattern
        // contains one.
        EXPECT_EQ(std::char_traits<char>::length(MagicTable[i].pPattern), MagicTable[i].nLength)
            << i;
    }
    EXPECT_STREQ(MagicTable[4].pDescription, "OMF object libray (Microsoft relocatable)");
    EXPECT_EQ(MagicTable[21].nOffset, 1);
    EXPECT_EQ(MagicTable[22].nOffset, 257);
    EXPECT_EQ(MagicTable[27].nOffset, 369);
}

TEST(MagicTable, ListingFormats)
{
    std::string text = Listing(ListMagicNumbers);
    std::vector<std::string> lines;
    // The loop has no step of its own; each pass moves nStart past the two bytes of a line end.
    // The fatal assertion matters, because npos + 2 wraps to 1 and the scan would start over.
    for (std::size_t nStart = 0; nStart < text.size();) {
        std::size_t nEnd = text.find("\r\n", nStart);
        ASSERT_NE(nEnd, std::string::npos);
        lines.push_back(text.substr(nStart, nEnd - nStart));
        nStart = nEnd + 2;
    }
    ASSERT_EQ(lines.size(), MAGIC_ENTRY_COUNT);
    // Every entry, so that no offset, length, pattern byte or description can drift.
    const char* const expected[] = {
        "0\t1\t0xe9            \tDOS executable (.com)",
        "0\t1\t0xeb            \tDOS executable (.com)",
        "0\t1\t0xf0            \tDOS library",
        "0\t1\t0x1a            \tARC archive",
        "0\t1\t0x80            \tOMF object libray (Microsoft relocatable)",
        "0\t2\tLZ              \tDOS executable (.exe)",
        "0\t2\tMZ              \tDOS executable (.exe)",
        "0\t2\t0x1f1e          \tpacked file",
        "0\t2\t0x1f9d          \tcompressed file",
        "0\t2\t0x1f8b          \tGNU gzip compressed file",
        "0\t2\t#!              \tUNIX shell script",
        "0\t2\t0xdba5          \tMS Word for Windows 2.0 document",
        "0\t2\t0x9ba5          \tMS Word for Windows 1.0 document",
        "0\t2\t?_              \tWindows help file",
        "0\t3\tZOO             \tZOO archive",
        "0\t4\tPMCC            \tWindows GRP file",
        "0\t4\tRIFF            \tWindows WAV sound file",
        "0\t4\t0x706b0808      \tTurboC BGI file",
        "0\t4\t0x504b0808      \tTurboC font file",
        "0\t4\t0x504b0304      \tZIP archive",
        "0\t4\tKWAJ            \tMicrosoft setup compressed file",
        "1\t4\tFONT            \tDOS code-page information file",
        "257\t5\tustar           \tUSTAR format tar archive",
        "0\t5\tbegin           \tuuencoded file",
        "0\t6\t070707          \tcpio archive with ASCII header",
        "0\t6\t070701          \tSVR4 cpio archive",
        "0\t6\t070702          \tnew SVR4 cpio format",
        "369\t9\tMICROSOFT       \tWindows PIF file",
    };
    // Fatal, because the loop below indexes expected by the number of lines and would read past it
    // if the listing were longer.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
}

// Each sample is identified in both orders with the same answer, since none of the names has a
// registered extension. Pairs of sizes pin the bounds: a 9-byte pattern at 369 needs 378 bytes, so
// 377 fall through to the text test, where the 0x90 fill makes it a data file. The 0x80 at offset
// 520 goes unnoticed, as it lies beyond the part examined.
TEST_F(FileTypeTest, MagicAndTextTests)
{
    struct Case {
        const char* pName;
        std::string bytes;
        const char* pExpected;
    };
    const std::string pif = "MICROSOFT";
    // Satisfies two entries at once. The tar entry precedes the uuencode one in the table, so
    // table order decides and not the lower offset.
    std::string both = Bytes(300, 257, "ustar");
    both.replace(0, 5, "begin");
    const Case cases[] = {
        {"com", "\xE9\xFF\x00zz", "DOS executable (.com)"},
        {"exe", "MZ", "DOS executable (.exe)"},
        {"gzip", Bytes(40, 0, "\x1F\x8B"), "GNU gzip compressed file"},
        {"cpage", Bytes(20, 1, "FONT", '\x01'), "DOS code-page information file"},
        {"tar", Bytes(300, 257, "ustar", '\0'), "USTAR format tar archive"},
        {"shorttar", Bytes(261, 257, "ustar"), "ASCII text file"},
        {"pif", Bytes(378, 369, pif), "Windows PIF file"},
        {"shortpif", Bytes(377, 369, pif, '\x90'), "data file"},
        {"farpif", Bytes(600, 369, pif, '\x90'), "Windows PIF file"},
        {"late", Bytes(600, 520, "\x80"), "ASCII text file"},
        {"ctrl", "a\x01\x1b\r\n\t", "ASCII text file"},
        {"empty", "", "ASCII text file"},
        {"high", "plain\x80", "data file"},
        {"zip", "PK\x03\x04", "ZIP archive"},
        {"firstwins", both, "USTAR format tar archive"},
        {"cpio", "070707000", "cpio archive with ASCII header"},
    };
    for (const Case& c : cases) {
        WriteFile(c.pName, c.bytes);
        EXPECT_EQ(FindFileType(c.pName, false), c.pExpected) << c.pName;
        EXPECT_EQ(FindFileType(c.pName, true), c.pExpected) << c.pName;
    }
}

TEST_F(FileTypeTest, ShortReadLeavesFFAndCountsOnlyWhatWasRead)
{
    WriteFile("two", "ab");
    CFileHead head;
    ASSERT_TRUE(ReadFileHead("two", head));
    EXPECT_EQ(head.nRead, 2u);
    // Bytes beyond the two read hold 0xFF. The text verdict below shows they are not examined,
    // since a single high byte is enough to make a data file.
    EXPECT_EQ(head.aBytes[2], 0xFF);
    EXPECT_EQ(head.aBytes[511], 0xFF);
    EXPECT_STREQ(ClassifyText(head), "ASCII text file");
    EXPECT_FALSE(ReadFileHead("absent", head));
    EXPECT_EQ(FindFileType("absent", false), "(Unknown file type)");
}

TEST_F(FileTypeTest, RegistrationAndOrder)
{
    const std::string gzip = Bytes(30, 0, "\x1F\x8B\x08");
    WriteFile("a.gz", gzip);
    EXPECT_EQ(FindFileType("a.gz", false), "GNU gzip compressed file");
    Register(".gz", "gzfile", "Gzip archive");
    EXPECT_EQ(FindFileType("a.gz", false), "Gzip archive");
    EXPECT_EQ(FindFileType("a.gz", true), "GNU gzip compressed file");
    // A registered name is described without opening the file, unless magic comes first.
    EXPECT_EQ(FindFileType("gone.gz", false), "Gzip archive");
    // With magic first the file has to be opened, and a failure there ends the search without
    // falling back to the registration.
    EXPECT_EQ(FindFileType("gone.gz", true), "(Unknown file type)");
    // Registration answers before the text test in either order.
    WriteFile("notes.gz", "hello");
    // No magic entry matches "hello", so the search goes on to the extension, which answers before
    // the text test could.
    EXPECT_EQ(FindFileType("notes.gz", true), "Gzip archive");
    Register(".dll", "dllfile", "");
    WriteFile("lib.dll", "MZ\x90");
    EXPECT_EQ(FindFileType("lib.dll", false), "dllfile");
    EXPECT_EQ(FindFileType("lib.dll", true), "DOS executable (.exe)");
    WriteFile("noext", "MZ");
    EXPECT_EQ(FindFileType("noext", false), "DOS executable (.exe)");
}

TEST_F(FileTypeTest, IdentifyLineAndRunOverPatterns)
{
    // Written in mixed case but looked up and reported in lower case, so the name lookup must not
    // depend on case.
    WriteFile("Short.TXT", "text");
    WriteFile("a_name_of_twenty_four_ch", "MZ");
    EXPECT_EQ(IdentifyFile("short.txt", false), "short.txt               ASCII text file\r\n");
    // The name column is 24 wide and has no separator after it, so a name of exactly 24 characters
    // runs straight into the description.
    EXPECT_EQ(IdentifyFile("a_name_of_twenty_four_ch", false),
              "a_name_of_twenty_four_chDOS executable (.exe)\r\n");
    std::string text;
    // Patterns are separated by spaces and reported in the order given; the return value counts
    // the lines written.
    int nLines = ReportFileTypes(FTDEBUG_NONE, "*.txt a_*", false,
                                 [&text](const std::string& piece) { text += piece; });
    EXPECT_EQ(nLines, 2);
    EXPECT_EQ(text, "short.txt               ASCII text file\r\n"
                    "a_name_of_twenty_four_chDOS executable (.exe)\r\n");
    text.clear();
    EXPECT_EQ(ReportFileTypes(FTDEBUG_NONE, "*.zzz", false,
                              [&text](const std::string& piece) { text += piece; }),
              0);
    EXPECT_EQ(text, "");
    // Comparing the whole list also proves that the successful run above reported nothing.
    EXPECT_EQ(m_vMessages, std::vector<std::string>{"Cant open specified input file"});
}

TEST_F(FileTypeTest, RegisteredTypesListing)
{
    Register(".gz", "gzfile", "Gzip archive");
    // The class column is cut to 16 characters for display only: the description is still found
    // under the full name.
    Register(".txt", "a_class_name_longer_than_16", "Text");
    Register(".cls", "clsonly", "");
    std::string text = Listing(ListRegisteredTypes);
    EXPECT_NE(text.find(".gz:\tgzfile           Gzip archive\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(".txt:\ta_class_name_lon Text\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(".cls:\tclsonly          \r\n"), std::string::npos) << text;
    // Class keys themselves are not extensions.
    EXPECT_EQ(text.find("gzfile:"), std::string::npos);
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(FileTypeTest, DesktopMimeDatabaseAnswersUnregisteredExtensions)
{
    {
        // The inner block closes both streams at its end, so the fixture text is on disk before
        // the first lookup reads it.
        std::ofstream globs(m_strRoot + "/mime/globs2");
        globs << "# fixture\n50:application/x-demo:*.demo\n";
        fs::create_directories(m_strRoot + "/mime/application");
        std::ofstream xml(m_strRoot + "/mime/application/x-demo.xml");
        xml << "<?xml version=\"1.0\"?>\n<mime-type type=\"application/x-demo\">\n"
               "  <comment>demo document</comment>\n</mime-type>\n";
    }
    WriteFile("a.demo", "MZ");
    EXPECT_EQ(FindFileType("a.demo", false), "demo document");
    EXPECT_EQ(FindFileType("a.demo", true), "DOS executable (.exe)");
    // The type's name takes the place of a class here, and its 18 characters are cut to 16 like
    // those of a registered one.
    EXPECT_NE(Listing(ListRegisteredTypes).find(".demo:\tapplication/x-de demo document\r\n"),
              std::string::npos);
}
