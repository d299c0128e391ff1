// Extraction: name conversion, directory making and the member walk.
#include "ostrel/extract/extract.h"

#include "common/report.h"
#include "ostrel/base/mapped_stream.h"
#include "ostrel/format/archive_format.h"
#include "ostrel/tar/tar_format.h"
#include "ostrel/extract/target_tree.h"

#include <cerrno>
#include <ctime>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The length in bytes of the character that starts at nAt: a byte and the UTF-8 continuation
// bytes after it, so that a multi-byte character is taken or left whole.
std::size_t CharacterLength(std::string_view text, std::size_t nAt)
{
    std::size_t nEnd = nAt + 1;
    while (nEnd < text.size() && nEnd - nAt < 4 && IsContinuationByte(text[nEnd]) && !IsContinuationByte(text[nAt]))
        nEnd++;
    return nEnd - nAt;
}

// White space as the C locale has it, whatever locale the program runs in.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The component cut to 8.3, appended to strOut.
void AppendShortened(std::string& strOut, std::string_view component)
{
    std::size_t nTaken = 0;
    for (std::size_t i = 0; i < component.size() && component[i] != '.' && nTaken < 8;) {
        std::size_t nLength = CharacterLength(component, i);
        if (!IsBlank(component[i])) {
            if (nLength == 1)
                strOut += component[i];
            else
                strOut.append(component.substr(i, nLength));
            nTaken++;
        }
        i += nLength;
    }
    std::size_t nDot = component.rfind('.');
    if (nDot != std::string_view::npos) {
        strOut += '.';
        std::size_t i = nDot + 1;
        for (int nCount = 0; i < component.size() && nCount < 3; nCount++)
            i += CharacterLength(component, i);
        strOut.append(component.substr(nDot + 1, i - nDot - 1));
    }
}

} // namespace

void ShortenComponent(std::string& strComponent)
{
    std::string strShort;
    AppendShortened(strShort, strComponent);
    strComponent = std::move(strShort);
}

void ConvertName(std::string& strName)
{
    // A leading run of dots goes only where it is a "./" or "../" (or the whole name), so that
    // ".profile" stays a name of its own.
    std::string_view name = strName;
    std::size_t nStart = name.find_first_not_of('.');
    if (nStart == std::string_view::npos || name[nStart] != '/')
        nStart = nStart == std::string_view::npos ? name.size() : 0;
    bool bTrailingSlash = !name.empty() && name.back() == '/';
    std::string strResult;
    strResult.reserve(name.size());
    while (nStart < name.size()) {
        std::size_t nEnd = name.find('/', nStart);
        if (nEnd == std::string_view::npos)
            nEnd = name.size();
        std::string_view part = name.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (part.empty())
            continue;
        // A shortened component holds at most one '.', so ".." cannot survive it.
        if (!strResult.empty())
            strResult += '/';
        AppendShortened(strResult, part);
    }
    if (bTrailingSlash && !strResult.empty())
        strResult += '/';
    strName = std::move(strResult);
}

void MakeDirectories(const std::string& strPath)
{
    CTargetTree tree;
    tree.MakeDirectories(strPath);
}

namespace {

enum StepResult { STEP_DONE, STEP_EXTRACTED, STEP_END };

const char* DataErrorText(ArchiveFormat eFormat)
{
    return eFormat == FMT_CPIO ? "I/O error reading cpio file" : "I/O error reading tar file";
}

// What one extraction walk keeps from member to member.
struct CWalk {
    CWalk(std::FILE* pStream, ArchiveFormat eFmt, const CFormatOps& formatOps, const CExtractOptions& extractOptions,
          const CExtractHooks& extractHooks)
        : pArchive(pStream), eFormat(eFmt), ops(formatOps), options(extractOptions), hooks(extractHooks)
    {
    }

