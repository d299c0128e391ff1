// Extraction: name conversion, directory making and the member walk.
#include "ostrel/extract/extract.h"

#include "common/report.h"
#include "ostrel/format/archive_format.h"
#include "ostrel/tar/tar_format.h"
#include "platform/dos_files.h"
#include "platform/temp_file.h"

#include <cctype>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

void ShortenComponent(std::string& strComponent)
{
    std::string strShort;
    for (char c : strComponent) {
        if (c == '.' || strShort.size() == 8)
            break;
        if (!std::isspace(static_cast<unsigned char>(c)))
            strShort += c;
    }
    std::size_t nDot = strComponent.rfind('.');
    if (nDot != std::string::npos)
        strShort += "." + strComponent.substr(nDot + 1, 3);
    strComponent = strShort;
}

void ConvertName(std::string& strName)
{
    // A leading run of dots goes only where it is a "./" or "../" (or the whole name), so that
    // ".profile" stays a name of its own.
    std::size_t nStart = strName.find_first_not_of('.');
    if (nStart == std::string::npos || strName[nStart] != '/')
        nStart = nStart == std::string::npos ? strName.size() : 0;
    bool bTrailingSlash = !strName.empty() && strName.back() == '/';
    std::string strResult;
    while (nStart < strName.size()) {
        std::size_t nEnd = strName.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = strName.size();
        std::string strPart = strName.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strPart.empty())
            continue;
        // A shortened component holds at most one '.', so ".." cannot survive it.
        ShortenComponent(strPart);
        strResult += (strResult.empty() ? "" : "/") + strPart;
    }
    if (bTrailingSlash && !strResult.empty())
        strResult += '/';
    strName = strResult;
}

void MakeDirectories(const std::string& strPath)
{
    std::string strRest = strPath;
    if (!strRest.empty() && strRest.back() == '/')
        strRest.pop_back();
    struct stat info {};
    if (strRest.empty() || lstat(strRest.c_str(), &info) == 0)
        return;
    std::size_t nStart = strRest.find_first_not_of('.');
    if (nStart == std::string::npos)
        return;
    if (strRest[nStart] == '/')
        nStart++;
    // Made one level at a time by path, not by changing directory, so the current directory
    // never moves.
    std::string strSoFar;
    while (nStart < strRest.size()) {
        std::size_t nEnd = strRest.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = strRest.size();
        std::string strPart = strRest.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strPart.empty() || strPart == "." || strPart == "..")
            continue;
        strSoFar += (strSoFar.empty() ? "" : "/") + strPart;
        mkdir(strSoFar.c_str(), 0777);
    }
}

namespace {

enum StepResult { STEP_DONE, STEP_EXTRACTED, STEP_END };

const char* DataErrorText(ArchiveFormat eFormat)
{
    return eFormat == FMT_CPIO ? "I/O error reading cpio file" : "I/O error reading tar file";
}

// Reads the next header; false (after the format's message) when the walk must end.
bool ReadHeader(std::FILE* pArchive, ArchiveFormat eFormat, const CFormatOps& ops, CArchiveMember& member)
{
    ReadResult eResult = ops.ReadMember(pArchive, member);
    if (eResult == READ_MEMBER)
        return true;
    bool bQuietEnd = eFormat == FMT_CPIO ? member.strName == "TRAILER!!!" : eResult == READ_END;
    if (!bQuietEnd)
        ReportMessage(eFormat == FMT_CPIO ? "I/O error reading cpio header" : "I/O error reading tar header");
    return false;
}

StepResult PassData(std::FILE* pArchive, const CFormatOps& ops, const CArchiveMember& member)
{
    return ops.SkipData(pArchive, member) ? STEP_DONE : STEP_END;
}

// The Yes/No/Cancel question of a tar header whose checksum does not match.
StepResult AskAboutChecksum(const std::string& strName)
{
    std::string strText = "Header checksum error for file " + strName +
                          "!!!  This could indicate a media fault.  " +
                          "Select YES to extract the file anyway, " + "NO to skip this file, " +
                          "or CANCEL to abandon.";
    switch (AskQuestion(strText, QUESTION_YESNOCANCEL)) {
    case ANSWER_YES:
    case ANSWER_OK:
        return STEP_EXTRACTED;
    case ANSWER_NO:
        return STEP_DONE;
    case ANSWER_CANCEL:
        break;
    }
    return STEP_END;
}

// Rename, no-overwrite and ignore-older: STEP_EXTRACTED to go on with strName, STEP_DONE to pass
// the member, STEP_END to stop.
StepResult ChooseTarget(std::string& strName, const CArchiveMember& member, const CExtractOptions& options,
                        const CExtractHooks& hooks)
{
    if (options.bRename && hooks.askRename) {
        std::string strTo;
        if (!hooks.askRename(strName, strTo))
            return STEP_END;
        if (strTo.empty())
            return STEP_DONE;
        if (strTo != ".")
            strName = strTo;
    }
    struct stat info {};
    if (options.bNoOverwrite && lstat(strName.c_str(), &info) == 0)
        return STEP_DONE;
    if (options.bIgnoreOlder && stat(strName.c_str(), &info) == 0 && member.status.tModified < info.st_mtime)
        return STEP_DONE;
    return STEP_EXTRACTED;
}

// True when the path names the archive being read: creating it would truncate the archive.
bool IsTheArchive(std::FILE* pArchive, const std::string& strName)
{
    struct stat archive {};
    struct stat target {};
    return fstat(fileno(pArchive), &archive) == 0 && stat(strName.c_str(), &target) == 0 &&
           archive.st_dev == target.st_dev && archive.st_ino == target.st_ino;
}

// A member's data goes to a new file beside its name and replaces that name only once complete,
// so an archive that ends early never leaves an existing file half overwritten. A link in the
// name's place is neither followed nor replaced.
class CMemberOutput {
public:
    ~CMemberOutput() { Discard(); }

