// What the cpio and tar modules share: the archive formats, the status record a member is written
// from and listed with, the decoded member, and the outcomes of reading and copying. No format
// knowledge lives here beyond the member kinds the walks act on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

enum ArchiveFormat : std::int16_t { FMT_CPIO = 0, FMT_USTAR = 1, FMT_TAR = 2 };

// The format's name as the Details dialog shows it; nullptr for a value outside the enumeration.
const char* ArchiveFormatName(int nFormat);

// The file-status record of a file to write, or of a member as the listing shows it.
struct CMemberStatus {
    std::uint32_t nDevice = 0;
    std::uint32_t nInode = 0;
    std::uint32_t nMode = 0;   // permission and file-type bits, POSIX octal form
    std::uint32_t nLinks = 0;
    std::uint32_t nUid = 0;
    std::uint32_t nGid = 0;
    std::uint32_t nRdev = 0;
    std::uint64_t nSize = 0;
    std::int64_t tModified = 0; // seconds since 1970 UTC
    bool bDirectory = false;
};

// stat() of a path (links followed) into the record; false when it cannot be read.
bool ReadMemberStatus(const std::string& strPath, CMemberStatus& status);
struct stat;
// The record of a status already read.
void MemberStatusFromStat(const struct stat& info, CMemberStatus& status);

enum MemberKind {
    MEMBER_FILE,      // data to extract
    MEMBER_DIRECTORY, // made, no data
    MEMBER_OTHER,     // links, devices and the like: never extracted
};

// One member header as read from an archive.
struct CArchiveMember {
    std::string strName;     // as stored: prefix joined, up to its first NUL
    CMemberStatus status;
    MemberKind eKind = MEMBER_OTHER;
    std::uint64_t nDataBytes = 0; // bytes that follow the header in the archive (tar: whole blocks)
    bool bChecksumOk = true;      // tar only; cpio has no checksum
    char cTypeFlag = '0';         // tar only
};

enum ReadResult {
    READ_MEMBER,  // a member header was read
    READ_END,     // end of the archive: end marker, trailer or end of file
    READ_SHORT,   // the file ended inside a header
    READ_CORRUPT, // cpio: the name is shorter than its namesize
};

enum DataResult {
    DATA_OK,
    DATA_ARCHIVE_SHORT, // the archive ended inside the member's data
    DATA_INPUT_SHORT,   // the file to archive yielded fewer bytes than its size
    DATA_WRITE_FAILED,
};

// Member names as the writer stores them: the walk's prefix and the file's name joined with '/',
// lower case (ASCII only).
std::string MakeMemberName(const std::string& strPrefix, const std::string& strName);

// A member name made safe to create below a target directory: leading '/' dropped, "." and ".."
// components dropped, no empty components; a trailing '/' kept when anything is left.
std::string MakeRelativeMemberPath(const std::string& strName);

// Moves the stream forward by nBytes from its current position; false when the seek fails. A
// short step is read through the stream's buffer rather than sought, which costs no system call.
bool SeekForward(std::FILE* pStream, std::uint64_t nBytes);

// The bytes of one member copied so far and its size, told now and then while a large one is
// copied (a progress window's hook).
using BytesFn = std::function<void(std::uint64_t nDone, std::uint64_t nSize)>;

// Takes a member's data; false when the bytes could not be written.
using DataSink = std::function<bool(const char* pBytes, std::size_t nBytes)>;
// Reads the nDataBytes that follow a member's header (its data and any padding) and hands the
// first nSize of them to the sink, in large pieces. When the archive ends first, the whole
// 512-byte pieces read before are still handed over and the result is DATA_ARCHIVE_SHORT.
DataResult CopyMemberData(std::FILE* pArchive, std::uint64_t nSize, std::uint64_t nDataBytes, const DataSink& sink);
