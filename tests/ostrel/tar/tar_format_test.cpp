// ustar and old-tar members: the checksum rules, the exact header fields, name splitting and its
// refusals, header round trips, reading and skipping (end marker, short block, other types), data
// blocking, and failed writes.
#include "ostrel/tar/tar_format.h"
#include "tests/ostrel/ostrel_fixture.h"

#include <cstring>
#include <functional>

using ostrel_test::CCaptureStream;
using ostrel_test::CMemoryStream;
using ostrel_test::CMessageRecorder;
using ostrel_test::DirectoryStatus;
using ostrel_test::FileStatus;
using ostrel_test::Repeat;

namespace {

// Takes the full width and does not stop at a NUL, so terminators and padding inside a field are
// compared too.
std::string Field(const char* pField, std::size_t nWidth)
{
    return std::string(pField, nWidth);
}

// A refusal is recorded as a test failure, but the header is still returned and the calling test
// goes on.
CTarHeader Encoded(const CMemberStatus& status, const std::string& strName, ArchiveFormat eFormat)
{
    // Nothing is cleared here, so the zero bytes that tests expect in unused parts of the block
    // must come from EncodeTarHeader.
    CTarHeader header;
    EXPECT_EQ(EncodeTarHeader(status, strName, eFormat, header), TARENC_OK) << strName;
    return header;
}

std::string Block(const CTarHeader& header)
{
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// Writes six octal digits and a NUL and leaves the eighth byte as it was. The largest possible
// sum, 512 bytes of 255, is 130560 or 377000 octal, so six digits are enough. The sum must not be
// negative, because %llo would then need far more digits than the field holds.
void StoreChecksum(CTarHeader& header, std::int64_t nSum)
{
    std::snprintf(header.chksum, sizeof header.chksum, "%06llo", static_cast<long long>(nSum));
}

TEST(TarChecksum, Kinds)
{
    CTarHeader header;
    std::memset(&header, 0, sizeof header);
    // The eight checksum bytes count as spaces whatever they hold, so an all-zero header sums to 8
    // * 32 = 256.
    EXPECT_EQ(ComputeTarChecksum(header, CHECKSUM_UNSIGNED_500), 8 * ' ');
    // The byte 0xff adds 255 to an unsigned sum and takes 1 from a signed one.
    header.name[0] = '\xff';
    // The unused bytes start at offset 500, just past the shorter sum, so only the two 512-byte
    // kinds see this one.
    header.unused[0] = 1;
    EXPECT_EQ(ComputeTarChecksum(header, CHECKSUM_UNSIGNED_500), 256 + 255);
    EXPECT_EQ(ComputeTarChecksum(header, CHECKSUM_UNSIGNED_512), 256 + 255 + 1);
    EXPECT_EQ(ComputeTarChecksum(header, CHECKSUM_SIGNED_512), 256 - 1 + 1);
    std::memset(header.chksum, '7', sizeof header.chksum); // the stored digits never count
    EXPECT_EQ(ComputeTarChecksum(header, CHECKSUM_UNSIGNED_500), 256 + 255);
}

// The sums taken many bytes at a time against one byte at a time, where wide sums could overflow
// a lane or lose the bytes after the last whole step.
TEST(TarChecksum, SameAsSummingByteByByte)
{
    // The plain reference: one byte at a time, with the eight checksum bytes replaced by spaces
    // and the others read as signed or unsigned.
    const auto byByte = [](const CTarHeader& header, std::size_t nBytes, bool bSigned) {
        const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(&header);
        std::int64_t nSum = 0;
        for (std::size_t i = 0; i < nBytes; i++) {
            bool bChecksum = i >= offsetof(CTarHeader, chksum) && i < offsetof(CTarHeader, chksum) + 8;
            nSum += bChecksum ? ' ' : bSigned ? static_cast<signed char>(pBytes[i]) : pBytes[i];
        }
        return nSum;
    };
    // All 0xff gives 492 * 255 + 256 = 125716 over 500 bytes, more than 16 bits hold. The second
    // pattern passes through all 256 byte values, as 37 is odd. The third puts 0xfe in the last 16
    // bytes alone: the 500-byte sum must catch four of them (1272), the 512-byte sum all sixteen
    // (4320), and the signed sum 256 - 32 = 224.
    const std::function<unsigned char(std::size_t)> patterns[] = {
        [](std::size_t) { return static_cast<unsigned char>(0xff); },
        [](std::size_t i) { return static_cast<unsigned char>(i * 37 + 11); },
        [](std::size_t i) { return static_cast<unsigned char>(i >= 496 ? 0xfe : 0); }, // only the tail
    };
    for (const auto& pattern : patterns) {
        CTarHeader header;
        unsigned char* pBytes = reinterpret_cast<unsigned char*>(&header);
        // The checksum field is filled as well, so a sum that counted its bytes would differ from
        // the reference.
        for (std::size_t i = 0; i < sizeof header; i++)
            pBytes[i] = pattern(i);
        EXPECT_EQ(ComputeTarChecksum(header, CHECKSUM_UNSIGNED_500), byByte(header, 500, false));
        EXPECT_EQ(ComputeTarChecksum(header, CHECKSUM_UNSIGNED_512), byByte(header, 512, false));
        EXPECT_EQ(ComputeTarChecksum(header, CHECKSUM_SIGNED_512), byByte(header, 512, true));
    }
}

TEST(TarChecksum, AcceptsEveryHonestSum)
{
    // The two name bytes above 127 set the signed and unsigned sums apart by 2 * 256 = 512; with
    // plain ASCII the two would be equal and the signed case would prove nothing.
    CTarHeader header = Encoded(FileStatus(0644, 10, 1000), "\xe4\xf6.txt", FMT_USTAR);
    EXPECT_TRUE(TestTarChecksum(header)) << "our own header";

    // The encoder left these bytes zero, so the sums over 500 and 512 bytes were equal until now.
    // The 'x' sets them 120 apart, and from here each stored sum can match only one kind.
    header.unused[3] = 'x'; // another program's bytes 500 to 511
    EXPECT_TRUE(TestTarChecksum(header)) << "bytes 0 to 499 still match";
    StoreChecksum(header, ComputeTarChecksum(header, CHECKSUM_UNSIGNED_512));
    EXPECT_TRUE(TestTarChecksum(header)) << "whole block, unsigned";
    StoreChecksum(header, ComputeTarChecksum(header, CHECKSUM_SIGNED_512));
    EXPECT_TRUE(TestTarChecksum(header)) << "whole block, signed";
    // One more than the whole unsigned sum equals none of the three kinds, since the others lie
    // 120 and 512 below it.
    StoreChecksum(header, ComputeTarChecksum(header, CHECKSUM_UNSIGNED_512) + 1);
    EXPECT_FALSE(TestTarChecksum(header)) << "off by one";
    // An empty checksum field must be refused as it stands, not taken as a sum.
    header.chksum[0] = '\0';
    EXPECT_FALSE(TestTarChecksum(header)) << "no checksum";
}

TEST(TarHeader, UstarFieldsExactly)
{
    CTarHeader header = Encoded(FileStatus(0100754, 1234, 825984000), "doc/readme.txt", FMT_USTAR);
    // Fourteen letters and the NUL after them; the explicit length keeps that NUL in the expected
    // string.
    EXPECT_EQ(Field(header.name, 15), std::string("doc/readme.txt\0", 15));
    // Six digits, a space and a NUL. The file-type bit given in 0100754 does not reach the field,
    // only the permissions do.
    EXPECT_EQ(Field(header.mode, 8), std::string("000754 \0", 8));
    EXPECT_EQ(Field(header.uid, 8), std::string("000000 \0", 8));
    EXPECT_EQ(Field(header.gid, 8), std::string("000000 \0", 8));
    // Eleven octal digits and a space fill all 12 bytes, with no room for a NUL: 1234 = 2 * 512 +
    // 3 * 64 + 2 * 8 + 2, so 2322.
    EXPECT_EQ(Field(header.size, 12), "00000002322 ");
    EXPECT_EQ(Field(header.mtime, 12), "06116702000 ");
    EXPECT_EQ(header.typeflag, '0');
    EXPECT_EQ(Field(header.magic, 6), std::string("ustar\0", 6));
    EXPECT_EQ(Field(header.version, 2), "00");
    EXPECT_EQ(Field(header.devmajor, 8), std::string("000000 \0", 8));
    EXPECT_EQ(Field(header.devminor, 8), std::string("000000 \0", 8));
    EXPECT_EQ(Field(header.unused, 12), std::string(12, '\0'));
    EXPECT_EQ(header.chksum[6], ' ');
    EXPECT_EQ(header.chksum[7], '\0');
    std::uint64_t nStored = std::strtoull(Field(header.chksum, 6).c_str(), nullptr, 8);
    std::uint64_t nSum = 0;
    std::string strBlock = Block(header);
    // Bytes 148 to 155 are the checksum field itself and count as spaces. Summing all 512 bytes
    // still matches a sum over 500, because the last 12 were just found to be zero.
    for (std::size_t i = 0; i < 512; i++)
        nSum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(strBlock[i]);
    EXPECT_EQ(nStored, nSum);
}

TEST(TarHeader, OldTarHasNothingFrom157On)
{
    CTarHeader header = Encoded(DirectoryStatus(0755, 5), "sub", FMT_TAR);
    EXPECT_EQ(Field(header.name, 5), std::string("sub/\0", 5));
    // Old tar gives a directory the same type flag as a file, so the trailing '/' in the name is
    // all that marks it.
    EXPECT_EQ(header.typeflag, '0');
    // Byte 156 is the type flag, the last one old tar uses; without magic or version after it, the
    // block is recognised as old tar below.
    EXPECT_EQ(Block(header).substr(157), std::string(512 - 157, '\0'));
    EXPECT_TRUE(IsOldTarMagic(reinterpret_cast<const unsigned char*>(&header), 512));

    CTarHeader ustar = Encoded(DirectoryStatus(0755, 5), "sub", FMT_USTAR);
    EXPECT_EQ(Field(ustar.name, 5), std::string("sub/\0", 5));
    EXPECT_EQ(ustar.typeflag, '5');
    EXPECT_EQ(Field(ustar.size, 12), "00000000000 ");
}

TEST(TarHeader, RoundTrip)
{
    // The size 077777777777 is 8589934591, the largest number that eleven octal digits hold. The
    // 100-letter name fills its field with no NUL, and 155 + 1 + 100 letters fill prefix and name
    // together.
    const struct {
        CMemberStatus status;
        std::string strName;
        ArchiveFormat eFormat;
        std::string strRead;
        MemberKind eKind;
    } cases[] = {
        {FileStatus(0644, 0, 0), "a", FMT_USTAR, "a", MEMBER_FILE},
        {FileStatus(0444, 077777777777ull, 0xffffffffll), "big.bin", FMT_TAR, "big.bin", MEMBER_FILE},
        {FileStatus(0600, 513, 820000000), Repeat('n', 100), FMT_TAR, Repeat('n', 100), MEMBER_FILE},
        {DirectoryStatus(0755, 1), "dir", FMT_TAR, "dir/", MEMBER_DIRECTORY},
        {DirectoryStatus(0700, 2), "dir", FMT_USTAR, "dir/", MEMBER_DIRECTORY},
        {FileStatus(0644, 7, 3), Repeat('p', 155) + "/" + Repeat('n', 100), FMT_USTAR,
         Repeat('p', 155) + "/" + Repeat('n', 100), MEMBER_FILE},
        {DirectoryStatus(0755, 4), Repeat('d', 120), FMT_USTAR, "", MEMBER_DIRECTORY}, // no '/' to split at
    };
    for (const auto& c : cases) {
        CTarHeader header;
        TarEncodeResult eResult = EncodeTarHeader(c.status, c.strName, c.eFormat, header);
        // An empty strRead marks a row that must be refused, so there is nothing to decode.
        if (c.strRead.empty()) {
            EXPECT_EQ(eResult, TARENC_NAME_TOO_LONG) << c.strName;
            continue;
        }
        ASSERT_EQ(eResult, TARENC_OK) << c.strName;
        CArchiveMember member;
        DecodeTarHeader(header, member);
        EXPECT_EQ(member.strName, c.strRead);
        EXPECT_EQ(member.eKind, c.eKind);
        // Only the permission bits come back; whether the member is a file or a directory is told
        // by eKind.
        EXPECT_EQ(member.status.nMode, c.status.nMode & 0777);
        EXPECT_EQ(member.status.nSize, c.status.bDirectory ? 0 : c.status.nSize);
        EXPECT_EQ(member.status.tModified, c.status.tModified);
        // A tar header has no field for a link count, so decoding gives 1 even for directories,
        // which went in with 2.
        EXPECT_EQ(member.status.nLinks, 1u);
        EXPECT_TRUE(member.bChecksumOk);
    }
}

TEST(TarHeader, LongNames)
{
    // The name has 182 letters with slashes at 60 and 121. A split at 60 would leave 121 for the
    // name field, over its 100, so only the second slash works.
    const std::string strDeep = Repeat('a', 60) + "/" + Repeat('b', 60) + "/" + Repeat('c', 60);
    // The '/' at the split is stored in neither field, which is why a prefix of 155 letters may be
    // followed by one at index 155 but not at 156.
    const struct {
        std::string strName;
        ArchiveFormat eFormat;
        std::string strPrefix; // empty: refused
        std::string strNamePart;
    } cases[] = {
        {strDeep, FMT_USTAR, Repeat('a', 60) + "/" + Repeat('b', 60), Repeat('c', 60)},
        {Repeat('a', 155) + "/" + Repeat('c', 50), FMT_USTAR, Repeat('a', 155), Repeat('c', 50)},
        {Repeat('a', 156) + "/" + Repeat('c', 50), FMT_USTAR, "", ""},       // '/' past index 155
        {Repeat('a', 10) + "/" + Repeat('c', 101), FMT_USTAR, "", ""},       // name part over 100
        {Repeat('a', 101), FMT_USTAR, "", ""},                               // nowhere to split
        {"/" + Repeat('a', 101), FMT_USTAR, "", ""},                         // split would empty the prefix
        {Repeat('a', 101), FMT_TAR, "", ""},
        {strDeep, FMT_TAR, "", ""},
    };
    for (const auto& c : cases) {
        CTarHeader header;
        TarEncodeResult eResult = EncodeTarHeader(FileStatus(0644, 0, 0), c.strName, c.eFormat, header);
        if (c.strPrefix.empty()) {
            EXPECT_EQ(eResult, TARENC_NAME_TOO_LONG) << c.strName;
            continue;
        }
        ASSERT_EQ(eResult, TARENC_OK) << c.strName;
        // A prefix of 155 or a name of 100 fills its field without a NUL, so the length has to be
        // bounded by the field's size.
        EXPECT_EQ(std::string(header.prefix, strnlen(header.prefix, sizeof header.prefix)), c.strPrefix);
        EXPECT_EQ(std::string(header.name, strnlen(header.name, sizeof header.name)), c.strNamePart);
        // Reading joins the two parts with the '/' that the split left out and must give the whole
        // name again.
        EXPECT_EQ(TarMemberName(header), c.strName);
    }
}

TEST(TarHeader, DirectoryNameOfExactly100WithItsSlash)
{
    CTarHeader header;
    // The '/' added to a directory counts towards the limit: 99 letters make exactly 100 and fit,
    // 100 letters make 101 and are refused.
    EXPECT_EQ(EncodeTarHeader(DirectoryStatus(0755, 0), Repeat('d', 99), FMT_TAR, header), TARENC_OK);
    EXPECT_EQ(EncodeTarHeader(DirectoryStatus(0755, 0), Repeat('d', 100), FMT_TAR, header), TARENC_NAME_TOO_LONG);
    // A long directory is split before its own trailing '/', never leaving an empty name field.
    ASSERT_EQ(EncodeTarHeader(DirectoryStatus(0755, 0), "top/" + Repeat('d', 99), FMT_USTAR, header), TARENC_OK);
    // With its slash the name has 104 letters, so it is split after "top", leaving 99 letters and
    // the '/' to fill the name field.
    EXPECT_EQ(Field(header.prefix, 4), std::string("top\0", 4));
    EXPECT_EQ(TarMemberName(header), "top/" + Repeat('d', 99) + "/");
    // Here the part after "top/" would be 101 letters with its slash, and the only other place to
    // split is that last slash.
    EXPECT_EQ(EncodeTarHeader(DirectoryStatus(0755, 0), "top/" + Repeat('d', 100), FMT_USTAR, header),
              TARENC_NAME_TOO_LONG);
}

TEST(TarWrite, RefusalsShowOneMessageAndWriteNothing)
{
    // The size in the last row, 0100000000000, is 8589934592: one more than eleven octal digits
    // can hold.
    const struct {
        std::string strName;
        ArchiveFormat eFormat;
        std::uint64_t nSize;
        std::string strMessage;
    } cases[] = {
        {Repeat('x', 101), FMT_TAR, 0, "tar: filename > 100 characters."},
        {Repeat('x', 101), FMT_USTAR, 0, "ustar: filename too long to split."},
        {"", FMT_USTAR, 0, "tar: empty filename."},
        {"huge", FMT_TAR, 0100000000000ull, "huge: too large for a tar archive - archive abandoned"},
    };
    for (const auto& c : cases) {
        CMessageRecorder recorder;
        CCaptureStream out;
        EXPECT_EQ(WriteTarHeader(out.Get(), FileStatus(0644, c.nSize, 0), c.strName, c.eFormat), 0);
        // Each refusal comes before any byte is written, so the archive is not left with part of a
        // header.
        EXPECT_EQ(out.Bytes(), "");
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>{c.strMessage});
    }
}

TEST(TarWrite, FailedWritesAreReported)
{
    // On Linux every write to /dev/full fails as if the disk were full.
    std::FILE* pFull = std::fopen("/dev/full", "wb");
    if (pFull == nullptr)
        GTEST_SKIP() << "no /dev/full";
    // Unbuffered, so that a failed write shows in the call that made it. With a buffer, 512 bytes
    // could be accepted and the error come only at a later flush. This has to be set before
    // anything is written.
    std::setvbuf(pFull, nullptr, _IONBF, 0);
    CMessageRecorder recorder;
    EXPECT_EQ(WriteTarHeader(pFull, FileStatus(0644, 0, 0), "a", FMT_USTAR), 0);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"Error writing tar header - archive abandoned"});
    EXPECT_FALSE(WriteTarEnd(pFull));
    CMemoryStream source("abc");
    // The source holds all three bytes asked for, so the failure can only come from the output
    // side.
    EXPECT_EQ(WriteTarData(source.Get(), pFull, 3), DATA_WRITE_FAILED);
    std::fclose(pFull);
}

