// Fuzzes the tar and ustar reader on arbitrary bytes: detection, every header of the walk decoded,
// checksummed, its data extracted or passed, SkipTar and the listing over the same bytes; no
// crash, no overrun, and every step moves forward. A decoded header that encodes again must read
// back as the same name and numbers.
#include "ostrel/format/archive_format.h"
#include "ostrel/listing/listing.h"
#include "ostrel/tar/tar_format.h"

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

void CheckReencode(const CTarHeader& header)
{
    CArchiveMember member;
    DecodeTarHeader(header, member);
    CTarHeader again;
    CMemberStatus status = member.status;
    status.nMode &= 0777;
    std::string strName = member.strName;
    if (status.bDirectory && !strName.empty() && strName.back() == '/')
        strName.pop_back();
    if (status.tModified > 077777777777ll)
        return; // the writer clamps such times; the round trip holds below them
    if (EncodeTarHeader(status, strName, FMT_USTAR, again) != TARENC_OK)
        return;
    CArchiveMember back;
    DecodeTarHeader(again, back);
    if (!TestTarChecksum(again) || back.status.nSize != (status.bDirectory ? 0 : status.nSize) ||
        back.status.nMode != status.nMode || back.status.tModified != status.tModified)
        std::abort();
    if (back.strName != (status.bDirectory ? strName + "/" : strName))
        std::abort();
}

void WalkArchive(std::FILE* pArchive)
{
    const CFormatOps* pOps = FindFormatOps(FMT_USTAR);
    CArchiveMember member;
    CTarHeader header;
    long nLast = -1;
    while (ReadTarMember(pArchive, member, header) == READ_MEMBER) {
        CheckReencode(header);
        long nNow = std::ftell(pArchive);
        if (nNow <= nLast)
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
    ArchiveFormat eFormat = FMT_USTAR;
    DetectArchiveFormat(pData, nSize, eFormat);
    std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    if (std::FILE* pArchive = fmemopen(strBytes.data(), strBytes.size(), "rb")) {
        WalkArchive(pArchive);
        std::fclose(pArchive);
    }
    if (std::FILE* pArchive = fmemopen(strBytes.data(), strBytes.size(), "rb")) {
        // Every call consumes a whole block or fails, so this ends.
        while (SkipTar(pArchive, -1) == 0 && std::ftell(pArchive) < static_cast<long>(nSize)) {
        }
        std::fclose(pArchive);
    }
    if (std::FILE* pArchive = fmemopen(strBytes.data(), strBytes.size(), "rb")) {
        // The listing adds at most one line per header, and a header is never empty.
        std::size_t nLines = 0;
        ListTar(pArchive, [&](std::string& strName, const CMemberStatus& status) {
            if (FormatListLine(strName, status, true).size() > LIST_LINE_MAX || ++nLines > nSize)
                std::abort();
            return static_cast<int>(nLines);
        });
        std::fclose(pArchive);
    }
    return 0;
}
