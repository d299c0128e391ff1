// The ustar and old-tar member primitives: checksum, header coding, reading, skipping, writing
// and the end blocks.
#include "ostrel/tar/tar_format.h"

#include "common/report.h"
#include "ostrel/base/octal_field.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

// "%0Nlo " and, when the field has room, a NUL: the writer's numeric field form.
void FormatNumber(char* pField, std::size_t nWidth, std::size_t nDigits, std::uint64_t nValue)
{
    // A value too big for the field is stored as the largest that fits, not cut to its low digits.
    // Sizes never get that far, because EncodeTarHeader refuses them.
    FormatOctalField(pField, nDigits, std::min(nValue, OctalFieldMax(nDigits)));
    pField[nDigits] = ' ';
    // An 8-byte field with 6 digits has its blank at index 6 and a NUL at 7; a 12-byte field with
    // 11 digits ends with the blank.
    if (nDigits + 1 < nWidth)
        pField[nDigits + 1] = '\0';
}

// A text field up to its first NUL or its full width.
std::string FieldText(const char* pField, std::size_t nWidth)
{
    // The search is bounded by the width because a full field, such as a name of exactly 100
    // characters, has no NUL.
    const char* pEnd = std::find(pField, pField + nWidth, '\0');
    return std::string(pField, pEnd);
}

std::uint64_t ClampTime(std::int64_t tModified)
{
    // The octal field has no sign, so times before 1970 become 0.
    return tModified < 0 ? 0 : static_cast<std::uint64_t>(tModified);
}

// Where a long ustar name is split: the last '/' at an index of at most 155 that leaves a
// non-empty name part of at most 100 characters. npos when there is none.
std::size_t FindUstarSplit(const std::string& strName)
{
    // Starting at size - 2 passes over a directory's trailing '/', which would leave an empty name
    // part. The subtraction cannot wrap, as PlaceName only comes here with more than 100
    // characters.
    std::size_t nLimit = std::min(TAR_PREFIX_MAX, strName.size() - 2);
    std::size_t nSplit = strName.rfind('/', nLimit);
    // A split at 0 would store an empty prefix, and TarMemberName would then lose the leading '/'.
    if (nSplit == std::string::npos || nSplit == 0)
        return std::string::npos;
    // The rightmost usable '/' gives the shortest name part, so if this one is too long no earlier
    // '/' can help.
    if (strName.size() - nSplit - 1 > TAR_NAME_MAX)
        return std::string::npos;
    return nSplit;
}

// Relies on the caller having zeroed the header: only the characters are copied, and the NULs
// after them are the zeros already there.
bool PlaceName(const std::string& strName, ArchiveFormat eFormat, CTarHeader& header)
{
    if (strName.size() <= TAR_NAME_MAX) {
        std::memcpy(header.name, strName.data(), strName.size());
        return true;
    }
    if (eFormat != FMT_USTAR)
        return false;
    std::size_t nSplit = FindUstarSplit(strName);
    if (nSplit == std::string::npos)
        return false;
    // The '/' at the split is not stored; TarMemberName puts it back. A 150-character name split
    // at 60 gives a prefix of 60 and a name of 89.
    std::memcpy(header.prefix, strName.data(), nSplit);
    std::memcpy(header.name, strName.data() + nSplit + 1, strName.size() - nSplit - 1);
    return true;
}

} // namespace

namespace {

// Sixteen bytes at a time where SSE2 sums them (into two 64-bit halves), then eight at a time in
// four 16-bit lanes: a block's 64 words add at most 64 * 510 to a lane.
std::uint32_t SumUnsigned(const unsigned char* pBytes, std::size_t nBytes)
{
    std::uint64_t nWide = 0;
    std::size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    // The sum of absolute differences against zero is the plain sum of 8 bytes, one for each half.
    // Of 500 bytes this loop takes 496 and the byte loop at the end the other 4.
    for (; i + 16 <= nBytes; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pBytes + i)), zero));
    nWide = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    constexpr std::uint64_t LOW_BYTES = 0x00ff00ff00ff00ffull;
    std::uint64_t nLanes = 0;
    for (; i + 8 <= nBytes; i += 8) {
        std::uint64_t nWord;
        std::memcpy(&nWord, pBytes + i, sizeof nWord);
        // Adds the even and the odd bytes of the word to the same four lanes. Byte order does not
        // matter, since the lanes are added together in the end. Much longer input than a block
        // would let a lane carry into its neighbour: 129 words can reach 65790.
        nLanes += (nWord & LOW_BYTES) + ((nWord >> 8) & LOW_BYTES);
    }
    std::uint32_t nSum = static_cast<std::uint32_t>(nWide + (nLanes & 0xffff) + ((nLanes >> 16) & 0xffff) +
                                                    ((nLanes >> 32) & 0xffff) + (nLanes >> 48));
    for (; i < nBytes; i++)
        nSum += pBytes[i];
    return nSum;
}

} // namespace