TEST(TarData, BlocksAndPadding)
{
    // Pairs of data size and 512-byte blocks, rounded up: 513 bytes need 2 blocks, and 5000 need
    // 10, which is 5120 bytes with 120 of padding.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 0}, {1, 1}, {512, 1}, {513, 2}, {1024, 2}, {5000, 10}};
    for (const auto& [nSize, nBlocks] : cases) {
        EXPECT_EQ(TarDataBlocks(nSize), nBlocks);
        std::string strData(nSize, 'q');
        // The extra text shows that the copy takes nSize bytes and no more; if it read on, "more"
        // would turn up where the padding must be zero.
        CMemoryStream source(strData + "more");
        CCaptureStream archive;
        ASSERT_EQ(WriteTarData(source.Get(), archive.Get(), nSize), DATA_OK);
        std::string strArchived = archive.Bytes();
        ASSERT_EQ(strArchived.size(), nBlocks * 512);
        EXPECT_EQ(strArchived.substr(0, nSize), strData);
        EXPECT_EQ(strArchived.substr(nSize), std::string(nBlocks * 512 - nSize, '\0'));

        // Only the data may reach the output, but the archive must be left after the padding,
        // where "next" stands in place of the following header. For 1 byte of data that is
        // position 512.
        CMemoryStream back(strArchived + "next");
        CCaptureStream out;
        ASSERT_EQ(ExtractTarData(back.Get(), out.Get(), nSize), DATA_OK);
        EXPECT_EQ(out.Bytes(), strData);
        EXPECT_EQ(back.Position(), static_cast<long>(nBlocks * 512));
    }
    // The archive has 600 of the 1000 bytes, and further down the input has 3 of 4. The two
    // results differ so that the caller knows which side ran out.
    CMemoryStream shortArchive(std::string(600, 'x'));
    CCaptureStream out;
    EXPECT_EQ(ExtractTarData(shortArchive.Get(), out.Get(), 1000), DATA_ARCHIVE_SHORT);
    CMemoryStream shortInput("abc");
    CCaptureStream archive;
    EXPECT_EQ(WriteTarData(shortInput.Get(), archive.Get(), 4), DATA_INPUT_SHORT);
}

