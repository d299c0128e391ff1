// Which format an archive is, from its first 512 bytes, and the table that takes a format to its
// member operations, so that listing, extraction and writing are written once for all three.
#pragma once

#include "ostrel/base/archive_member.h"
#include "ostrel/base/mapped_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

constexpr std::size_t DETECT_BLOCK_SIZE = 512;

enum DetectResult {
    DETECT_OK,
    DETECT_CANT_OPEN,
    DETECT_SHORT,   // fewer than 512 bytes
    DETECT_UNKNOWN, // no format matches the first block
};

// First match wins: "070707" at 0 is cpio, "ustar" at 257 is ustar, five zeros at 257 old tar.
DetectResult DetectArchiveFormat(const unsigned char* pBlock, std::size_t nSize, ArchiveFormat& eFormat);
// Reads the first block of the file and classifies it.
DetectResult DetectArchiveFile(const std::string& strPath, ArchiveFormat& eFormat);
// The message the program shows for a failed detection; empty for DETECT_OK.
std::string DetectMessage(DetectResult eResult, const std::string& strPath);

// A format's member operations. Every one works at the stream's current position.
struct CFormatOps {
    ArchiveFormat eFormat;
    std::size_t nStreamBuffer; // the archive stream's buffer
    // Reads the next header (and a cpio name); the stream is left at the member's data.
    ReadResult (*ReadMember)(std::FILE* pArchive, CArchiveMember& member);
    // Passes the data of a member whose header was read.
    bool (*SkipData)(std::FILE* pArchive, const CArchiveMember& member);
    // Passes one whole member from its header; false (message shown) when none is left.
    bool (*SkipMember)(std::FILE* pArchive);
    DataResult (*ExtractData)(std::FILE* pArchive, std::FILE* pOutput, const CArchiveMember& member);
    // Writes a header; false when refused or failed (message shown).
    bool (*WriteHeader)(std::FILE* pArchive, const CMemberStatus& status, const std::string& strName);
    DataResult (*WriteData)(std::FILE* pInput, std::FILE* pArchive, std::uint64_t nSize);
    // The end-of-archive marker.
    bool (*WriteEnd)(std::FILE* pArchive);
    // For a walk that fills its own buffer: a member's header bytes and the member as the listing
    // reads it back (false when refused, message shown), the block the data is padded to, and
    // the end marker's bytes.
    bool (*PrepareMember)(const CMemberStatus& status, const std::string& strName, std::string& strBytes,
                          CArchiveMember& listed);
    std::size_t nDataBlock;
    std::string (*EndBytes)();
};

// The buffer of a walk that reads headers only and seeks past the data (listing, the end of an
// archive for Append): a larger one would only read data that is never looked at.
constexpr std::size_t HEADER_WALK_BUFFER = 512;

// The buffer for reading every member of an archive (extraction of all members): a whole number of the format's
// records, large enough that reads are few.
std::size_t ReadBufferSize(const CFormatOps& ops);

// nullptr for a value outside ArchiveFormat; callers then show "Unknown archive type".
const CFormatOps* FindFormatOps(int nFormat);

// A binary archive stream with its format's full buffer, closed when it goes.
class CArchiveStream {
public:
    CArchiveStream(const std::string& strPath, const char* pszMode, std::size_t nBuffer);
    ~CArchiveStream();
    CArchiveStream(const CArchiveStream&) = delete;
    CArchiveStream& operator=(const CArchiveStream&) = delete;

    std::FILE* Get() const { return m_pFile; }
    bool IsOpen() const { return m_pFile != nullptr; }
    // Flushes and closes; false when anything buffered could not be written.
    bool Close();

private:
    std::unique_ptr<char[]> m_pBuffer; // outlives the stream that uses it
    std::FILE* m_pFile = nullptr;
};

// An archive opened for reading: mapped where that works, else a stream with nBuffer bytes of
// buffer (pipes, devices, empty files).
class CArchiveInput {
public:
    CArchiveInput(const std::string& strPath, std::size_t nBuffer);

    std::FILE* Get() const { return m_mapped.IsOpen() ? m_mapped.Get() : m_pStream->Get(); }
    bool IsOpen() const { return m_mapped.IsOpen() || m_pStream->IsOpen(); }

private:
    CMappedStream m_mapped;
    std::unique_ptr<CArchiveStream> m_pStream;
};