// The header is left unchanged, so a stored checksum can be tested in place. When EncodeTarHeader
// calls this, the field already holds blanks and the correction adds nothing.
std::int64_t ComputeTarChecksum(const CTarHeader& header, ChecksumKind eKind)
{
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(&header);
    std::size_t nChecksumAt = offsetof(CTarHeader, chksum);
    // The whole range, then the chksum bytes counted as blanks instead of what they hold.
    std::int64_t nSum = 0;
    if (eKind == CHECKSUM_SIGNED_512) {
        // A byte of 0xff counts as -1 here instead of 255, so the kinds differ only for headers
        // with bytes above 127, and the sum can be negative.
        for (std::size_t i = 0; i < TAR_BLOCK_SIZE; i++)
            nSum += static_cast<signed char>(pBytes[i]);
        for (std::size_t i = nChecksumAt; i < nChecksumAt + sizeof header.chksum; i++)
            nSum += ' ' - static_cast<signed char>(pBytes[i]);
        return nSum;
    }
    std::uint32_t nUnsigned = SumUnsigned(pBytes, eKind == CHECKSUM_UNSIGNED_500 ? TAR_CHECKSUM_BYTES : TAR_BLOCK_SIZE);
    // A difference below zero wraps, for instance 32 - 48 for a '0', but the unsigned addition
    // wraps back and the total is right.
    for (std::size_t i = nChecksumAt; i < nChecksumAt + sizeof header.chksum; i++)
        nUnsigned += static_cast<std::uint32_t>(' ') - pBytes[i];
    return nUnsigned;
}

bool TestTarChecksum(const CTarHeader& header)
{
    // Our own headers sum bytes 0 to 499; other programs sum the whole block, and some old ones
    // took the bytes as signed. A header that matches any of them is sound.
    std::uint64_t nStored = ParseOctalField(header.chksum, sizeof header.chksum);
    for (ChecksumKind eKind : {CHECKSUM_UNSIGNED_500, CHECKSUM_UNSIGNED_512, CHECKSUM_SIGNED_512}) {
        std::int64_t nSum = ComputeTarChecksum(header, eKind);
        // Without the sign test a negative sum would be cast to a huge unsigned value before the
        // comparison.
        if (nSum >= 0 && static_cast<std::uint64_t>(nSum) == nStored)
            return true;
    }
    return false;
}

bool IsUstarMagic(const unsigned char* pBlock, std::size_t nSize)
{
    // The sixth byte is not compared, so both "ustar" with a NUL and the GNU form with a blank
    // match.
    return nSize >= TAR_MAGIC_OFFSET + 5 && std::memcmp(pBlock + TAR_MAGIC_OFFSET, "ustar", 5) == 0;
}

bool IsOldTarMagic(const unsigned char* pBlock, std::size_t nSize)
{
    if (nSize < TAR_MAGIC_OFFSET + 5)
        return false;
    // A block of nothing but zeros passes too; ReadTarMember then reports the end at once, which
    // makes it an empty archive.
    return std::all_of(pBlock + TAR_MAGIC_OFFSET, pBlock + TAR_MAGIC_OFFSET + 5,
                       [](unsigned char c) { return c == 0; });
}

std::string TarMemberName(const CTarHeader& header)
{
    std::string strName = FieldText(header.name, sizeof header.name);
    if (header.prefix[0] == '\0')
        return strName;
    return FieldText(header.prefix, sizeof header.prefix) + "/" + strName;
}

static MemberKind TarMemberKind(const CTarHeader& header, const std::string& strName)
{
    // Old tar has no directory type, so a trailing '/' marks one; ustar readers honour both.
    if (header.typeflag == '5' || (!strName.empty() && strName.back() == '/'))
        return MEMBER_DIRECTORY;
    // Old tar writes NUL where ustar writes '0' for an ordinary file.
    if (header.typeflag == '0' || header.typeflag == '\0')
        return MEMBER_FILE;
    return MEMBER_OTHER;
}

