// POSIX ustar and old tar: 512-byte header blocks of octal fields, data padded to whole blocks,
// two zero blocks at the end. One set of routines serves both; the format argument tells them
// apart where they differ (magic, typeflag '5', the prefix on writing). This module detects,
// reads, skips and writes members; it does not walk directories.
#pragma once

#include "ostrel/base/archive_member.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The header block as it lies in the archive.
struct CTarHeader {
    char name[100];    // member name, or its last part when prefix is used; NUL unless full
    char mode[8];      // permission bits, octal
    char uid[8];       // user id, octal
    char gid[8];       // group id, octal
    char size[12];     // data bytes, octal
    char mtime[12];    // modification time, seconds since 1970 UTC, octal
    char chksum[8];    // header checksum, octal
    char typeflag;     // '0' or NUL file, '5' directory (ustar), others not extracted
    char linkname[100];// target of a link; not used
    char magic[6];     // "ustar" and NUL in ustar; zero in old tar
    char version[2];   // "00" in ustar
    char uname[32];    // owner name; not used
    char gname[32];    // group name; not used
    char devmajor[8];  // device major number
    char devminor[8];  // device minor number
    char prefix[155];  // leading part of a long name; NUL unless full
    char unused[12];   // zero
};
static_assert(sizeof(CTarHeader) == 512);

constexpr std::size_t TAR_BLOCK_SIZE = 512;
constexpr std::size_t TAR_CHECKSUM_BYTES = 500;
constexpr std::size_t TAR_NAME_MAX = sizeof(CTarHeader::name);
constexpr std::size_t TAR_PREFIX_MAX = sizeof(CTarHeader::prefix);
constexpr std::size_t TAR_MAGIC_OFFSET = 257;

enum ChecksumKind {
    CHECKSUM_UNSIGNED_500, // what this writer stores: unsigned bytes 0 to 499
    CHECKSUM_UNSIGNED_512, // the whole block, unsigned (POSIX)
    CHECKSUM_SIGNED_512,   // the whole block with bytes taken as signed (some old programs)
};

// The header sum with the eight chksum bytes counted as blanks.
std::int64_t ComputeTarChecksum(const CTarHeader& header, ChecksumKind eKind);
// True when the stored checksum matches the sum of any kind above.
bool TestTarChecksum(const CTarHeader& header);

// True when bytes 257 to 261 hold "ustar" / are all zero (old tar has no magic).
bool IsUstarMagic(const unsigned char* pBlock, std::size_t nSize);
bool IsOldTarMagic(const unsigned char* pBlock, std::size_t nSize);

// The member name: prefix (if its first byte is not NUL), '/', name; each up to its first NUL.
std::string TarMemberName(const CTarHeader& header);
// Fills the member from the block. Directories: typeflag '5' or a name ending in '/'.
void DecodeTarHeader(const CTarHeader& header, CArchiveMember& member);

enum TarEncodeResult {
    TARENC_OK,
    TARENC_NAME_TOO_LONG, // old tar over 100 characters, or a ustar name that cannot be split
    TARENC_EMPTY_NAME,
    TARENC_TOO_LARGE,     // size does not fit the 11 digits of its field
};
// The header of a member; the name gets a '/' when the status marks a directory.
TarEncodeResult EncodeTarHeader(const CMemberStatus& status, const std::string& strName,
                                ArchiveFormat eFormat, CTarHeader& header);

// Reads one header block. READ_END at end of file or at a block whose first byte is NUL,
// READ_SHORT when the file ends inside the block.
ReadResult ReadTarMember(std::FILE* pArchive, CArchiveMember& member, CTarHeader& header);

// nBlocks >= 0: passes that many data blocks. nBlocks < 0: reads a header and passes its data
// blocks when its typeflag is '0' or NUL; shows "I/O error reading tar header" when no whole block
// is left. 0 on success, -1 not.
int SkipTar(std::FILE* pArchive, long long nBlocks);

// The header block the writer stores for a member, and the member as a reader will decode it
// again; false (message shown) when the header is refused.
bool PrepareTarMember(const CMemberStatus& status, const std::string& strName, ArchiveFormat eFormat,
                      std::string& strBytes, CArchiveMember& listed);
// Writes one header block. 1 written, 0 refused or failed (message shown).
int WriteTarHeader(std::FILE* pArchive, const CMemberStatus& status, const std::string& strName,
                   ArchiveFormat eFormat);
// The two zero blocks that end an archive; false when the write fails.
bool WriteTarEnd(std::FILE* pArchive);

// Data blocks of a member of nSize bytes.
std::uint64_t TarDataBlocks(std::uint64_t nSize);

// Copies nSize bytes of data blocks into pOutput (the last block's padding dropped).
DataResult ExtractTarData(std::FILE* pArchive, std::FILE* pOutput, std::uint64_t nSize);
// Copies nSize bytes of pInput into the archive as whole blocks padded with zeros.
DataResult WriteTarData(std::FILE* pInput, std::FILE* pArchive, std::uint64_t nSize);
