// The listing walks and the line format.
#include "ostrel/listing/listing.h"

#include "common/report.h"
#include "ostrel/cpio/cpio_format.h"
#include "ostrel/format/archive_format.h"
#include "ostrel/tar/tar_format.h"

#include <cstdint>
#include <ctime>

namespace {

// A number as printf's %Nd, %0Nd, %No or %0No writes it, put at pOut; returns the end. The verbose
// line is made for every member, and printf spends most of that time reading its format. The base
// is fixed at compile time, so that no digit costs a division by a variable.
template <unsigned BASE>
char* PutNumber(char* pOut, std::uint64_t nMagnitude, bool bNegative, std::size_t nWidth, bool bZeros)
{
    char aDigits[24];
    std::size_t nDigits = 0;
    do {
        aDigits[nDigits++] = static_cast<char>('0' + nMagnitude % BASE);
        nMagnitude /= BASE;
    } while (nMagnitude != 0);
    std::size_t nLength = nDigits + (bNegative ? 1 : 0);
    std::size_t nPad = nWidth > nLength ? nWidth - nLength : 0;
    for (; !bZeros && nPad > 0; nPad--)
        *pOut++ = ' ';
    if (bNegative)
        *pOut++ = '-';
    for (; nPad > 0; nPad--)
        *pOut++ = '0';
    while (nDigits > 0)
        *pOut++ = aDigits[--nDigits];
    return pOut;
}

char* PutInt(char* pOut, int nValue, std::size_t nWidth, bool bZeros = false)
{
    std::int64_t nWide = nValue;
    return PutNumber<10>(pOut, static_cast<std::uint64_t>(nWide < 0 ? -nWide : nWide), nWide < 0, nWidth, bZeros);
}

// gmtime_r's date for tWhen. The members of an archive mostly share a few days, so the date of
// the last day asked for is kept: every second of one day has the same date, also where
// gmtime_r gives none (the years it cannot hold start and end at midnight).
const std::tm& DateOf(std::int64_t tWhen)
{
    constexpr std::int64_t DAY = 86400;
    static thread_local std::int64_t nKeptDay = 0;
    static thread_local bool bKept = false;
    static thread_local std::tm kept {};
    std::int64_t nDay = tWhen / DAY - (tWhen % DAY < 0 ? 1 : 0);
    if (!bKept || nDay != nKeptDay) {
        std::time_t tAt = static_cast<std::time_t>(tWhen);
        kept = std::tm {};
        gmtime_r(&tAt, &kept);
        nKeptDay = nDay;
        bKept = true;
    }
    return kept;
}

} // namespace

std::string FormatListLine(std::string& strName, const CMemberStatus& status, bool bVerbose)
{
    for (char& c : strName)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (!bVerbose)
        return strName.size() > LIST_LINE_MAX ? strName.substr(0, LIST_LINE_MAX) : strName;
    const std::tm& when = DateOf(status.tModified);
    // "%06o %d %5d %5d %9llu  %02d/%02d/%04d  " and the name
    char aFields[128];
    char* p = PutNumber<8>(aFields, status.nMode, false, 6, true);
    *p++ = ' ';
    p = PutInt(p, static_cast<int>(status.nLinks), 0);
    *p++ = ' ';
    p = PutInt(p, static_cast<int>(status.nUid), 5);
    *p++ = ' ';
    p = PutInt(p, static_cast<int>(status.nGid), 5);
    *p++ = ' ';
    p = PutNumber<10>(p, status.nSize, false, 9, false);
    *p++ = ' ';
    *p++ = ' ';
    p = PutInt(p, when.tm_mday, 2, true);
    *p++ = '/';
    p = PutInt(p, when.tm_mon + 1, 2, true);
    *p++ = '/';
    p = PutInt(p, when.tm_year + 1900, 4, true);
    *p++ = ' ';
    *p++ = ' ';
    std::string strLine;
    strLine.reserve(static_cast<std::size_t>(p - aFields) + strName.size());
    strLine.assign(aFields, p);
    strLine += strName;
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
    for (const CArchiveMember& member : vecMembers) {
        std::string strName = member.strName;
        if (!AddLine(strName, member.status, nFormat, addEntry))
            return 0;
    }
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