void DecodeTarHeader(const CTarHeader& header, CArchiveMember& member)
{
    member.strName = TarMemberName(header);
    // Clears what a reused member held from the header before.
    member.status = CMemberStatus{};
    member.status.nDevice = static_cast<std::uint32_t>(ParseOctalField(header.devmajor, sizeof header.devmajor));
    member.status.nMode = static_cast<std::uint32_t>(ParseOctalField(header.mode, sizeof header.mode));
    // The header has no link count, so the listing shows 1.
    member.status.nLinks = 1;
    member.status.nUid = static_cast<std::uint32_t>(ParseOctalField(header.uid, sizeof header.uid));
    member.status.nGid = static_cast<std::uint32_t>(ParseOctalField(header.gid, sizeof header.gid));
    member.status.nSize = ParseOctalField(header.size, sizeof header.size);
    member.status.tModified = static_cast<std::int64_t>(ParseOctalField(header.mtime, sizeof header.mtime));
    member.eKind = TarMemberKind(header, member.strName);
    member.status.bDirectory = member.eKind == MEMBER_DIRECTORY;
    // Data follows by size whatever the type, as the listing passes it; links and directories
    // carry size 0, and members such as long-name records carry data that must be passed too.
    member.nDataBytes = TarDataBlocks(member.status.nSize) * TAR_BLOCK_SIZE;
    // A mismatch is only recorded; the member is still decoded and returned.
    member.bChecksumOk = TestTarChecksum(header);
    member.cTypeFlag = header.typeflag;
}

TarEncodeResult EncodeTarHeader(const CMemberStatus& status, const std::string& strName,
                                ArchiveFormat eFormat, CTarHeader& header)
{
    // The zeros serve as terminators for the names and as the content of each field not set below.
    // After a failure the header may be partly filled and must not be written.
    std::memset(&header, 0, sizeof header);
    if (strName.empty())
        return TARENC_EMPTY_NAME;
    // The added '/' counts towards the limit, so a directory name of 100 characters needs 101 and
    // does not fit old tar.
    std::string strStored = status.bDirectory ? strName + "/" : strName;
    if (!PlaceName(strStored, eFormat, header))
        return TARENC_NAME_TOO_LONG;
    // No data is written for a directory, and a size here would make readers skip over the next
    // headers.
    std::uint64_t nSize = status.bDirectory ? 0 : status.nSize;
    // Refused rather than clamped: a wrong size would send every reader to the wrong place for the
    // next header.
    if (nSize > OctalFieldMax(11))
        return TARENC_TOO_LARGE;
    // Keeps the permission bits only; file type, set-id and sticky bits are dropped.
    FormatNumber(header.mode, sizeof header.mode, 6, status.nMode & 0777u);
    FormatNumber(header.uid, sizeof header.uid, 6, 0);
    FormatNumber(header.gid, sizeof header.gid, 6, 0);
    FormatNumber(header.size, sizeof header.size, 11, nSize);
    FormatNumber(header.mtime, sizeof header.mtime, 11, ClampTime(status.tModified));
    std::memset(header.chksum, ' ', sizeof header.chksum);
    // An old-tar directory keeps '0' and is known by its trailing '/' alone, as TarMemberKind
    // expects.
    header.typeflag = '0';
    if (eFormat == FMT_USTAR) {
        if (status.bDirectory)
            header.typeflag = '5';
        // Six bytes, to take the literal's NUL along; the version below has no NUL.
        std::memcpy(header.magic, "ustar", 6);
        std::memcpy(header.version, "00", 2);
        FormatNumber(header.devmajor, sizeof header.devmajor, 6, 0);
        FormatNumber(header.devminor, sizeof header.devminor, 6, 0);
    }
    // Must come last, as the sum covers all fields set above. The 12 bytes it leaves out are still
    // zero, so a reader that sums all 512 gets the same number.
    FormatNumber(header.chksum, sizeof header.chksum, 6,
                 static_cast<std::uint64_t>(ComputeTarChecksum(header, CHECKSUM_UNSIGNED_500)));
    return TARENC_OK;
}

ReadResult ReadTarMember(std::FILE* pArchive, CArchiveMember& member, CTarHeader& header)
{
    std::size_t nRead = std::fread(&header, 1, TAR_BLOCK_SIZE, pArchive);
    // An archive that stops without its end blocks is treated as ended, not as an error.
    if (nRead == 0)
        return READ_END;
    if (nRead < TAR_BLOCK_SIZE)
        return READ_SHORT;
    // An empty name is taken for the first zero block of the end marker; the second is left
    // unread.
    if (header.name[0] == '\0')
        return READ_END;
    DecodeTarHeader(header, member);
    return READ_MEMBER;
}

