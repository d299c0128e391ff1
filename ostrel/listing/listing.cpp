// The listing walks and the line format.
#include "ostrel/listing/listing.h"

#include "common/report.h"
#include "ostrel/cpio/cpio_format.h"
#include "ostrel/format/archive_format.h"
#include "ostrel/tar/tar_format.h"
#include "platform/dos_files.h"

#include <ctime>

std::string FormatListLine(std::string& strName, const CMemberStatus& status, bool bVerbose)
{
    strName = platform::AsciiLower(strName);
    std::string strLine = strName;
    if (bVerbose) {
        std::time_t tWhen = static_cast<std::time_t>(status.tModified);
        std::tm when {};
        gmtime_r(&tWhen, &when);
        char szFields[128];
        std::snprintf(szFields, sizeof szFields, "%06o %d %5d %5d %9llu  %02d/%02d/%04d  ", status.nMode,
                      static_cast<int>(status.nLinks), static_cast<int>(status.nUid), static_cast<int>(status.nGid),
                      static_cast<unsigned long long>(status.nSize), when.tm_mday, when.tm_mon + 1,
                      when.tm_year + 1900);
        strLine = szFields + strName;
    }
    if (strLine.size() > LIST_LINE_MAX)
        strLine.resize(LIST_LINE_MAX);
    return strLine;
}

namespace {

// The list's out-of-room message: the two formats' walks spell it differently.
const char* ListFullMessage(int nFormat)
{
    return nFormat == FMT_CPIO ? "Listbox full - try unchecking Verbose" : "Listbox full - try unchecking verbose";
}

bool AddLine(std::string& strName, const CMemberStatus& status, int nFormat, const AddEntryFn& addEntry)
{
    if (addEntry(strName, status) != LIST_FULL)
        return true;
    ReportMessage(ListFullMessage(nFormat));
    return false;
}

} // namespace

int ListCpio(std::FILE* pArchive, const AddEntryFn& addEntry)
{
    for (;;) {
        CArchiveMember member;
        ReadResult eResult = ReadCpioMember(pArchive, member);
        if (eResult == READ_CORRUPT) {
            ReportMessage("Corrupt archive - sorry");
            return 0;
        }
        if (eResult != READ_MEMBER)
            return 1;
        SeekForward(pArchive, member.nDataBytes);
        if (!AddLine(member.strName, member.status, FMT_CPIO, addEntry))
            return 0;
    }
}

int ListTar(std::FILE* pArchive, const AddEntryFn& addEntry)
{
    for (;;) {
        CArchiveMember member;
        CTarHeader header;
        if (ReadTarMember(pArchive, member, header) != READ_MEMBER)
            return 1;
        SeekForward(pArchive, member.nDataBytes);
        if (!AddLine(member.strName, member.status, FMT_TAR, addEntry))
            return 0;
    }
}

int ListMembers(const std::vector<CArchiveMember>& vecMembers, int nFormat, const AddEntryFn& addEntry)
{
    for (CArchiveMember member : vecMembers)
        if (!AddLine(member.strName, member.status, nFormat, addEntry))
            return 0;
    return 1;
}

int ListArchiveFile(const std::string& strPath, int nFormat, const AddEntryFn& addEntry)
{
    const CFormatOps* pOps = FindFormatOps(nFormat);
    CArchiveInput stream(strPath, pOps != nullptr ? HEADER_WALK_BUFFER : 0);
    if (!stream.IsOpen()) {
        ReportMessage("cant open " + strPath);
        return 0;
    }
    if (pOps == nullptr) {
        ReportMessage("Unknown archive type");
        return 0;
    }
    return nFormat == FMT_CPIO ? ListCpio(stream.Get(), addEntry) : ListTar(stream.Get(), addEntry);
}