TEST(TarWrite, EndIsTwoZeroBlocks)
{
    CCaptureStream out;
    ASSERT_TRUE(WriteTarEnd(out.Get()));
    EXPECT_EQ(out.Bytes(), std::string(1024, '\0'));
}

// An archive of headers and data as another program might write it.
std::string OtherProgramMember(char cType, const std::string& strName, const std::string& strData)
{
    CTarHeader header = Encoded(FileStatus(0644, strData.size(), 0), strName, FMT_USTAR);
    // Changed after encoding, so types that EncodeTarHeader is not asked for here can be made; the
    // checksum it stored no longer holds and is redone below.
    header.typeflag = cType;
    // The eight bytes run over the magic and on into the version: "ustar", two spaces and the
    // literal's own NUL.
    std::memcpy(reinterpret_cast<char*>(&header) + TAR_MAGIC_OFFSET, "ustar  ", 8); // the magic and version of a GNU-style header
    // StoreChecksum writes only seven bytes, so the eighth keeps this space and the field ends in
    // NUL and space, the reverse of what our own encoder writes.
    std::memset(header.chksum, ' ', sizeof header.chksum);
    // This must come after all other changes to the header, since each of them alters the sum.
    StoreChecksum(header, ComputeTarChecksum(header, CHECKSUM_UNSIGNED_512));
    std::string strPadded = strData + std::string(TarDataBlocks(strData.size()) * 512 - strData.size(), '\0');
    return Block(header) + strPadded;
}

