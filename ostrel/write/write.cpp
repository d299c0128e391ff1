// The writing walk, the append positioning and the whole write.
#include "ostrel/write/write.h"

#include "common/input_files.h"
#include "common/report.h"
#include "platform/dos_files.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deeper than any name a tar header can hold; a mount loop cannot make the walk endless.
constexpr int MAX_DEPTH = 128;

const char* DataWriteError(ArchiveFormat eFormat)
{
    return eFormat == FMT_CPIO ? "Error writing cpio file - archive abandoned"
                               : "Error writing tar file - archive abandoned";
}

const char* HeaderWriteError(ArchiveFormat eFormat)
{
    return eFormat == FMT_CPIO ? "Error writing cpio header - archive abandoned"
                               : "Error writing tar header - archive abandoned";
}

struct CDirCloser {
    void operator()(DIR* pDir) const { closedir(pDir); }
};
using CDirHandle = std::unique_ptr<DIR, CDirCloser>;

// An entry of a directory with its status (links followed, as a file is opened).
struct CEntry {
    std::string strName;
    struct stat info {};
    bool bStatus = false;
    bool bLink = false;
    bool bStatusFromOpen = false; // a regular file by its entry: the opened file gives the status
};

// The entries a walk may write, in the host's order: hidden names (and "." and "..") are never
// chosen, and one whose status cannot be read (a dangling link) is neither a file nor a directory.
std::vector<CEntry> ReadEntries(DIR* pDir)
{
    std::vector<CEntry> vecEntries;
    int nDirFd = dirfd(pDir);
    while (dirent* pEntry = readdir(pDir)) {
        if (pEntry->d_name[0] == '.')
            continue;
        CEntry entry;
        entry.strName = pEntry->d_name;
        if (pEntry->d_type == DT_REG) {
            // Choosing needs only the type; the status is read through the file once it is open,
            // which costs no second look-up of its name.
            entry.info.st_mode = S_IFREG;
            entry.bStatus = entry.bStatusFromOpen = true;
            vecEntries.push_back(std::move(entry));
            continue;
        }
        if (fstatat(nDirFd, pEntry->d_name, &entry.info, 0) != 0)
            continue;
        entry.bStatus = true;
        entry.bLink = pEntry->d_type == DT_LNK;
        if (pEntry->d_type == DT_UNKNOWN && S_ISDIR(entry.info.st_mode)) {
            struct stat own {};
            entry.bLink = fstatat(nDirFd, pEntry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
        }
        vecEntries.push_back(std::move(entry));
    }
    return vecEntries;
}

bool HasSeparator(const std::string& strPattern)
{
    return platform::LastSeparator(strPattern) != std::string::npos;
}

// A pattern with a directory part searches that directory; its names keep the part as typed.
void AddSearchedFiles(const std::string& strPattern, const std::string& strDirPath, int nDirFd,
                      std::vector<CEntry>& vecFiles)
{
    std::size_t nSeparator = platform::LastSeparator(strPattern);
    std::string strPart = strPattern.substr(0, nSeparator + 1);
    for (const platform::CFindEntry& found : platform::FindFiles(platform::JoinPath(strDirPath, strPattern),
                                                                 platform::ATTR_NORMAL)) {
        if (vecFiles.size() >= static_cast<std::size_t>(MAX_INPUT_FILES))
            break;
        CEntry entry;
        entry.strName = strPart + found.strName;
        entry.bStatus = fstatat(nDirFd, entry.strName.c_str(), &entry.info, 0) == 0;
        vecFiles.push_back(std::move(entry));
    }
}

// The files of one directory as the input file list would give them: each pattern's matches
// sorted, at most MAX_INPUT_FILES in all.
std::vector<CEntry> ChooseFiles(const std::vector<CEntry>& vecEntries, const std::string& strPattern,
                                const std::string& strDirPath, int nDirFd)
{
    std::vector<CEntry> vecFiles;
    for (const std::string& strOne : SplitInputPatterns(strPattern.c_str())) {
        if (vecFiles.size() >= static_cast<std::size_t>(MAX_INPUT_FILES))
            break;
        std::size_t nStart = vecFiles.size();
        if (HasSeparator(strOne)) {
            AddSearchedFiles(strOne, strDirPath, nDirFd, vecFiles);
        } else {
            for (const CEntry& entry : vecEntries) {
                if (vecFiles.size() >= static_cast<std::size_t>(MAX_INPUT_FILES))
                    break;
                if (S_ISREG(entry.info.st_mode) && platform::MatchDosWildcard(strOne, entry.strName))
                    vecFiles.push_back(entry);
            }
        }
        std::sort(vecFiles.begin() + static_cast<std::ptrdiff_t>(nStart), vecFiles.end(),
                  [](const CEntry& a, const CEntry& b) { return a.strName < b.strName; });
    }
    return vecFiles;
}

struct CTreeWalk {
    CArchiveWriter& writer;
    const CFormatOps& ops;
    const std::string& strPattern;
    const ProgressFn& progress;
    std::vector<CArchiveMember>* pWritten;
    const BytesFn& showBytes;
};

bool WriteHeader(CTreeWalk& walk, const struct stat& info, const std::string& strMember)
{
    CMemberStatus status;
    MemberStatusFromStat(info, status);
    std::string strBytes;
    CArchiveMember listed;
    if (!walk.ops.PrepareMember(status, strMember, strBytes, listed))
        return false;
    if (!walk.writer.Append(strBytes.data(), strBytes.size())) {
        ReportMessage(HeaderWriteError(walk.ops.eFormat));
        return false;
    }
    if (walk.pWritten != nullptr)
        walk.pWritten->push_back(std::move(listed));
    return true;
}

bool WriteOneFile(CTreeWalk& walk, int nDirFd, const CEntry& file, const std::string& strPrefix)
{
    std::string strMember = MakeMemberName(strPrefix, file.strName);
    int nInput = file.bStatus ? openat(nDirFd, file.strName.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    struct stat opened {};
    const struct stat* pInfo = &file.info;
    if (nInput >= 0 && file.bStatusFromOpen) {
        pInfo = &opened;
        if (fstat(nInput, &opened) != 0) {
            close(nInput);
            nInput = -1;
        }
    }
    if (walk.progress)
        walk.progress(strMember);
    if (nInput < 0) {
        ReportMessage("cant open file " + strMember + "\r\nAbandoning archive");
        return false;
    }
    if (!WriteHeader(walk, *pInfo, strMember)) {
        close(nInput);
        return false;
    }
    DataResult eResult = walk.writer.AppendFile(nInput, static_cast<std::uint64_t>(pInfo->st_size), walk.ops.nDataBlock,
                                                walk.showBytes);
    close(nInput);
    if (eResult == DATA_INPUT_SHORT)
        ReportMessage("I/O error reading input file");
    else if (eResult == DATA_WRITE_FAILED)
        ReportMessage(DataWriteError(walk.ops.eFormat));
    return eResult == DATA_OK;
}

int WriteTree(CTreeWalk& walk, DIR* pDir, bool bDescend, const std::string& strPrefix, const std::string& strDirPath,
              int nDepth);

bool WriteSubdirectory(CTreeWalk& walk, int nDirFd, const CEntry& entry, const std::string& strPrefix,
                       const std::string& strDirPath, int nDepth)
{
    std::string strMember = MakeMemberName(strPrefix, entry.strName);
    if (!WriteHeader(walk, entry.info, strMember))
        return false;
    if (nDepth >= MAX_DEPTH)
        return true;
    int nFd = openat(nDirFd, entry.strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    CDirHandle pSub(nFd >= 0 ? fdopendir(nFd) : nullptr);
    if (!pSub) {
        if (nFd >= 0)
            close(nFd);
        return true;
    }
    return WriteTree(walk, pSub.get(), true, strMember, platform::JoinPath(strDirPath, entry.strName), nDepth + 1) == 1;
}

int WriteTree(CTreeWalk& walk, DIR* pDir, bool bDescend, const std::string& strPrefix, const std::string& strDirPath,
              int nDepth)
{
    int nDirFd = dirfd(pDir);
    std::vector<CEntry> vecEntries = ReadEntries(pDir);
    for (const CEntry& file : ChooseFiles(vecEntries, walk.strPattern, strDirPath, nDirFd))
        if (!WriteOneFile(walk, nDirFd, file, strPrefix))
            return 0;
    if (!bDescend)
        return 1;
    for (const CEntry& entry : vecEntries) {
        // A linked directory is not entered: it could lead back up the tree.
        if (!S_ISDIR(entry.info.st_mode) || entry.bLink)
            continue;
        if (!WriteSubdirectory(walk, nDirFd, entry, strPrefix, strDirPath, nDepth))
            return 0;
    }
    return 1;
}

int WriteAndEnd(CArchiveWriter& writer, const CFormatOps& ops, const std::string& strPattern, bool bDescend,
                const ProgressFn& progress, std::vector<CArchiveMember>* pWritten, const BytesFn& showBytes)
{
    int nResult = WriteDirectoryTree(writer, ops, strPattern, bDescend, progress, pWritten, showBytes);
    if (nResult == 1) {
        std::string strEnd = ops.EndBytes();
        if (!writer.Append(strEnd.data(), strEnd.size())) {
            ReportMessage(DataWriteError(ops.eFormat));
            nResult = 0;
        }
    }
    // An abandoned write keeps what was written before the failure.
    if (!writer.Flush() && nResult == 1) {
        ReportMessage(DataWriteError(ops.eFormat));
        nResult = 0;
    }
    return nResult;
}

// The archive opened for writing with nothing in it, as O_TRUNC would leave it. A file that is
// already empty is not truncated again: on some file systems a truncation makes the close that
// follows start writing the new contents out at once, which a new archive does not need. Its
// times are set as the truncation would have set them.
int OpenEmptied(const std::string& strArchive)
{
    int nFd = open(strArchive.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (nFd < 0)
        return nFd;
    struct stat info {};
    bool bStatus = fstat(nFd, &info) == 0;
    if (bStatus && !S_ISREG(info.st_mode))
        return nFd; // O_TRUNC leaves pipes and devices as they are
    if (bStatus && info.st_size == 0) {
        const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}}; // as a truncation: not the access time
        futimens(nFd, times);
        return nFd;
    }
    if (ftruncate(nFd, 0) != 0) {
        close(nFd);
        return -1;
    }
    return nFd;
}

} // namespace

int WriteDirectoryTree(CArchiveWriter& writer, const CFormatOps& ops, const std::string& strPattern, bool bDescend,
                       const ProgressFn& progress, std::vector<CArchiveMember>* pWritten, const BytesFn& showBytes)
{
    CDirHandle pDir(opendir("."));
    if (!pDir)
        return 1;
    CTreeWalk walk{writer, ops, strPattern, progress, pWritten, showBytes};
    return WriteTree(walk, pDir.get(), bDescend, "", "", 0);
}

bool PositionForAppend(std::FILE* pArchive, const CFormatOps& ops, int* pMembers)
{
    int nMembers = 0;
    for (;;) {
        long nStart = std::ftell(pArchive);
        if (nStart < 0)
            return false;
        CArchiveMember member;
        if (ops.ReadMember(pArchive, member) != READ_MEMBER) {
            if (pMembers != nullptr)
                *pMembers = nMembers;
            return std::fseek(pArchive, nStart, SEEK_SET) == 0;
        }
        if (!ops.SkipData(pArchive, member))
            return false;
        nMembers++;
    }
}

bool ArchiveHoldsMembers(const std::string& strArchive, int nFormat)
{
    const CFormatOps* pOps = FindFormatOps(nFormat);
    CArchiveStream stream(strArchive, "rb", HEADER_WALK_BUFFER);
    CArchiveMember member;
    return pOps != nullptr && stream.IsOpen() && pOps->ReadMember(stream.Get(), member) == READ_MEMBER;
}

int WriteArchive(const std::string& strArchive, int nFormat, bool bAppend, const std::string& strPattern,
                 bool bDescend, const ProgressFn& progress, CWrittenMembers* pWritten, const BytesFn& showBytes)
{
    const CFormatOps* pOps = FindFormatOps(nFormat);
    if (pOps == nullptr) {
        ReportMessage("Unknown archive type");
        return 0;
    }
    std::vector<CArchiveMember>* pNew = pWritten != nullptr ? &pWritten->vecNew : nullptr;
    if (!bAppend) {
        int nFd = OpenEmptied(strArchive);
        if (nFd < 0) {
            ReportMessage("cant create " + strArchive);
            return 0;
        }
        CArchiveWriter writer(nFd);
        int nResult = WriteAndEnd(writer, *pOps, strPattern, bDescend, progress, pNew, showBytes);
        if (close(nFd) != 0 && nResult == 1) {
            ReportMessage(DataWriteError(pOps->eFormat));
            nResult = 0;
        }
        return nResult;
    }
    CArchiveStream stream(strArchive, "r+b", HEADER_WALK_BUFFER);
    if (!stream.IsOpen()) {
        ReportMessage("cant open " + strArchive);
        return 0;
    }
    int nBefore = 0;
    long nEnd = -1;
    if (!PositionForAppend(stream.Get(), *pOps, &nBefore) || (nEnd = std::ftell(stream.Get())) < 0 ||
        lseek(fileno(stream.Get()), nEnd, SEEK_SET) != nEnd) {
        ReportMessage("cant open " + strArchive);
        return 0;
    }
    if (pWritten != nullptr)
        pWritten->nBefore = nBefore;
    // The stream was only read; the new members go through the descriptor from the end found.
    CArchiveWriter writer(fileno(stream.Get()));
    return WriteAndEnd(writer, *pOps, strPattern, bDescend, progress, pNew, showBytes);
}
