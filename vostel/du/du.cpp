// du: the recursive walk and its report lines.
#include "vostel/du/du.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/report.h"
#include "platform/dos_files.h"
#include "vostel/output/output.h"

namespace {

// Used when the file system does not tell its block size.
constexpr std::uint32_t FALLBACK_CLUSTER_SIZE = 512;

bool CanEnterDirectory(const std::string& path)
{
    DIR* pDir = opendir(path.c_str());
    if (pDir == nullptr)
        return false;
    closedir(pDir);
    return true;
}

std::uint32_t ClusterSizeFor(const std::string& path, const CDuOptions& options)
{
    if (options.nClusterSize != 0)
        return options.nClusterSize;
    std::uint32_t nSize = platform::GetClusterSize(path);
    return nSize != 0 ? nSize : FALLBACK_CLUSTER_SIZE;
}

// The entries the walk counts, in name order so that a report does not depend on the order in
// which the host happens to return a directory. Hidden and system entries are never found.
std::vector<platform::CFindEntry> ListDirectory(const std::string& path)
{
    std::vector<platform::CFindEntry> entries =
        platform::FindFiles(platform::JoinPath(path, "*.*"), platform::ATTR_DIRECTORY);
    std::erase_if(entries, [](const platform::CFindEntry& entry) {
        return entry.strName == "." || entry.strName == "..";
    });
    std::sort(entries.begin(), entries.end(),
              [](const platform::CFindEntry& a, const platform::CFindEntry& b) {
                  return a.strName < b.strName;
              });
    return entries;
}

// A link occupies no clusters of its own and its target is counted where it lives; not following
// links to directories is what keeps the walk out of loops.
bool IsSymbolicLink(const std::string& path)
{
    platform::CFileStatus status;
    bool bSymlink = false;
    return platform::GetLinkStatus(path, status, bSymlink) && bSymlink;
}

} // namespace

std::uint64_t ClusterRound(std::uint64_t nSize, std::uint32_t nClusterSize)
{
    if (nSize == 0 || nClusterSize == 0)
        return nSize;
    return (nSize + nClusterSize - 1) / nClusterSize * nClusterSize;
}

std::string FormatDuLine(double dAllocated, double dUsed, const std::string& path,
                         const CDuOptions& options)
{
    double dUnit = options.bUnitsKb ? 1024.0 : 512.0;
    // printf rounds an exact half to even; the report rounds it up (512 bytes are 1 kb).
    double dCount = std::floor(dAllocated / dUnit + 0.5);
    char szHead[64];
    if (options.bShowUtilization) {
        double dPercent = dAllocated == 0 ? 100.0 : 100.0 / dAllocated * dUsed;
        std::snprintf(szHead, sizeof szHead, "%8.0f  (%5.1f%%)  ", dCount, dPercent);
    } else {
        std::snprintf(szHead, sizeof szHead, "%8.0f  ", dCount);
    }
    return platform::AsciiLower(std::string(szHead) + path + "\r\n");
}

int SumDirectory(DuUsage& usage, const CDuOptions& options, const DuAppend& append)
{
    if (!CanEnterDirectory(usage.strPath)) {
        ReportMessage("Change directory fails - results unreliable");
        return 0;
    }
    std::uint32_t nCluster = ClusterSizeFor(usage.strPath, options);
    int nLines = 0;
    for (const platform::CFindEntry& entry : ListDirectory(usage.strPath)) {
        DuUsage child;
        child.strPath = platform::JoinPath(usage.strPath, entry.strName);
        if (IsSymbolicLink(child.strPath))
            continue;
        bool bDirectory = (entry.nAttributes & platform::ATTR_DIRECTORY) != 0;
        if (bDirectory) {
            nLines += SumDirectory(child, options, append);
        } else {
            child.dAllocated = static_cast<double>(ClusterRound(entry.nSize, nCluster));
            child.dUsed = static_cast<double>(entry.nSize);
        }
        usage.dAllocated += child.dAllocated;
        usage.dUsed += child.dUsed;
        if (options.bExcludeSubdirs || (!bDirectory && !options.bListAllFiles))
            continue;
        append(FormatDuLine(child.dAllocated, child.dUsed, child.strPath, options));
        ++nLines;
    }
    return nLines;
}

int ReportDiskUsage(const std::string& directory, const CDuOptions& options,
                    const DuAppend& append)
{
    DuUsage root;
    // The dialog shows the directory in lower case; walk the spelling that exists.
    root.strPath = platform::ResolvePathNoCase(directory);
    int nLines = SumDirectory(root, options, append);
    append(FormatDuLine(root.dAllocated, root.dUsed, root.strPath, options));
    return nLines + 1;
}

int RunDiskUsage(const std::string& directory, const CDuOptions& options)
{
    BeginOutput(platform::ResolvePathNoCase(directory));
    int nLines = ReportDiskUsage(directory, options,
                                 [](const std::string& line) { AppendOutput(line); });
    EndOutput();
    return nLines;
}
