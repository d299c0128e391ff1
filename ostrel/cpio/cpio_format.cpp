// The cpio (odc) member primitives: header coding, reading, skipping, writing and the trailer.
#include "ostrel/cpio/cpio_format.h"

#include "common/report.h"
#include "ostrel/base/octal_field.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A 6-digit field of the header: the value the writer stores there (the low 16 bits).
void Format16(char* pField, std::uint32_t nValue)
{
    // The mask limits the value to 0177777, which six digits hold, so the formatting cannot fail
    // and its result is dropped. Inode 0x12345 is stored as "021505", its low 16 bits.
    FormatOctalField(pField, 6, nValue & 0xffffu);
}

std::uint32_t Parse32(const char* pField, std::size_t nWidth)
{
    // Six digits fit easily, but the 11-digit mtime can carry 33 bits, and the cast drops the top
    // one: "40000000000" reads as 0.
    return static_cast<std::uint32_t>(ParseOctalField(pField, nWidth));
}

std::uint32_t ClampTime(std::int64_t tModified)
{
    // The mtime field could hold values up to 2^33 - 1, but DecodeCpioHeader keeps 32 bits.
    // Clamping here lets every stored time read back unchanged instead of wrapping.
    if (tModified < 0)
        return 0;
    if (tModified > 0xffffffffll)
        return 0xffffffffu;
    return static_cast<std::uint32_t>(tModified);
}

} // namespace

bool IsCpioMagic(const unsigned char* pBytes, std::size_t nSize)
{
    return nSize >= 6 && std::memcmp(pBytes, CPIO_MAGIC, 6) == 0;
}

void DecodeCpioHeader(const CCpioRawHeader& raw, CCpioHeader& header)
{
    header.nDev = Parse32(raw.dev, sizeof raw.dev);
    header.nIno = Parse32(raw.ino, sizeof raw.ino);
    header.nMode = Parse32(raw.mode, sizeof raw.mode);
    header.nUid = Parse32(raw.uid, sizeof raw.uid);
    header.nGid = Parse32(raw.gid, sizeof raw.gid);
    header.nNlink = Parse32(raw.nlink, sizeof raw.nlink);
    header.nRdev = Parse32(raw.rdev, sizeof raw.rdev);
    header.nMtime = Parse32(raw.mtime, sizeof raw.mtime);
    header.nNameSize = Parse32(raw.namesize, sizeof raw.namesize);
    // Kept at 64 bits, unlike the other fields: 11 octal digits reach 8 GiB - 1.
    header.nFileSize = ParseOctalField(raw.filesize, sizeof raw.filesize);
}

bool EncodeCpioHeader(const CMemberStatus& status, std::size_t nNameSize, CCpioRawHeader& raw)
{
    // The type bits are ours: permission bits of the status plus directory or file.
    std::uint32_t nMode = (status.nMode & 07777u) | (status.bDirectory ? CPIO_MODE_DIRECTORY : CPIO_MODE_FILE);
    std::memcpy(raw.magic, CPIO_MAGIC, 6);
    Format16(raw.dev, status.nDevice);
    Format16(raw.ino, status.nInode);
    Format16(raw.mode, nMode);
    Format16(raw.uid, status.nUid);
    Format16(raw.gid, status.nGid);
    Format16(raw.nlink, status.nLinks);
    Format16(raw.rdev, status.nRdev);
    FormatOctalField(raw.mtime, sizeof raw.mtime, ClampTime(status.tModified));
    bool bFits = FormatOctalField(raw.namesize, sizeof raw.namesize, nNameSize);
    // The size is formatted before bFits is tested, so raw is completely filled even when the name
    // length did not fit. The name length can be at most 0777777, or 262143 with its NUL.
    return FormatOctalField(raw.filesize, sizeof raw.filesize, status.nSize) && bFits;
}

MemberKind CpioMemberKind(std::uint32_t nMode)
{
    if (nMode & CPIO_MODE_DIRECTORY)
        return MEMBER_DIRECTORY;
    if (nMode & CPIO_MODE_FILE)
        return MEMBER_FILE;
    // A mode with neither bit ends here, such as the all-zero mode of the trailer.
    return MEMBER_OTHER;
}

static void FillStatus(const CCpioHeader& header, CMemberStatus& status)
{
    // Cleared first, so that nothing from an earlier member survives in a status the caller
    // reuses.
    status = CMemberStatus{};
    status.nDevice = header.nDev;
    status.nInode = header.nIno;
    status.nMode = header.nMode;
    status.nUid = header.nUid;
    status.nGid = header.nGid;
    status.nLinks = header.nNlink;
    status.nRdev = header.nRdev;
    status.nSize = header.nFileSize;
    status.tModified = header.nMtime;
    status.bDirectory = (header.nMode & CPIO_MODE_DIRECTORY) != 0;
}

