// cpio (odc) members: the exact bytes of headers and the trailer, header round trips, reading a
// sequence of members, skipping, and the failures (short header, short name, short data,
// refused and failed writes).
#include "ostrel/cpio/cpio_format.h"
#include "tests/ostrel/ostrel_fixture.h"

#include <cstring>

using ostrel_test::CCaptureStream;
using ostrel_test::CMemoryStream;
using ostrel_test::CMessageRecorder;
using ostrel_test::DirectoryStatus;
using ostrel_test::FileStatus;

namespace {

// Compares cpio members byte by byte with text worked out by hand, then feeds written, cut and
// altered archives back to the reader from memory. A header is 76 characters of octal text: a 6
// digit magic, seven fields of 6, a time of 11, a name size of 6 and a data size of 11. The name
// follows with its NUL, then the data. ReadCpioMember stops before the data, so whoever calls it
// has to pass or copy those bytes before the next read.
const std::string TRAILER = "070707" + std::string(42, '0') + std::string(11, '0') + "000013" +
                            std::string(11, '0') + std::string("TRAILER!!!\0", 11);

std::string Header(const CMemberStatus& status, const std::string& strName)
{
    // A failure is noted with EXPECT because the ASSERT macros return without a value and cannot
    // be used in a function that returns a string.
    CCaptureStream out;
    EXPECT_EQ(WriteCpioHeader(out.Get(), status, strName), 1);
    return out.Bytes();
}

// One member: header, name and data.
std::string Member(const CMemberStatus& status, const std::string& strName, const std::string& strData)
{
    return Header(status, strName) + strData;
}

TEST(CpioHeader, ExactBytes)
{
    CMemberStatus status = FileStatus(0644, 1234, 0x30000000);
    status.nDevice = 0x801;
    status.nInode = 0x12345; // only the low 16 bits are kept
    status.nUid = 1000;
    status.nGid = 100;
    status.nRdev = 0;
    // In octal the device 0x801 is 004001, the inode 0x12345 cut to 0x2345 is 021505, the user
    // 1000 is 001750 and the group 100 is 000144. The name size 000006 counts the five letters and
    // the NUL; the data size 1234 is 02322.
    std::string strBytes = Header(status, "dir/f");
    EXPECT_EQ(strBytes, std::string("070707004001021505100644001750000144000001000000") + "06000000000" +
                            "000006" + "00000002322" + std::string("dir/f\0", 6));
}

TEST(CpioHeader, OneEmptyFileArchiveIs165Bytes)
{
    CCaptureStream out;
    ASSERT_EQ(WriteCpioHeader(out.Get(), FileStatus(0644, 0, 0), "a"), 1);
    ASSERT_TRUE(WriteCpioTrailer(out.Get()));
    std::string strBytes = out.Bytes();
    // The member takes 76 + 2 bytes, the name "a" having its NUL, and the trailer 76 + 11. The
    // name size therefore starts at 6 + 42 + 11 = 59, and the trailer at 78.
    ASSERT_EQ(strBytes.size(), 165u);
    EXPECT_EQ(strBytes.substr(59, 6), "000002");
    EXPECT_EQ(strBytes.substr(78), TRAILER);
}

TEST(CpioHeader, RoundTrip)
{
    const struct {
        CMemberStatus status;
        // The decoded mode carries the file type above the permissions, so 0644 comes back as
        // 0100644 for a file and 0755 as 040755 for a directory.
        std::uint32_t nMode; // as decoded
    } cases[] = {
        {FileStatus(0644, 0, 0), 0100644},
        {FileStatus(04755, 0777777, 0xffffffff), 0104755},
        {DirectoryStatus(0755, 820000000), 040755},
        {FileStatus(0444, 077777777777ull, 1), 0100444},
    };
    for (const auto& c : cases) {
        CCpioRawHeader raw;
        ASSERT_TRUE(EncodeCpioHeader(c.status, 12, raw));
        CCpioHeader header;
        DecodeCpioHeader(raw, header);
        EXPECT_EQ(header.nMode, c.nMode);
        EXPECT_EQ(header.nFileSize, c.status.nSize);
        // The header keeps the time as 32 unsigned bits, so the status time is narrowed the same
        // way before comparing; 0xffffffff is the largest that fits.
        EXPECT_EQ(header.nMtime, static_cast<std::uint32_t>(c.status.tModified));
        EXPECT_EQ(header.nNameSize, 12u);
        EXPECT_EQ(header.nNlink, c.status.nLinks);
    }
}

// Ids too wide for their field lose the high bits (0x10001 becomes 1), but a size too wide is
// refused, since a shortened size would make a reader look for the next header in the wrong place.
TEST(CpioHeader, FieldsTooWide)
{
    CMemberStatus status = FileStatus(0644, 10, -5); // a time before 1970 is stored as 0
    status.nInode = 0x7fff1234;
    status.nUid = 0x10001;
    CCpioRawHeader raw;
    ASSERT_TRUE(EncodeCpioHeader(status, 2, raw));
    CCpioHeader header;
    DecodeCpioHeader(raw, header);
    EXPECT_EQ(header.nIno, 0x1234u);
    EXPECT_EQ(header.nUid, 1u);
    EXPECT_EQ(header.nMtime, 0u);

    status.nSize = 0100000000000ull; // needs 12 digits
    EXPECT_FALSE(EncodeCpioHeader(status, 2, raw));
    CMessageRecorder recorder;
    CCaptureStream out;
    EXPECT_EQ(WriteCpioHeader(out.Get(), status, "big"), 0);
    // The size is refused before anything is written, so the archive does not get a partial
    // header.
    EXPECT_EQ(out.Bytes(), "");
    ASSERT_EQ(recorder.Messages().size(), 1u);
}

TEST(CpioHeader, KindFromMode)
{
    // The kind follows single bits, not the whole type. 040000 gives a directory even beside
    // 0100000, as in 0140755; without it 0100000 gives a file, so 0120777 counts as one; with
    // neither, the member is of another kind.
    const std::pair<std::uint32_t, MemberKind> cases[] = {
        {0100644, MEMBER_FILE},      {040755, MEMBER_DIRECTORY}, {0120777, MEMBER_FILE},
        {060644, MEMBER_DIRECTORY},  {0140755, MEMBER_DIRECTORY}, {020644, MEMBER_OTHER},
        {010644, MEMBER_OTHER},      {0, MEMBER_OTHER},
    };
    for (const auto& [nMode, eKind] : cases)
        EXPECT_EQ(CpioMemberKind(nMode), eKind) << std::oct << nMode;
}

TEST(CpioRead, SequenceOfMembers)
{
    std::string strSecond = Member(FileStatus(0600, 3, 7), "sub/b", "xyz");
    strSecond.replace(0, 6, "123456"); // only the first header's magic is ever tested
    std::string strArchive = Member(FileStatus(0644, 0, 5), "a", "") +
                             Member(DirectoryStatus(0755, 6), "sub", "") + strSecond + TRAILER + "PADDING";
    CMemoryStream in(strArchive);
    const struct {
        const char* pszName;
        MemberKind eKind;
        std::uint64_t nSize;
        std::int64_t tModified;
    } expected[] = {{"a", MEMBER_FILE, 0, 5}, {"sub", MEMBER_DIRECTORY, 0, 6}, {"sub/b", MEMBER_FILE, 3, 7}};
    for (const auto& e : expected) {
        CArchiveMember member;
        ASSERT_EQ(ReadCpioMember(in.Get(), member), READ_MEMBER);
        EXPECT_EQ(member.strName, e.pszName);
        EXPECT_EQ(member.eKind, e.eKind);
        EXPECT_EQ(member.status.nSize, e.nSize);
        EXPECT_EQ(member.status.tModified, e.tModified);
        EXPECT_EQ(member.nDataBytes, e.nSize);
        // The reader leaves the stream at the member's data, and the next header is found only
        // after stepping over it. For the two empty members this moves by 0.
        ASSERT_TRUE(SeekForward(in.Get(), member.nDataBytes));
    }
    CArchiveMember member;
    EXPECT_EQ(ReadCpioMember(in.Get(), member), READ_END);
    EXPECT_EQ(in.Position(), static_cast<long>(strArchive.size() - 7)); // padding never read
}

// Fewer than 76 header bytes count as the end of the archive, even 75 of them, while a whole
// header with its name cut off is corrupt. Characters that are not octal digits read as 0, so 76
// z's give a member without name or data.
TEST(CpioRead, DamagedInput)
{
    std::string strMember = Member(FileStatus(0644, 4, 0), "name", "data");
    const struct {
        const char* pszWhat;
        std::string strBytes;
        ReadResult eResult;
    } cases[] = {
        {"empty", "", READ_END},
        {"short header", strMember.substr(0, 75), READ_END},
        {"short name", strMember.substr(0, 78), READ_CORRUPT},
        {"garbage digits", std::string(76, 'z'), READ_MEMBER}, // namesize 0, filesize 0
        {"huge namesize", "070707" + std::string(53, '0') + "777777" + std::string(11, '0'), READ_CORRUPT},
    };
    for (const auto& c : cases) {
        CMemoryStream in(c.strBytes);
        CArchiveMember member;
        EXPECT_EQ(ReadCpioMember(in.Get(), member), c.eResult) << c.pszWhat;
    }
}

TEST(CpioRead, NameStopsAtFirstNul)
{
    std::string strMember = Member(FileStatus(0644, 0, 0), "abcdef", "");
    // The NUL goes to the fourth letter, after the 76 header bytes. The name ends there, but the
    // stream still moves by the stated name size, to 76 + 7 = 83.
    strMember[76 + 3] = '\0';
    CMemoryStream in(strMember);
    CArchiveMember member;
    ASSERT_EQ(ReadCpioMember(in.Get(), member), READ_MEMBER);
    EXPECT_EQ(member.strName, "abc");
    EXPECT_EQ(in.Position(), 83);
}

TEST(CpioSkip, WholeMembersAndData)
{
    std::string strArchive = Member(FileStatus(0644, 5, 0), "one", "11111") +
                             Member(FileStatus(0644, 2, 0), "two", "22") + TRAILER;
    CMemoryStream in(strArchive);
    // A count of -1 passes a whole member, header, name and data; a count of 0 or more passes that
    // many data bytes of a member whose header is already read, as done for "two" below.
    EXPECT_EQ(SkipCpio(in.Get(), -1), 0);
    CArchiveMember member;
    ASSERT_EQ(ReadCpioMember(in.Get(), member), READ_MEMBER);
    EXPECT_EQ(member.strName, "two");
    EXPECT_EQ(SkipCpio(in.Get(), 2), 0);
    EXPECT_EQ(ReadCpioMember(in.Get(), member), READ_END);

    CMessageRecorder recorder;
    // The trailer has been read and nothing follows it, so asking for one more whole member fails
    // with a message.
    EXPECT_EQ(SkipCpio(in.Get(), -1), -1);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"I/O error reading cpio header"});
}