int SkipTar(std::FILE* pArchive, long long nBlocks)
{
    // With a count of 0 or more the stream must already be at the data, and the count is in
    // blocks. Only a negative count reads a header first.
    if (nBlocks >= 0)
        return SeekForward(pArchive, static_cast<std::uint64_t>(nBlocks) * TAR_BLOCK_SIZE) ? 0 : -1;
    CTarHeader header;
    if (std::fread(&header, 1, TAR_BLOCK_SIZE, pArchive) != TAR_BLOCK_SIZE) {
        ReportMessage("I/O error reading tar header");
        return -1;
    }
    CArchiveMember member;
    DecodeTarHeader(header, member);
    return SeekForward(pArchive, member.nDataBytes) ? 0 : -1;
}

bool PrepareTarMember(const CMemberStatus& status, const std::string& strName, ArchiveFormat eFormat,
                      std::string& strBytes, CArchiveMember& listed)
{
    CTarHeader header;
    switch (EncodeTarHeader(status, strName, eFormat, header)) {
    case TARENC_OK:
        break;
    case TARENC_NAME_TOO_LONG:
        ReportMessage(eFormat == FMT_USTAR ? "ustar: filename too long to split." : "tar: filename > 100 characters.");
        return false;
    case TARENC_EMPTY_NAME:
        ReportMessage("tar: empty filename.");
        return false;
    case TARENC_TOO_LARGE:
        ReportMessage(strName + ": too large for a tar archive - archive abandoned");
        return false;
    }
    strBytes.assign(reinterpret_cast<const char*>(&header), TAR_BLOCK_SIZE);
    // Decoding the finished header gives the listing what a later read will show: a directory's
    // trailing '/', owner and group 0, the reduced mode.
    DecodeTarHeader(header, listed);
    return true;
}

int WriteTarHeader(std::FILE* pArchive, const CMemberStatus& status, const std::string& strName,
                   ArchiveFormat eFormat)
{
    std::string strBytes;
    CArchiveMember listed;
    // A refused member leaves the archive untouched, because nothing is written until the header
    // is complete.
    if (!PrepareTarMember(status, strName, eFormat, strBytes, listed))
        return 0;
    if (std::fwrite(strBytes.data(), 1, TAR_BLOCK_SIZE, pArchive) != TAR_BLOCK_SIZE) {
        ReportMessage("Error writing tar header - archive abandoned");
        return 0;
    }
    return 1;
}

bool WriteTarEnd(std::FILE* pArchive)
{
    static const char ZEROS[2 * TAR_BLOCK_SIZE] = {};
    return std::fwrite(ZEROS, 1, sizeof ZEROS, pArchive) == sizeof ZEROS;
}

std::uint64_t TarDataBlocks(std::uint64_t nSize)
{
    // Dividing first avoids the overflow that adding 511 to a huge size could cause. 0 gives 0,
    // 512 gives 1 and 513 gives 2.
    return nSize / TAR_BLOCK_SIZE + (nSize % TAR_BLOCK_SIZE != 0 ? 1 : 0);
}

DataResult ExtractTarData(std::FILE* pArchive, std::FILE* pOutput, std::uint64_t nSize)
{
    // Passes both lengths, the member's own size and the padded one, such as 1000 and 1024, so the
    // padding can be told from the data.
    return CopyMemberData(pArchive, nSize, TarDataBlocks(nSize) * TAR_BLOCK_SIZE,
                          [pOutput](const char* pBytes, std::size_t nBytes) {
                              return std::fwrite(pBytes, 1, nBytes, pOutput) == nBytes;
                          });
}

DataResult WriteTarData(std::FILE* pInput, std::FILE* pArchive, std::uint64_t nSize)
{
    char aBlock[TAR_BLOCK_SIZE];
    while (nSize > 0) {
        // Cleared for each block so that the last one is padded with zeros and not with the block
        // before: 1000 bytes go out as 512, then 488 and 24 zeros.
        std::memset(aBlock, 0, sizeof aBlock);
        std::size_t nWanted = nSize < TAR_BLOCK_SIZE ? static_cast<std::size_t>(nSize) : TAR_BLOCK_SIZE;
        // The file became shorter than its header says. The partial block is not written, so the
        // archive ends inside this member and the caller has to act on the result. Bytes beyond
        // nSize in a file that has grown are not read.
        if (std::fread(aBlock, 1, nWanted, pInput) != nWanted)
            return DATA_INPUT_SHORT;
        if (std::fwrite(aBlock, 1, TAR_BLOCK_SIZE, pArchive) != TAR_BLOCK_SIZE)
            return DATA_WRITE_FAILED;
        nSize -= nWanted;
    }
    return DATA_OK;
}