ReadResult ReadCpioMember(std::FILE* pArchive, CArchiveMember& member)
{
    CCpioRawHeader raw;
    // The member is still untouched here. The extraction walk relies on that: it tells this end
    // from the trailer by the name alone, and reports an error when the name is not the trailer's.
    if (std::fread(&raw, 1, CPIO_HEADER_SIZE, pArchive) != CPIO_HEADER_SIZE)
        return READ_END;
    CCpioHeader header;
    DecodeCpioHeader(raw, header);
    // namesize has six octal digits, so the name buffer stays below 256 KiB whatever the input;
    // the usual short name needs no allocation of its own.
    char aShort[256];
    std::vector<char> vecLong;
    char* pName = aShort;
    if (header.nNameSize > sizeof aShort) {
        vecLong.resize(header.nNameSize);
        pName = vecLong.data();
    }
    if (std::fread(pName, 1, header.nNameSize, pArchive) != header.nNameSize)
        return READ_CORRUPT;
    // The name ends at its first NUL, or at namesize when there is none; a namesize of 0 gives an
    // empty name.
    member.strName.assign(pName, std::find(pName, pName + header.nNameSize, '\0'));
    FillStatus(header, member.status);
    member.eKind = CpioMemberKind(header.nMode);
    member.nDataBytes = header.nFileSize;
    // The header carries no checksum, so the extraction walk must not ask about one.
    member.bChecksumOk = true;
    member.cTypeFlag = '0';
    if (member.strName == CPIO_TRAILER_NAME)
        return READ_END;
    return READ_MEMBER;
}

int SkipCpio(std::FILE* pArchive, long long nSize)
{
    if (nSize >= 0)
        return SeekForward(pArchive, static_cast<std::uint64_t>(nSize)) ? 0 : -1;
    CCpioRawHeader raw;
    if (std::fread(&raw, 1, CPIO_HEADER_SIZE, pArchive) != CPIO_HEADER_SIZE) {
        ReportMessage("I/O error reading cpio header");
        return -1;
    }
    CCpioHeader header;
    DecodeCpioHeader(raw, header);
    // With no padding, name and data are passed in one seek: a 6-byte name and 100 data bytes move
    // 106 bytes past the header. The trailer is not recognised here and passes like any other
    // member.
    return SeekForward(pArchive, header.nNameSize + header.nFileSize) ? 0 : -1;
}

bool PrepareCpioMember(const CMemberStatus& status, const std::string& strName, std::string& strBytes,
                       CArchiveMember& listed)
{
    CCpioRawHeader raw;
    if (!EncodeCpioHeader(status, strName.size() + 1, raw)) {
        ReportMessage(strName + ": too large for a cpio archive - archive abandoned");
        return false;
    }
    strBytes.assign(reinterpret_cast<const char*>(&raw), CPIO_HEADER_SIZE);
    // The extra byte is the string's own terminator, which namesize counts.
    strBytes.append(strName.c_str(), strName.size() + 1);
    CCpioHeader header;
    // Decoding the bytes just encoded gives the listing the stored values, not the original ones:
    // uid 70000 is listed as 4464.
    DecodeCpioHeader(raw, header);
    listed.strName.assign(strName.c_str()); // a reader takes the name up to its first NUL
    FillStatus(header, listed.status);
    listed.eKind = CpioMemberKind(header.nMode);
    listed.nDataBytes = header.nFileSize;
    listed.bChecksumOk = true;
    listed.cTypeFlag = '0';
    return true;
}

int WriteCpioHeader(std::FILE* pArchive, const CMemberStatus& status, const std::string& strName)
{
    std::string strBytes;
    CArchiveMember listed;
    if (!PrepareCpioMember(status, strName, strBytes, listed))
        return 0;
    // True only says that stdio took the bytes; buffered data can still fail at a later flush or
    // close.
    if (std::fwrite(strBytes.data(), 1, strBytes.size(), pArchive) != strBytes.size()) {
        ReportMessage("Error writing cpio header - archive abandoned");
        return 0;
    }
    return 1;
}

std::string CpioTrailerBytes()
{
    CMemberStatus empty;
    CCpioRawHeader raw;
    EncodeCpioHeader(empty, std::strlen(CPIO_TRAILER_NAME) + 1, raw);
    // The trailer's mode is all zeros, not a file's.
    std::memset(raw.mode, '0', sizeof raw.mode);
    // The explicit 11 takes the ten characters and the NUL, making 87 bytes with the header.
    return std::string(reinterpret_cast<const char*>(&raw), CPIO_HEADER_SIZE) + std::string(CPIO_TRAILER_NAME, 11);
}

bool WriteCpioTrailer(std::FILE* pArchive)
{
    std::string strBytes = CpioTrailerBytes();
    return std::fwrite(strBytes.data(), 1, strBytes.size(), pArchive) == strBytes.size();
}

DataResult ExtractCpioData(std::FILE* pArchive, std::FILE* pOutput, std::uint64_t nSize)
{
    // Both sizes are the same because cpio data has no padding after it.
    return CopyMemberData(pArchive, nSize, nSize, [pOutput](const char* pBytes, std::size_t nBytes) {
        return std::fwrite(pBytes, 1, nBytes, pOutput) == nBytes;
    });
}

DataResult WriteCpioData(std::FILE* pInput, std::FILE* pArchive, std::uint64_t nSize)
{
    char aPiece[CPIO_PIECE_SIZE];
    while (nSize > 0) {
        // A size of 1300 goes out as 512, 512 and 276 bytes; a size of 0 reads nothing and
        // succeeds.
        std::size_t nWanted = nSize < CPIO_PIECE_SIZE ? static_cast<std::size_t>(nSize) : CPIO_PIECE_SIZE;
        // The short piece is not written, but earlier pieces are already in the archive, which
        // then holds less data than nSize.
        if (std::fread(aPiece, 1, nWanted, pInput) != nWanted)
            return DATA_INPUT_SHORT;
        if (std::fwrite(aPiece, 1, nWanted, pArchive) != nWanted)
            return DATA_WRITE_FAILED;
        nSize -= nWanted;
    }
    return DATA_OK;
}