TEST(TarRead, MembersOfEveryType)
{
    // The link and long-name types are neither files nor directories, but a reader still has to
    // step over their data: 600 bytes take up 1024. A type flag of NUL means a plain file, as '0'
    // does.
    std::string strArchive = OtherProgramMember('0', "file", "hello") + OtherProgramMember('2', "link", "") +
                             OtherProgramMember('L', "././@LongLink", Repeat('l', 600)) +
                             OtherProgramMember('\0', "plain", "x") + OtherProgramMember('5', "dir", "") +
                             std::string(1024, '\0') + "garbage after the end";
    const struct {
        const char* pszName;
        MemberKind eKind;
        std::uint64_t nDataBytes;
    } expected[] = {
        {"file", MEMBER_FILE, 512}, {"link", MEMBER_OTHER, 0}, {"././@LongLink", MEMBER_OTHER, 1024},
        {"plain", MEMBER_FILE, 512}, {"dir", MEMBER_DIRECTORY, 0},
    };
    CMemoryStream in(strArchive);
    for (const auto& e : expected) {
        CArchiveMember member;
        CTarHeader header;
        ASSERT_EQ(ReadTarMember(in.Get(), member, header), READ_MEMBER) << e.pszName;
        EXPECT_EQ(member.strName, e.pszName);
        EXPECT_EQ(member.eKind, e.eKind);
        EXPECT_EQ(member.nDataBytes, e.nDataBytes);
        EXPECT_TRUE(member.bChecksumOk);
        // Reading a member leaves the stream at its data. The byte count includes the padding, so
        // skipping it lands on the next header.
        ASSERT_TRUE(SeekForward(in.Get(), member.nDataBytes));
    }
    CArchiveMember member;
    CTarHeader header;
    EXPECT_EQ(ReadTarMember(in.Get(), member, header), READ_END);
    // The members take 2 + 1 + 3 + 2 + 1 = 9 blocks, and one zero block is enough to report the
    // end. The second zero block and the text after it stay unread.
    EXPECT_EQ(in.Position(), 512 * 10);

    // SkipTar passes the same members, data and all.
    CMemoryStream skipping(strArchive);
    for (int i = 0; i < 5; i++)
        ASSERT_EQ(SkipTar(skipping.Get(), -1), 0);
    // Five skips stop after the last member's 9 blocks, with the end marker not yet read.
    EXPECT_EQ(skipping.Position(), 512 * 9);
}

