// du: the disk space that the files below a directory occupy, counted in whole clusters. One
// report line per subdirectory (and per file on request), each after the lines of what it holds,
// and the chosen directory's line last. Symbolic links to directories are not walked, so no link
// can lead the walk into a loop or count a tree twice.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Receives each finished report line (CR LF included).
using DuAppend = std::function<void(const std::string& line)>;
// Hears of each directory once it is listed, with the number of files counted so far.
using DuProgress = std::function<void(const std::string& strDirectory, std::uint64_t nFiles)>;

struct CDuOptions {
    bool bListAllFiles = false;
    bool bExcludeSubdirs = false;
    bool bShowUtilization = false;
    bool bUnitsKb = true;          // 1024-byte units, else 512-byte units
    std::uint32_t nClusterSize = 0; // 0: the file system's own, read for each directory
};

// One level of the walk: what the files below strPath occupy.
struct DuUsage {
    double dAllocated = 0; // bytes of whole clusters
    double dUsed = 0;      // sum of file sizes
    double dPercentage = 0;
    std::string strPath;
};

// A file's size rounded up to whole clusters; a file of size 0 allocates nothing.
std::uint64_t ClusterRound(std::uint64_t nSize, std::uint32_t nClusterSize);

// One report line: "%8.0f  %s\r\n", or "%8.0f  (%5.1f%%)  %s\r\n" with utilization, in lower case.
std::string FormatDuLine(double dAllocated, double dUsed, const std::string& path,
                         const CDuOptions& options);

// Adds the sizes of everything below usage.strPath to usage, reporting the lines of its contents.
// Returns the number of lines reported.
int SumDirectory(DuUsage& usage, const CDuOptions& options, const DuAppend& append,
                 const DuProgress& progress = nullptr);

// The whole report for a directory: its contents, then its own line. Returns the line count.
int ReportDiskUsage(const std::string& directory, const CDuOptions& options,
                    const DuAppend& append, const DuProgress& progress = nullptr);

// The utility's run: the report goes to the results text, with any overflow file in the
// directory of the run. Returns the number of lines reported.
int RunDiskUsage(const std::string& directory, const CDuOptions& options, const DuProgress& progress = nullptr);