    std::FILE* pArchive;
    ArchiveFormat eFormat;
    const CFormatOps& ops;
    const CExtractOptions& options;
    const CExtractHooks& hooks;
    CTargetTree tree;
    struct stat archiveStatus {};
    bool bHaveArchiveStatus = false;
};

// Reads the next header; false (after the format's message) when the walk must end.
bool ReadHeader(CWalk& walk, CArchiveMember& member)
{
    ReadResult eResult = walk.ops.ReadMember(walk.pArchive, member);
    if (eResult == READ_MEMBER)
        return true;
    bool bQuietEnd = walk.eFormat == FMT_CPIO ? member.strName == "TRAILER!!!" : eResult == READ_END;
    if (!bQuietEnd)
        ReportMessage(walk.eFormat == FMT_CPIO ? "I/O error reading cpio header" : "I/O error reading tar header");
    return false;
}

StepResult PassData(CWalk& walk, const CArchiveMember& member)
{
    return walk.ops.SkipData(walk.pArchive, member) ? STEP_DONE : STEP_END;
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

// The rename dialog: STEP_EXTRACTED to go on with strName, STEP_DONE to pass, STEP_END to stop.
StepResult AskName(std::string& strName, const CWalk& walk)
{
    if (!walk.options.bRename || !walk.hooks.askRename)
        return STEP_EXTRACTED;
    std::string strTo;
    if (!walk.hooks.askRename(strName, strTo))
        return STEP_END;
    if (strTo.empty())
        return STEP_DONE;
    if (strTo != ".")
        strName = strTo;
    return STEP_EXTRACTED;
}

// No overwrite and ignore older, on the name in its directory: true when the member is passed.
bool KeepExisting(int nDir, const std::string& strLeaf, const CArchiveMember& member, const CExtractOptions& options)
{
    struct stat info {};
    if (options.bNoOverwrite && fstatat(nDir, strLeaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    return options.bIgnoreOlder && fstatat(nDir, strLeaf.c_str(), &info, 0) == 0 &&
           member.status.tModified < info.st_mtime;
}

bool IsFileName(const std::string& strLeaf)
{
    return !strLeaf.empty() && strLeaf != "." && strLeaf != "..";
}

// A member's file in its directory. A new name is created at once (exclusively, so nothing that
// appears meanwhile is written through); an existing file is replaced only once the new data is
// complete, through a temporary beside it, so an archive that ends early never leaves it half
// overwritten. A link in the name's place is neither followed nor replaced. The file gets its
// final mode when it is made: read-only when the member forbids the owner to write.
class CMemberOutput {
public:
    ~CMemberOutput() { Discard(); }

    bool Open(CWalk& walk, int nDir, const std::string& strLeaf, std::uint32_t nMemberMode)
    {
        m_nDir = nDir;
        m_strLeaf = strLeaf;
        mode_t nMode = (nMemberMode & 0200) != 0 ? 0666 : 0444;
        m_nFd = openat(nDir, strLeaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, nMode);
        if (m_nFd >= 0) {
            m_bNew = true;
            return true;
        }
        if (errno != EEXIST || !MayReplace(walk, nDir, strLeaf))
            return false;
        m_nFd = CreateTemporary(nDir, nMode, m_strTemp);
        return m_nFd >= 0;
    }

    bool Write(const char* pBytes, std::size_t nBytes)
    {
        while (nBytes > 0) {
            ssize_t nWritten = write(m_nFd, pBytes, nBytes);
            if (nWritten < 0 && errno == EINTR)
                continue;
            if (nWritten <= 0)
                return false;
            pBytes += nWritten;
            nBytes -= static_cast<std::size_t>(nWritten);
        }
        return true;
    }

    void SetTimes(std::int64_t tWhen)
    {
        struct timespec times[2] = {};
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(tWhen);
        futimens(m_nFd, times);
    }

    // Closes the file and puts it in place; false when either fails.
    bool Commit()
    {
        bool bClosed = close(m_nFd) == 0;
        m_nFd = -1;
        if (!bClosed)
            return false;
        if (m_bNew)
            m_bNew = false;
        else if (renameat(m_nDir, m_strTemp.c_str(), m_nDir, m_strLeaf.c_str()) != 0)
            return false;
        m_strTemp.clear();
        return true;
    }
    // The archive ended inside the data: what was written stays only where nothing was replaced.
    void KeepPartial()
    {
        if (m_bNew)
            Commit();
    }

private:
    static bool MayReplace(CWalk& walk, int nDir, const std::string& strLeaf)
    {
        struct stat info {};
        if (fstatat(nDir, strLeaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            faccessat(nDir, strLeaf.c_str(), W_OK, 0) != 0)
            return false;
        // Replacing the archive being read would cut it short.
        if (!walk.bHaveArchiveStatus)
            walk.bHaveArchiveStatus = ArchiveFileStatus(walk.pArchive, walk.archiveStatus);
        return !(walk.bHaveArchiveStatus && info.st_dev == walk.archiveStatus.st_dev &&
                 info.st_ino == walk.archiveStatus.st_ino);
    }

    static int CreateTemporary(int nDir, mode_t nMode, std::string& strTemp)
    {
        static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        static unsigned long long nState = static_cast<unsigned long long>(getpid()) * 0x9e3779b97f4a7c15ull ^
                                           static_cast<unsigned long long>(time(nullptr));
        for (int nAttempt = 0; nAttempt < 1000; nAttempt++) {
            strTemp = "os";
            for (int i = 0; i < 6; i++) {
                nState = nState * 6364136223846793005ull + 1442695040888963407ull;
                strTemp += LETTERS[(nState >> 33) % (sizeof LETTERS - 1)];
            }
            int nFd = openat(nDir, strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, nMode);
            if (nFd >= 0 || errno != EEXIST)
                return nFd;
        }
        return -1;
    }

    void Discard()
    {
        if (m_nFd >= 0)
            close(m_nFd);
        m_nFd = -1;
        if (m_bNew)
            unlinkat(m_nDir, m_strLeaf.c_str(), 0);
        else if (!m_strTemp.empty())
            unlinkat(m_nDir, m_strTemp.c_str(), 0);
        m_bNew = false;
        m_strTemp.clear();
    }

    int m_nDir = -1;
    int m_nFd = -1;
    std::string m_strLeaf;
    std::string m_strTemp; // set while an existing file is being replaced
    bool m_bNew = false;   // the name itself was created by this member
};

// Writes a piece of a member's data (a mapped archive gives all of it at once) in steps, telling
// the bytes done after each step while more is to come.
bool WriteTelling(CMemberOutput& output, const char* pBytes, std::size_t nBytes, std::uint64_t& nWritten,
                  std::uint64_t nSize, const BytesFn& showBytes)
{
    constexpr std::size_t STEP = 4 << 20;
    while (nBytes > 0) {
        std::size_t nStep = nBytes < STEP ? nBytes : STEP;
        if (!output.Write(pBytes, nStep))
            return false;
        pBytes += nStep;
        nBytes -= nStep;
        nWritten += nStep;
        if (showBytes && nWritten < nSize)
            showBytes(nWritten, nSize);
    }
    return true;
}

StepResult ExtractFile(CWalk& walk, const CArchiveMember& member, std::string& strName)
{
    StepResult eChoice = AskName(strName, walk);
    if (eChoice != STEP_EXTRACTED)
        return eChoice == STEP_DONE ? PassData(walk, member) : STEP_END;
    std::string strLeaf;
    int nDir = walk.tree.OpenParent(strName, strLeaf);
    if (nDir >= 0 && KeepExisting(nDir, strLeaf, member, walk.options))
        return PassData(walk, member);
    CMemberOutput output;
    if (nDir < 0 || !IsFileName(strLeaf) || !output.Open(walk, nDir, strLeaf, member.status.nMode)) {
        ReportMessage(strName + ": create file fails");
        return PassData(walk, member);
    }
    if (walk.hooks.showProgress)
        walk.hooks.showProgress(strName);
    std::uint64_t nWritten = 0;
    DataResult eResult = CopyMemberData(walk.pArchive, member.status.nSize, member.nDataBytes,
                                        [&](const char* pBytes, std::size_t nBytes) {
                                            return WriteTelling(output, pBytes, nBytes, nWritten, member.status.nSize,
                                                                walk.hooks.showBytes);
                                        });
    if (eResult == DATA_ARCHIVE_SHORT) {
        output.KeepPartial();
        ReportMessage(DataErrorText(walk.eFormat));
        return STEP_END;
    }
    if (eResult == DATA_OK && walk.options.bRestoreTimes)
        output.SetTimes(member.status.tModified);
    if (eResult != DATA_OK || !output.Commit()) {
        // The archive's position inside this member is lost, so the walk cannot go on.
        ReportMessage(strName + ": write file fails");
        return STEP_END;
    }
    return STEP_EXTRACTED;
}

StepResult ExtractOne(CWalk& walk)
{
    CArchiveMember member;
    if (!ReadHeader(walk, member))
        return STEP_END;
    std::string& strName = member.strName;
    ConvertName(strName);
    if (member.eKind == MEMBER_DIRECTORY) {
        walk.tree.MakeDirectories(strName);
        return PassData(walk, member);
    }
    if (member.eKind != MEMBER_FILE)
        return PassData(walk, member);
    if (!member.bChecksumOk) {
        StepResult eAnswer = AskAboutChecksum(strName);
        if (eAnswer != STEP_EXTRACTED)
            return eAnswer == STEP_DONE ? PassData(walk, member) : STEP_END;
    }
    return ExtractFile(walk, member, strName);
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
    CWalk walk(pArchive, eFormat, *pOps, options, hooks);
    int nFiles = 0;
    for (int nIndex : vecIndices) {
        // Members between the chosen ones are passed by seeking, without reading their data.
        for (; nNextMember < nIndex; nNextMember++)
            if (!pOps->SkipMember(pArchive))
                return nFiles;
        nNextMember++;
        StepResult eResult = ExtractOne(walk);
        if (eResult == STEP_END)
            return nFiles;
        if (eResult == STEP_EXTRACTED)
            nFiles++;
    }
    return nFiles;
}