TEST(TarRead, DamagedInput)
{
    std::string strGood = OtherProgramMember('0', "file", "data");
    std::string strBadSum = strGood;
    // Turning 'f' into 'F' lowers every kind of sum by 32, so none of them matches the stored one.
    strBadSum[0] = 'F';
    std::string strNoMagic = Block(Encoded(FileStatus(0644, 0, 0), "old", FMT_TAR));
    const struct {
        // No bytes at all is an end, but part of a block is a short read. A NUL as first byte ends
        // the archive even when the rest of the block is not zero. A wrong checksum does not
        // change the result: the member is returned with bChecksumOk false, and the caller
        // decides.
        const char* pszWhat;
        std::string strBytes;
        ReadResult eResult;
        bool bChecksumOk;
    } cases[] = {
        {"empty", "", READ_END, true},
        {"short block", strGood.substr(0, 300), READ_SHORT, true},
        {"NUL first byte", std::string(1, '\0') + strGood.substr(1), READ_END, true},
        {"bad checksum", strBadSum, READ_MEMBER, false},
        {"old tar", strNoMagic, READ_MEMBER, true},
        {"all 0xff", std::string(512, '\xff'), READ_MEMBER, false},
    };
    for (const auto& c : cases) {
        CMemoryStream in(c.strBytes);
        CArchiveMember member;
        CTarHeader header;
        ASSERT_EQ(ReadTarMember(in.Get(), member, header), c.eResult) << c.pszWhat;
        // The flag says something only about a member that was read, so the value in the other
        // rows is not looked at.
        if (c.eResult == READ_MEMBER) {
            EXPECT_EQ(member.bChecksumOk, c.bChecksumOk) << c.pszWhat;
        }
    }
    CMessageRecorder recorder;
    CMemoryStream shortBlock(strGood.substr(0, 100));
    // The same short block that ReadTarMember reports by its result makes SkipTar show a message
    // and return -1.
    EXPECT_EQ(SkipTar(shortBlock.Get(), -1), -1);
    EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"I/O error reading tar header"});
}

