// cpio with ASCII headers (odc): a 76-byte header of octal fields, the name with its NUL, then the
// data, with no alignment or padding anywhere; the archive ends with the member "TRAILER!!!".
// This module detects, reads, skips and writes members; it does not walk directories.
#pragma once

#include "ostrel/base/archive_member.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The header as it lies in the archive: fixed-width octal digits, no terminators.
struct CCpioRawHeader {
    char magic[6];    // "070707"
    char dev[6];      // device number
    char ino[6];      // inode number
    char mode[6];     // type and permission bits
    char uid[6];      // user id
    char gid[6];      // group id
    char nlink[6];    // link count
    char rdev[6];     // device of a device file
    char mtime[11];   // modification time, seconds since 1970 UTC
    char namesize[6]; // name length including its NUL
    char filesize[11];// data bytes that follow the name
};
static_assert(sizeof(CCpioRawHeader) == 76);

// The header's values.
struct CCpioHeader {
    std::uint32_t nDev = 0;
    std::uint32_t nIno = 0;
    std::uint32_t nMode = 0;
    std::uint32_t nUid = 0;
    std::uint32_t nGid = 0;
    std::uint32_t nNlink = 0;
    std::uint32_t nRdev = 0;
    std::uint32_t nMtime = 0;
    std::uint32_t nNameSize = 0;
    std::uint64_t nFileSize = 0;
};

constexpr std::size_t CPIO_HEADER_SIZE = sizeof(CCpioRawHeader);
constexpr std::size_t CPIO_PIECE_SIZE = 512;
constexpr std::uint32_t CPIO_MODE_DIRECTORY = 040000;
constexpr std::uint32_t CPIO_MODE_FILE = 0100000;
constexpr const char* CPIO_MAGIC = "070707";
constexpr const char* CPIO_TRAILER_NAME = "TRAILER!!!";

// True when the bytes start with the cpio magic.
bool IsCpioMagic(const unsigned char* pBytes, std::size_t nSize);

// Field by field; the magic is not checked and any bytes decode to some values.
void DecodeCpioHeader(const CCpioRawHeader& raw, CCpioHeader& header);
// The header of a member; false when the size or the name length does not fit its field.
bool EncodeCpioHeader(const CMemberStatus& status, std::size_t nNameSize, CCpioRawHeader& raw);
// Directory, file or other, from the mode's type bits.
MemberKind CpioMemberKind(std::uint32_t nMode);

// Reads a header and its name at the stream's position and leaves the stream at the data.
// READ_END at the trailer or when no whole header is left, READ_CORRUPT when the name is short.
ReadResult ReadCpioMember(std::FILE* pArchive, CArchiveMember& member);

// nSize >= 0: passes nSize data bytes. nSize < 0: reads a header and passes the whole member,
// or shows "I/O error reading cpio header" when no whole header is left. 0 on success, -1 not.
int SkipCpio(std::FILE* pArchive, long long nSize);

// The header and name the writer stores for a member, and the member as a reader will decode it
// again; false (message shown) when a value does not fit.
bool PrepareCpioMember(const CMemberStatus& status, const std::string& strName, std::string& strBytes,
                       CArchiveMember& listed);
// The end-of-archive member's bytes.
std::string CpioTrailerBytes();
// Writes the header and the name with its NUL. 1 written, 0 failed (message shown).
int WriteCpioHeader(std::FILE* pArchive, const CMemberStatus& status, const std::string& strName);
// The end-of-archive member; false when the write fails.
bool WriteCpioTrailer(std::FILE* pArchive);

// Copies nSize data bytes from the archive into pOutput.
DataResult ExtractCpioData(std::FILE* pArchive, std::FILE* pOutput, std::uint64_t nSize);
// Copies nSize bytes of pInput into the archive, unpadded.
DataResult WriteCpioData(std::FILE* pInput, std::FILE* pArchive, std::uint64_t nSize);