    bool Open(std::FILE* pArchive, const std::string& strName)
    {
        struct stat info {};
        if (lstat(strName.c_str(), &info) == 0) {
            if (!S_ISREG(info.st_mode) || access(strName.c_str(), W_OK) != 0 || IsTheArchive(pArchive, strName))
                return false;
            m_bExisted = true;
        }
        std::size_t nSlash = strName.rfind('/');
        std::string strDir = nSlash == std::string::npos ? "." : strName.substr(0, nSlash);
        int nFd = platform::CreateUniqueFile(strDir, "osXXXXXX", m_strTemp);
        if (nFd < 0)
            return false;
        mode_t nMask = umask(0);
        umask(nMask);
        fchmod(nFd, 0666 & ~nMask);
        m_pFile = fdopen(nFd, "wb");
        if (m_pFile == nullptr) {
            close(nFd);
            Discard();
            return false;
        }
        m_strName = strName;
        return true;
    }
    std::FILE* Get() const { return m_pFile; }

    // Closes the new file and puts it in place; false when either fails.
    bool Commit()
    {
        bool bClosed = std::fclose(m_pFile) == 0;
        m_pFile = nullptr;
        if (!bClosed || std::rename(m_strTemp.c_str(), m_strName.c_str()) != 0)
            return false;
        m_strTemp.clear();
        return true;
    }
    // The archive ended inside the data: what was written stays only where nothing was replaced.
    void KeepPartial()
    {
        if (!m_bExisted)
            Commit();
    }

private:
    void Discard()
    {
        if (m_pFile != nullptr)
            std::fclose(m_pFile);
        m_pFile = nullptr;
        if (!m_strTemp.empty())
            unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }

    std::FILE* m_pFile = nullptr;
    std::string m_strTemp;
    std::string m_strName;
    bool m_bExisted = false;
};

void FinishFile(const std::string& strName, const CArchiveMember& member, const CExtractOptions& options)
{
    if (options.bRestoreTimes) {
        struct timeval times[2] = {};
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(member.status.tModified);
        utimes(strName.c_str(), times);
    }
    if ((member.status.nMode & 0200) == 0)
        platform::MakeReadOnly(strName);
}

StepResult ExtractFile(std::FILE* pArchive, ArchiveFormat eFormat, const CFormatOps& ops,
                       const CArchiveMember& member, std::string strName, const CExtractOptions& options,
                       const CExtractHooks& hooks)
{
    StepResult eChoice = ChooseTarget(strName, member, options, hooks);
    if (eChoice != STEP_EXTRACTED)
        return eChoice == STEP_DONE ? PassData(pArchive, ops, member) : STEP_END;
    std::size_t nSlash = strName.rfind('/');
    if (nSlash != std::string::npos)
        MakeDirectories(strName.substr(0, nSlash));
    CMemberOutput output;
    if (!output.Open(pArchive, strName)) {
        ReportMessage(strName + ": create file fails");
        return PassData(pArchive, ops, member);
    }
    if (hooks.showProgress)
        hooks.showProgress(strName);
    DataResult eResult = ops.ExtractData(pArchive, output.Get(), member);
    if (eResult == DATA_ARCHIVE_SHORT) {
        output.KeepPartial();
        ReportMessage(DataErrorText(eFormat));
        return STEP_END;
    }
    if (eResult != DATA_OK || !output.Commit()) {
        // The archive's position inside this member is lost, so the walk cannot go on.
        ReportMessage(strName + ": write file fails");
        return STEP_END;
    }
    FinishFile(strName, member, options);
    return STEP_EXTRACTED;
}

StepResult ExtractOne(std::FILE* pArchive, ArchiveFormat eFormat, const CFormatOps& ops,
                      const CExtractOptions& options, const CExtractHooks& hooks)
{
    CArchiveMember member;
    if (!ReadHeader(pArchive, eFormat, ops, member))
        return STEP_END;
    std::string strName = member.strName;
    ConvertName(strName);
    if (member.eKind == MEMBER_DIRECTORY) {
        MakeDirectories(strName);
        return PassData(pArchive, ops, member);
    }
    if (member.eKind != MEMBER_FILE)
        return PassData(pArchive, ops, member);
    if (!member.bChecksumOk) {
        StepResult eAnswer = AskAboutChecksum(strName);
        if (eAnswer != STEP_EXTRACTED)
            return eAnswer == STEP_DONE ? PassData(pArchive, ops, member) : STEP_END;
    }
    return ExtractFile(pArchive, eFormat, ops, member, strName, options, hooks);
}

} // namespace

int ExtractMembers(std::FILE* pArchive, ArchiveFormat eFormat, const std::vector<int>& vecIndices,
                   const CExtractOptions& options, const CExtractHooks& hooks, int& nNextMember)
{
    const CFormatOps* pOps = FindFormatOps(eFormat);
    if (pOps == nullptr) {
        ReportMessage("Unknown archive type");
        return 0;
    }
    int nFiles = 0;
    for (int nIndex : vecIndices) {
        // Members between the chosen ones are passed by seeking, without reading their data.
        for (; nNextMember < nIndex; nNextMember++)
            if (!pOps->SkipMember(pArchive))
                return nFiles;
        nNextMember++;
        StepResult eResult = ExtractOne(pArchive, eFormat, *pOps, options, hooks);
        if (eResult == STEP_END)
            return nFiles;
        if (eResult == STEP_EXTRACTED)
            nFiles++;
    }
    return nFiles;
}
