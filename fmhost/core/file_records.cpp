// Record filling for FM_GETFILESEL and FM_GETDRIVEINFO.
#include "fmhost/core/file_records.h"

#include <cstring>
#include <sys/statvfs.h>

#include "platform/dos_files.h"

namespace {

// Records are zeroed first and then filled with a path and with file or file-system figures. A
// text that does not fit along with its terminating zero, or that holds a zero byte, is left out
// whole instead of being cut, so an extension does not receive a shortened path.
template <std::size_t N>
bool CopyWhole(const std::string& text, char (&target)[N])
{
    std::memset(target, 0, N);
    if (text.size() >= N || text.find('\0') != std::string::npos)
        return false;
    std::memcpy(target, text.data(), text.size());
    return true;
}

} // namespace

void PackDosDateTime(std::time_t tWhen, std::uint16_t& wDate, std::uint16_t& wTime)
{
    std::tm local{};
    if (localtime_r(&tWhen, &local) == nullptr || local.tm_year < 80) {
        wDate = (1 << 5) | 1;
        wTime = 0;
        return;
    }
    // 2024-03-15 14:30:20 packs 44, 3 and 15 into 0x586F, and 14, 30 and 10 into 0x73CA. Seconds
    // are halved to fit five bits, and years past 2107 stay at 127.
    int nYear = local.tm_year - 80 > 127 ? 127 : local.tm_year - 80;
    wDate = static_cast<std::uint16_t>(nYear << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    wTime = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

bool FillFileSelection(const std::string& path, FMS_GETFILESEL& record)
{
    record = FMS_GETFILESEL{};
    platform::CFileStatus status;
    if (!platform::GetFileStatus(path, status) || !CopyWhole(path, record.szName))
        return false;
    PackDosDateTime(status.tModified, record.wDate, record.wTime);
    record.dwSize = status.nSize;
    record.bAttr = static_cast<std::uint8_t>(status.nAttributes);
    return true;
}

void FillDriveInfo(const std::string& dir, FMS_GETDRIVEINFO& record)
{
    record = FMS_GETDRIVEINFO{};
    CopyWhole(dir, record.szPath);
    struct statvfs fs {};
    // The path stays in the record, with both sizes zero.
    if (statvfs(dir.c_str(), &fs) != 0)
        return;
    // f_blocks counts units of f_frsize; the cast comes first so that the product is 64 bits wide.
    record.dwTotalSpace = static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize;
    record.dwFreeSpace = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}