TEST(CpioData, CopiesInPieces)
{
    // The sizes lie on both sides of 512 and its multiples, where a copy made in pieces could drop
    // or add a byte; 0 must copy nothing.
    for (std::size_t nSize : {0u, 1u, 511u, 512u, 513u, 1536u, 5000u}) {
        std::string strData(nSize, '\0');
        for (std::size_t i = 0; i < nSize; i++)
            strData[i] = static_cast<char>(i * 7 + 3);
        // The four bytes after the data must stay out of the archive: the copy stops at the given
        // size, not at the end of the source.
        CMemoryStream source(strData + "tail");
        CCaptureStream archive;
        ASSERT_EQ(WriteCpioData(source.Get(), archive.Get(), nSize), DATA_OK);
        std::string strArchived = archive.Bytes();
        EXPECT_EQ(strArchived, strData) << "cpio data is never padded";

        CMemoryStream back(strArchived);
        CCaptureStream out;
        ASSERT_EQ(ExtractCpioData(back.Get(), out.Get(), nSize), DATA_OK);
        EXPECT_EQ(out.Bytes(), strData);
    }
    CMemoryStream shortArchive("abc");
    CCaptureStream out;
    // Three bytes where four are promised is the archive's fault when extracting; the same
    // shortage when writing, below, is the input file's, and the two results differ so that
    // callers can tell them apart.
    EXPECT_EQ(ExtractCpioData(shortArchive.Get(), out.Get(), 4), DATA_ARCHIVE_SHORT);
    CMemoryStream shortInput("abc");
    CCaptureStream archive;
    EXPECT_EQ(WriteCpioData(shortInput.Get(), archive.Get(), 600), DATA_INPUT_SHORT);
}

TEST(CpioWrite, FailedWritesAreReported)
{
    std::FILE* pFull = std::fopen("/dev/full", "wb");
    if (pFull == nullptr)
        GTEST_SKIP() << "no /dev/full";
    // Without buffering a write to the full device fails at once; with a buffer these few bytes
    // would seem to succeed and fail only on flushing. It must be set before the first write.
    std::setvbuf(pFull, nullptr, _IONBF, 0);
    CMessageRecorder recorder;
    EXPECT_EQ(WriteCpioHeader(pFull, FileStatus(0644, 0, 0), "a"), 0);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"Error writing cpio header - archive abandoned"});
    EXPECT_FALSE(WriteCpioTrailer(pFull));
    CMemoryStream source("abc");
    EXPECT_EQ(WriteCpioData(source.Get(), pFull, 3), DATA_WRITE_FAILED);
    std::fclose(pFull);
}

} // namespace
