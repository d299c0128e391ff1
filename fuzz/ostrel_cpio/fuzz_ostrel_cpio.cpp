// Fuzzes the cpio (odc) reader on arbitrary bytes: detection, every header and name of the walk,
// its data extracted or passed, SkipCpio and the listing over the same bytes; no crash, no
// overrun, bounded name buffers, and every step moves forward. A decoded header encodes again to
// the same values.
#include "ostrel/cpio/cpio_format.h"
#include "ostrel/format/archive_format.h"
#include "ostrel/listing/listing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::FILE* NullSink()
{
    static std::FILE* pSink = std::fopen("/dev/null", "wb");
    return pSink;
}

void CheckReencode(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < CPIO_HEADER_SIZE)
        return;
    CCpioRawHeader raw;
    std::memcpy(&raw, pData, sizeof raw);
    CCpioHeader header;
    DecodeCpioHeader(raw, header);
    CMemberStatus status;
    status.nDevice = header.nDev & 0xffff;
    status.nInode = header.nIno & 0xffff;
    status.nMode = header.nMode & 07777;
    status.bDirectory = (header.nMode & CPIO_MODE_DIRECTORY) != 0;
    status.nUid = header.nUid & 0xffff;
    status.nSize = header.nFileSize;
    status.tModified = header.nMtime;
    CCpioRawHeader again;
    if (!EncodeCpioHeader(status, header.nNameSize, again))
        std::abort(); // every decoded value fits its field again
    CCpioHeader back;
    DecodeCpioHeader(again, back);
    if (back.nFileSize != header.nFileSize || back.nMtime != header.nMtime ||
        back.nNameSize != header.nNameSize || back.nUid != status.nUid || back.nIno != status.nInode)
        std::abort();
}

void WalkArchive(std::FILE* pArchive)
{
    const CFormatOps* pOps = FindFormatOps(FMT_CPIO);
    CArchiveMember member;
    long nLast = -1;
    while (pOps->ReadMember(pArchive, member) == READ_MEMBER) {
        long nNow = std::ftell(pArchive);
        if (nNow <= nLast || member.strName.size() > 0777777)
            std::abort();
        nLast = nNow;
        if (member.eKind == MEMBER_FILE) {
            if (pOps->ExtractData(pArchive, NullSink(), member) != DATA_OK)
                return;
        } else if (!pOps->SkipData(pArchive, member)) {
            return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize == 0 || NullSink() == nullptr)
        return 0;
    ArchiveFormat eFormat = FMT_CPIO;
    DetectArchiveFormat(pData, nSize, eFormat);
    CheckReencode(pData, nSize);
    std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    if (std::FILE* pArchive = fmemopen(strBytes.data(), strBytes.size(), "rb")) {
        WalkArchive(pArchive);
        std::fclose(pArchive);
    }
    if (std::FILE* pArchive = fmemopen(strBytes.data(), strBytes.size(), "rb")) {
        // A header is 76 bytes, so at most nSize / 76 members are passed before the reads fail.
        while (SkipCpio(pArchive, -1) == 0 && std::ftell(pArchive) < static_cast<long>(nSize)) {
        }
        std::fclose(pArchive);
    }
    if (std::FILE* pArchive = fmemopen(strBytes.data(), strBytes.size(), "rb")) {
        // The listing adds at most one line per header, and a header is never empty.
        std::size_t nLines = 0;
        ListCpio(pArchive, [&](std::string& strName, const CMemberStatus& status) {
            if (FormatListLine(strName, status, true).size() > LIST_LINE_MAX || ++nLines > nSize)
                std::abort();
            return static_cast<int>(nLines);
        });
        std::fclose(pArchive);
    }
    return 0;
}