TEST(TarRead, NamesWithoutTerminators)
{
    CTarHeader header;
    // With no NUL in the whole block, only the field widths can stop the reading: a name read on
    // past its 100 bytes would run into the mode field.
    std::memset(&header, 'x', sizeof header);
    EXPECT_EQ(TarMemberName(header), Repeat('x', 155) + "/" + Repeat('x', 100));
    // An empty prefix must not leave a '/' in front of the name.
    header.prefix[0] = '\0';
    EXPECT_EQ(TarMemberName(header), Repeat('x', 100));
}

TEST(TarMagic, Detection)
{
    CTarHeader ustar = Encoded(FileStatus(0644, 0, 0), "a", FMT_USTAR);
    CTarHeader old = Encoded(FileStatus(0644, 0, 0), "a", FMT_TAR);
    auto pUstar = reinterpret_cast<const unsigned char*>(&ustar);
    auto pOld = reinterpret_cast<const unsigned char*>(&old);
    EXPECT_TRUE(IsUstarMagic(pUstar, 512));
    EXPECT_FALSE(IsOldTarMagic(pUstar, 512));
    EXPECT_TRUE(IsOldTarMagic(pOld, 512));
    EXPECT_FALSE(IsUstarMagic(pOld, 512));
    // The letters "ustar" lie at bytes 257 to 261 and so need 262 bytes. The buffer does hold
    // them, which means a check that ignored the length given would wrongly answer yes.
    EXPECT_FALSE(IsUstarMagic(pUstar, 261)) << "never reads past the bytes given";
    // A block that passes at 512 bytes is refused at 100, as that is too little to hold a header.
    EXPECT_FALSE(IsOldTarMagic(pOld, 100));
}

} // namespace
