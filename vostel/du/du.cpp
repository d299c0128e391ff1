// du: the recursive walk and its report lines.
#include "vostel/du/du.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <climits>
#include <vector>

#include "common/report.h"
#include "platform/dos_files.h"
#include "vostel/output/output.h"

namespace {

// Used when the file system does not tell its block size.
constexpr std::uint32_t FALLBACK_CLUSTER_SIZE = 512;

class CDirHandle {
public:
    explicit CDirHandle(int nFd) : m_nFd(nFd) {}
    ~CDirHandle()
    {
        if (m_nFd >= 0)
            close(m_nFd);
    }
    CDirHandle(const CDirHandle&) = delete;
    CDirHandle& operator=(const CDirHandle&) = delete;
    int Get() const { return m_nFd; }
    bool IsOpen() const { return m_nFd >= 0; }
    int Release()
    {
        int nFd = m_nFd;
        m_nFd = -1;
        return nFd;
    }

private:
    int m_nFd;
};

struct CDuEntry {
    std::string strName;
    bool bDirectory = false;
    std::uint64_t nSize = 0;
};

std::uint32_t ClusterSizeOf(int nDirFd, const CDuOptions& options)
{
    if (options.nClusterSize != 0)
        return options.nClusterSize;
    struct statvfs fs;
    if (fstatvfs(nDirFd, &fs) != 0 || fs.f_frsize == 0 || fs.f_frsize > UINT32_MAX)
        return FALLBACK_CLUSTER_SIZE;
    return static_cast<std::uint32_t>(fs.f_frsize);
}

// Classifies one entry by its own status, so a symbolic link is seen as a link: it occupies no
// clusters of its own, its target is counted where it lives, and not following links to
// directories keeps the walk out of loops. False for entries the walk does not count.
bool ClassifyEntry(int nDirFd, const dirent& entry, CDuEntry& result)
{
    result.strName = entry.d_name;
    // Hidden entries (names starting with '.', "." and ".." among them) are never found.
    if (result.strName.empty() || result.strName[0] == '.')
        return false;
    if (entry.d_type == DT_DIR) {
        result.bDirectory = true;
        return true;
    }
    if (entry.d_type != DT_REG && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    if (fstatat(nDirFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // Neither a file nor a directory: a system entry, never found either.
    result.bDirectory = S_ISDIR(st.st_mode);
    if (!result.bDirectory && !S_ISREG(st.st_mode))
        return false;
    result.nSize = result.bDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
    return true;
}

// The entries the walk counts, in name order so that a report does not depend on the order in
// which the host happens to return a directory.
std::vector<CDuEntry> ListDirectory(int nDirFd)
{
    std::vector<CDuEntry> entries;
    int nListFd = dup(nDirFd);
    if (nListFd < 0)
        return entries;
    DIR* pDir = fdopendir(nListFd);
    if (pDir == nullptr) {
        close(nListFd);
        return entries;
    }
    while (const dirent* pEntry = readdir(pDir)) {
        CDuEntry entry;
        if (ClassifyEntry(nDirFd, *pEntry, entry))
            entries.push_back(std::move(entry));
    }
    closedir(pDir);
    std::sort(entries.begin(), entries.end(), [](const CDuEntry& a, const CDuEntry& b) {
        return a.strName < b.strName;
    });
    return entries;
}

// The directory opened for the walk, or -1 when it cannot be entered: a full name longer than
// the system takes as a path (chdir would refuse it; this also bounds the depth of the walk and so
// its stack), or a directory that can be listed but not searched, whose entries' sizes are unknown.
int OpenDirectoryToWalk(int nParentFd, const std::string& name, int nOpenFlags,
                        const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    CDirHandle dir(openat(nParentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | nOpenFlags));
    struct stat st;
    if (!dir.IsOpen() || fstatat(dir.Get(), ".", &st, 0) != 0)
        return -1;
    return dir.Release();
}

// What the walk tells a progress window: the files counted so far.
struct CDuTally {
    const DuProgress& progress;
    std::uint64_t nFiles = 0;
};

void TellListed(CDuTally& tally, const std::string& strPath, const std::vector<CDuEntry>& entries)
{
    if (!tally.progress)
        return;
    for (const CDuEntry& entry : entries)
        tally.nFiles += entry.bDirectory ? 0 : 1;
    tally.progress(strPath, tally.nFiles);
}

int SumDirectoryAt(int nParentFd, const std::string& name, int nOpenFlags, DuUsage& usage,
                   const CDuOptions& options, const DuAppend& append, CDuTally& tally)
{
    CDirHandle dir(OpenDirectoryToWalk(nParentFd, name, nOpenFlags, usage.strPath));
    if (!dir.IsOpen()) {
        ReportMessage("Change directory fails - results unreliable");
        return 0;
    }
    std::uint32_t nCluster = ClusterSizeOf(dir.Get(), options);
    int nLines = 0;
    std::vector<CDuEntry> entries = ListDirectory(dir.Get());
    TellListed(tally, usage.strPath, entries);
    for (const CDuEntry& entry : entries) {
        bool bReported = !options.bExcludeSubdirs && (entry.bDirectory || options.bListAllFiles);
        DuUsage child;
        if (entry.bDirectory || bReported)
            child.strPath = platform::JoinPath(usage.strPath, entry.strName);
        if (entry.bDirectory) {
            nLines += SumDirectoryAt(dir.Get(), entry.strName, O_NOFOLLOW, child, options, append, tally);
        } else {
            child.dAllocated = static_cast<double>(ClusterRound(entry.nSize, nCluster));
            child.dUsed = static_cast<double>(entry.nSize);
        }
        usage.dAllocated += child.dAllocated;
        usage.dUsed += child.dUsed;
        if (!bReported)
            continue;
        append(FormatDuLine(child.dAllocated, child.dUsed, child.strPath, options));
        ++nLines;
    }
    return nLines;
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
    char szHead[512]; // room for any double in %f
    if (options.bShowUtilization) {
        double dPercent = dAllocated == 0 ? 100.0 : 100.0 / dAllocated * dUsed;
        std::snprintf(szHead, sizeof szHead, "%8.0f  (%5.1f%%)  ", dCount, dPercent);
    } else {
        std::snprintf(szHead, sizeof szHead, "%8.0f  ", dCount);
    }
    return platform::AsciiLower(std::string(szHead) + path + "\r\n");
}

int SumDirectory(DuUsage& usage, const CDuOptions& options, const DuAppend& append, const DuProgress& progress)
{
    CDuTally tally{progress};
    // The chosen directory itself may be reached through a link; nothing below it is.
    return SumDirectoryAt(AT_FDCWD, usage.strPath, 0, usage, options, append, tally);
}

int ReportDiskUsage(const std::string& directory, const CDuOptions& options,
                    const DuAppend& append, const DuProgress& progress)
{
    DuUsage root;
    // The dialog shows the directory in lower case; walk the spelling that exists.
    root.strPath = platform::ResolvePathNoCase(directory);
    int nLines = SumDirectory(root, options, append, progress);
    append(FormatDuLine(root.dAllocated, root.dUsed, root.strPath, options));
    return nLines + 1;
}

int RunDiskUsage(const std::string& directory, const CDuOptions& options, const DuProgress& progress)
{
    BeginOutput(platform::ResolvePathNoCase(directory));
    int nLines = ReportDiskUsage(directory, options,
                                 [](const std::string& line) { AppendOutput(line); }, progress);
    EndOutput();
    return nLines;
}
