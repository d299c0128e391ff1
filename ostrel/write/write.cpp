// The writing walk, the append positioning and the whole write.
#include "ostrel/write/write.h"

#include "common/input_files.h"
#include "common/report.h"
#include "platform/dos_files.h"

#include <vector>

namespace {

// Deeper than any name a tar header can hold; a mount loop cannot make the walk endless.
constexpr int MAX_DEPTH = 128;

const char* DataWriteError(ArchiveFormat eFormat)
{
    return eFormat == FMT_CPIO ? "Error writing cpio file - archive abandoned"
                               : "Error writing tar file - archive abandoned";
}

bool WriteOneFile(std::FILE* pArchive, const CFormatOps& ops, const std::string& strFile,
                  const std::string& strPrefix, const ProgressFn& progress)
{
    std::string strMember = MakeMemberName(strPrefix, strFile);
    CMemberStatus status;
    std::FILE* pInput = ReadMemberStatus(strFile, status) ? std::fopen(strFile.c_str(), "rb") : nullptr;
    if (progress)
        progress(strMember);
    if (pInput == nullptr) {
        ReportMessage("cant open file " + strMember + "\r\nAbandoning archive");
        return false;
    }
    if (!ops.WriteHeader(pArchive, status, strMember)) {
        std::fclose(pInput);
        return false;
    }
    DataResult eResult = ops.WriteData(pInput, pArchive, status.nSize);
    std::fclose(pInput);
    if (eResult == DATA_INPUT_SHORT)
        ReportMessage("I/O error reading input file");
    else if (eResult == DATA_WRITE_FAILED)
        ReportMessage(DataWriteError(ops.eFormat));
    return eResult == DATA_OK;
}

int WriteTree(std::FILE* pArchive, const CFormatOps& ops, const std::string& strPattern, bool bDescend,
              const std::string& strPrefix, const ProgressFn& progress, int nDepth);

bool WriteSubdirectory(std::FILE* pArchive, const CFormatOps& ops, const std::string& strPattern,
                       const std::string& strName, const std::string& strPrefix, const ProgressFn& progress,
                       int nDepth)
{
    platform::CFileStatus linkStatus;
    bool bSymlink = false;
    // A linked directory is not entered: it could lead back up the tree.
    if (!platform::GetLinkStatus(strName, linkStatus, bSymlink) || bSymlink)
        return true;
    std::string strMember = MakeMemberName(strPrefix, strName);
    CMemberStatus status;
    if (!ReadMemberStatus(strName, status) || !ops.WriteHeader(pArchive, status, strMember))
        return false;
    std::string strHere = platform::GetCurrentDir();
    if (nDepth >= MAX_DEPTH || !platform::ChangeDir(strName))
        return true;
    int nResult = WriteTree(pArchive, ops, strPattern, true, strMember, progress, nDepth + 1);
    platform::ChangeDir(strHere);
    return nResult == 1;
}

int WriteTree(std::FILE* pArchive, const CFormatOps& ops, const std::string& strPattern, bool bDescend,
              const std::string& strPrefix, const ProgressFn& progress, int nDepth)
{
    if (ExpandArchiveInputFiles(strPattern.c_str())) {
        // The list is global and the walk below refills it, so this directory's names are copied.
        std::vector<std::string> vecFiles(InputFiles.begin(), InputFiles.begin() + InputFileCount);
        for (const std::string& strFile : vecFiles)
            if (!WriteOneFile(pArchive, ops, strFile, strPrefix, progress))
                return 0;
    }
    if (!bDescend)
        return 1;
    for (const platform::CFindEntry& entry : platform::FindFiles("*.*", platform::ATTR_DIRECTORY)) {
        if (!(entry.nAttributes & platform::ATTR_DIRECTORY) || entry.strName == "." || entry.strName == "..")
            continue;
        if (!WriteSubdirectory(pArchive, ops, strPattern, entry.strName, strPrefix, progress, nDepth))
            return 0;
    }
    return 1;
}

} // namespace

int WriteDirectoryTree(std::FILE* pArchive, const CFormatOps& ops, const std::string& strPattern, bool bDescend,
                       const std::string& strPrefix, const ProgressFn& progress)
{
    return WriteTree(pArchive, ops, strPattern, bDescend, strPrefix, progress, 0);
}

bool PositionForAppend(std::FILE* pArchive, const CFormatOps& ops)
{
    for (;;) {
        long nStart = std::ftell(pArchive);
        if (nStart < 0)
            return false;
        CArchiveMember member;
        if (ops.ReadMember(pArchive, member) != READ_MEMBER)
            return std::fseek(pArchive, nStart, SEEK_SET) == 0;
        if (!ops.SkipData(pArchive, member))
            return false;
    }
}

int WriteArchive(const std::string& strArchive, int nFormat, bool bAppend, const std::string& strPattern,
                 bool bDescend, const ProgressFn& progress)
{
    const CFormatOps* pOps = FindFormatOps(nFormat);
    if (pOps == nullptr) {
        ReportMessage("Unknown archive type");
        return 0;
    }
    CArchiveStream stream(strArchive, bAppend ? "r+b" : "wb", pOps->nStreamBuffer);
    if (!stream.IsOpen()) {
        ReportMessage((bAppend ? "cant open " : "cant create ") + strArchive);
        return 0;
    }
    if (bAppend && !PositionForAppend(stream.Get(), *pOps)) {
        ReportMessage("cant open " + strArchive);
        return 0;
    }
    int nResult = WriteDirectoryTree(stream.Get(), *pOps, strPattern, bDescend, "", progress);
    if (nResult == 1 && !pOps->WriteEnd(stream.Get())) {
        ReportMessage(DataWriteError(pOps->eFormat));
        nResult = 0;
    }
    if (!stream.Close() && nResult == 1) {
        ReportMessage(DataWriteError(pOps->eFormat));
        nResult = 0;
    }
    return nResult;
}
