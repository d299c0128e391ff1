// The shared member helpers: format names, the status record from stat(), member names.
#include "ostrel/base/archive_member.h"

#include "ostrel/base/mapped_stream.h"
#include "platform/dos_files.h"

#include <climits>
#include <vector>
#include <sys/stat.h>

// Turns file status into member records, builds and cleans member names, and moves through or
// copies the data that follows a header. Copying and short forward steps share one buffer per
// thread, while mapped archives hand their bytes to the sink without it. Both copy paths follow
// the same rule when the archive ends early: only whole 512-byte pieces are handed on.
const char* ArchiveFormatName(int nFormat)
{
    static const char* const NAMES[] = {"cpio", "ustar", "tar"};
    if (nFormat < FMT_CPIO || nFormat > FMT_TAR)
        return nullptr;
    return NAMES[nFormat];
}

// On failure the record keeps its earlier contents.
bool ReadMemberStatus(const std::string& strPath, CMemberStatus& status)
{
    struct stat info {};
    if (stat(strPath.c_str(), &info) != 0)
        return false;
    MemberStatusFromStat(info, status);
    return true;
}

void MemberStatusFromStat(const struct stat& info, CMemberStatus& status)
{
    status.nDevice = static_cast<std::uint32_t>(info.st_dev);
    status.nInode = static_cast<std::uint32_t>(info.st_ino);
    status.nMode = static_cast<std::uint32_t>(info.st_mode);
    status.nLinks = static_cast<std::uint32_t>(info.st_nlink);
    status.nUid = static_cast<std::uint32_t>(info.st_uid);
    status.nGid = static_cast<std::uint32_t>(info.st_gid);
    status.nRdev = static_cast<std::uint32_t>(info.st_rdev);
    status.bDirectory = S_ISDIR(info.st_mode);
    // A directory has no data in an archive, so its size is recorded as 0 whatever stat reports.
    status.nSize = status.bDirectory ? 0 : static_cast<std::uint64_t>(info.st_size);
    status.tModified = static_cast<std::int64_t>(info.st_mtime);
}

// "Src" and "Main.C" give "src/main.c"; an empty prefix adds no leading '/'.
std::string MakeMemberName(const std::string& strPrefix, const std::string& strName)
{
    if (strPrefix.empty())
        return platform::AsciiLower(strName);
    return platform::AsciiLower(strPrefix + "/" + strName);
}

// "/a/../b//c/" becomes "a/b/c/": ".." is dropped, not resolved, so "a" stays. A name such as
// "../.." leaves an empty string, which callers must expect.
std::string MakeRelativeMemberPath(const std::string& strName)
{
    std::string strResult;
    std::size_t nStart = 0;
    // The last round may start right at the end of the name; its part is empty and is skipped.
    while (nStart <= strName.size()) {
        std::size_t nEnd = strName.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = strName.size();
        std::string strPart = strName.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strPart.empty() || strPart == "." || strPart == "..")
            continue;
        if (!strResult.empty())
            strResult += '/';
        strResult += strPart;
    }
    if (!strResult.empty() && !strName.empty() && strName.back() == '/')
        strResult += '/';
    return strResult;
}

namespace {

// A step this short most likely ends inside what the stream has buffered.
constexpr std::size_t READ_STEP_MAX = 4096;
// 256 pieces of 512 bytes, so each full read ends on a piece boundary and rounding down matters
// only for a short read.
constexpr std::size_t COPY_PIECE = 128 * 1024; // a whole number of 512-byte pieces
constexpr std::size_t PIECE_SIZE = 512;

// The contents last only until the next use on the same thread. A sink that calls SeekForward on
// an unmapped stream may overwrite the bytes it was given.
char* CopyBuffer()
{
    static thread_local std::vector<char> vecBuffer(COPY_PIECE);
    return vecBuffer.data();
}

} // namespace

bool SeekForward(std::FILE* pStream, std::uint64_t nBytes)
{
    if (nBytes > 0 && nBytes <= READ_STEP_MAX && !IsMappedStream(pStream)) {
        // At the end of the file a seek would succeed too; the next read finds the end.
        std::fread(CopyBuffer(), 1, static_cast<std::size_t>(nBytes), pStream);
        return true;
    }
    // fseek takes a long; larger steps go in pieces.
    while (nBytes > 0) {
        // Where long has 32 bits, 5368709120 bytes go as two steps of 2147483647 and one of
        // 1073741826.
        std::uint64_t nStep = nBytes > static_cast<std::uint64_t>(LONG_MAX) ? LONG_MAX : nBytes;
        if (std::fseek(pStream, static_cast<long>(nStep), SEEK_CUR) != 0)
            return false;
        nBytes -= nStep;
    }
    return true;
}

namespace {

// The data handed on straight from a mapped archive, in one piece when it is all there.
DataResult CopyMappedData(std::FILE* pArchive, const char* pBytes, std::size_t nAvailable, std::uint64_t nSize,
                          std::uint64_t nDataBytes, const DataSink& sink)
{
    std::size_t nRead = nDataBytes < nAvailable ? static_cast<std::size_t>(nDataBytes) : nAvailable;
    std::size_t nUsable = nRead == nDataBytes ? nRead : nRead / PIECE_SIZE * PIECE_SIZE;
    std::size_t nGive = nSize < nUsable ? static_cast<std::size_t>(nSize) : nUsable;
    if (nGive > 0 && !sink(pBytes, nGive))
        return DATA_WRITE_FAILED;
    SeekForward(pArchive, nRead);
    return nRead == nDataBytes ? DATA_OK : DATA_ARCHIVE_SHORT;
}

} // namespace

DataResult CopyMemberData(std::FILE* pArchive, std::uint64_t nSize, std::uint64_t nDataBytes, const DataSink& sink)
{
    std::size_t nAvailable = 0;
    // A mapped stream gives a pointer even when no bytes are left, so it does not fall through to
    // the reading loop.
    if (const char* pMapped = PeekMappedBytes(pArchive, nAvailable))
        return CopyMappedData(pArchive, pMapped, nAvailable, nSize, nDataBytes, sink);
    char* pBuffer = CopyBuffer();
    std::uint64_t nLeft = nDataBytes;
    std::uint64_t nToSink = nSize;
    while (nLeft > 0) {
        std::size_t nWanted = nLeft < COPY_PIECE ? static_cast<std::size_t>(nLeft) : COPY_PIECE;
        std::size_t nRead = std::fread(pBuffer, 1, nWanted, pArchive);
        // If 1024 bytes are wanted and 900 arrive, 512 are usable; the sink gets at most those
        // before DATA_ARCHIVE_SHORT is returned.
        std::size_t nUsable = nRead == nWanted ? nRead : nRead / PIECE_SIZE * PIECE_SIZE;
        // With nSize 700 and nDataBytes 1024, the sink gets 700 bytes and the 324 of padding are
        // read but dropped, which leaves the stream at the next header.
        std::size_t nGive = nToSink < nUsable ? static_cast<std::size_t>(nToSink) : nUsable;
        if (nGive > 0 && !sink(pBuffer, nGive))
            return DATA_WRITE_FAILED;
        if (nRead != nWanted)
            return DATA_ARCHIVE_SHORT;
        nToSink -= nGive;
        nLeft -= nRead;
    }
    return DATA_OK;
}
