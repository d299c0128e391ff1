// Format detection from the first block, its messages, the dispatch table, and the buffered
// archive stream.
#include "ostrel/format/archive_format.h"
#include "tests/ostrel/ostrel_fixture.h"
#include "tests/platform/temp_dir.h"

#include <cstring>

namespace {

// Lays strBytes over a block of zeros. As many bytes are replaced as are put in, so the length
// stays nSize only while nOffset plus the size of strBytes fits inside it; past that the string
// would grow.
std::string BlockWith(std::size_t nOffset, const std::string& strBytes, std::size_t nSize = 512)
{
    std::string strBlock(nSize, '\0');
    strBlock.replace(nOffset, strBytes.size(), strBytes);
    return strBlock;
}

TEST(Detect, FirstBlock)
{
    // 600 bytes without a single zero and without a magic, and longer than a block, so the answer
    // rests on the content and not on the length.
    std::string strText(600, 'a');
    // Carries both magics, "ustar" at 257 and "070707" at 0, to pin down the order of the checks:
    // cpio has to be tried first.
    std::string strBoth = BlockWith(257, "ustar");
    strBoth.replace(0, 6, "070707");
    const struct {
        const char* pszWhat;
        std::string strBlock;
        DetectResult eResult;
        ArchiveFormat eFormat;
    } cases[] = {
        {"cpio", BlockWith(0, "070707"), DETECT_OK, FMT_CPIO},
        {"cpio wins over ustar", strBoth, DETECT_OK, FMT_CPIO},
        {"ustar", BlockWith(257, std::string("ustar\0" "00", 8)), DETECT_OK, FMT_USTAR},
        {"ustar and blanks", BlockWith(257, "ustar  "), DETECT_OK, FMT_USTAR},
        {"old tar", BlockWith(0, "file.txt"), DETECT_OK, FMT_TAR},
        {"binary cpio", BlockWith(0, "\xc7\x71"), DETECT_OK, FMT_TAR}, // no magic: the zeros decide
        {"text", strText, DETECT_UNKNOWN, FMT_USTAR},
        {"one byte at 261", BlockWith(261, "x"), DETECT_UNKNOWN, FMT_USTAR},
        {"cpio of 511 bytes", BlockWith(0, "070707", 511), DETECT_SHORT, FMT_USTAR},
        {"empty", "", DETECT_SHORT, FMT_USTAR},
    };
    for (const auto& c : cases) {
        // Seeded with FMT_USTAR, which is also what the rows for short and unknown blocks expect:
        // a failed detection has to leave the caller's value as it was.
        ArchiveFormat eFormat = FMT_USTAR;
        EXPECT_EQ(DetectArchiveFormat(reinterpret_cast<const unsigned char*>(c.strBlock.data()),
                                      c.strBlock.size(), eFormat),
                  c.eResult)
            << c.pszWhat;
        EXPECT_EQ(eFormat, c.eFormat) << c.pszWhat;
    }
}

TEST(Detect, FilesAndMessages)
{
    CTempDir dir;
    // 700 bytes pass the 512 byte minimum and 165 do not, though both files start with the same
    // magic.
    dir.WriteFile("cpio.a", BlockWith(0, "070707", 700));
    dir.WriteFile("short.a", BlockWith(0, "070707", 165));
    dir.WriteFile("new.a", "");
    dir.WriteFile("text.a", std::string(1000, 'z'));
    const struct {
        std::string strName;
        DetectResult eResult;
        std::string strMessage;
    } cases[] = {
        {"cpio.a", DETECT_OK, ""},
        {"short.a", DETECT_SHORT, "Cant read archive - sorry"},
        {"new.a", DETECT_SHORT, "Cant read archive - sorry"},
        {"text.a", DETECT_UNKNOWN, "Unknown archive type - sorry"},
        {"missing.a", DETECT_CANT_OPEN, "cant open " + dir.Join("missing.a")},
    };
    for (const auto& c : cases) {
        ArchiveFormat eFormat = FMT_USTAR;
        // The path goes in twice, here and to DetectMessage, but only the message for a file that
        // can't be opened contains it.
        DetectResult eResult = DetectArchiveFile(dir.Join(c.strName), eFormat);
        EXPECT_EQ(eResult, c.eResult) << c.strName;
        EXPECT_EQ(DetectMessage(eResult, dir.Join(c.strName)), c.strMessage);
    }
}

TEST(Dispatch, OneEntryPerFormat)
{
    // The buffer sizes are part of the contract: 5120 bytes for cpio and 10240 for both tar kinds.
    const std::pair<ArchiveFormat, std::size_t> cases[] = {{FMT_CPIO, 5120}, {FMT_USTAR, 10240}, {FMT_TAR, 10240}};
    for (const auto& [eFormat, nBuffer] : cases) {
        const CFormatOps* pOps = FindFormatOps(eFormat);
        ASSERT_NE(pOps, nullptr);
        EXPECT_EQ(pOps->eFormat, eFormat);
        EXPECT_EQ(pOps->nStreamBuffer, nBuffer);
    }
    // Numbers that belong to no format give a null pointer, above the range as well as below it.
    EXPECT_EQ(FindFormatOps(3), nullptr);
    EXPECT_EQ(FindFormatOps(-1), nullptr);
}

TEST(ArchiveStream, OpensBuffersAndCloses)
{
    CTempDir dir;
    {
        CArchiveStream stream(dir.Join("a"), "wb", 10240);
        ASSERT_TRUE(stream.IsOpen());
        std::fputs("abc", stream.Get());
        // Three bytes are far below the 10240 byte buffer, so the file must still be empty while
        // the stream is open; they reach it by the time Close has returned.
        EXPECT_EQ(dir.ReadFile("a"), "") << "fully buffered";
        EXPECT_TRUE(stream.Close());
        EXPECT_FALSE(stream.IsOpen());
    }
    EXPECT_EQ(dir.ReadFile("a"), "abc");
    // The directory "none" does not exist, so the open fails. Close on such a stream still reports
    // success, as there is nothing to flush.
    CArchiveStream missing(dir.Join("none/a"), "rb", 5120);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.Close());
}

} // namespace
