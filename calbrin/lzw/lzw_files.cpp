// Compress and Uncompress on files: the input list, the output (a named file, or a "cbXXXXXX"
// temporary that replaces the input once it is complete), and one message per failure.
// A failure never touches the input and never leaves a temporary or a partial output behind.
#include "calbrin/lzw/lzw.h"

#include "common/input_files.h"
#include "common/report.h"
#include "platform/dos_files.h"
#include "platform/temp_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using lzw::LzwResult;

constexpr char TEMP_TEMPLATE[] = "cbXXXXXX";

struct CFileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

// The file being written. Unless Keep() was called, the destructor closes and deletes it.
class COutputFile {
public:
    ~COutputFile();
    bool OpenNamed(const std::string& strPath);
    bool OpenTemporary(const std::string& strDir);
    std::FILE* File() const { return m_pFile; }
    const std::string& Path() const { return m_strPath; }
    // Gives the file the owner (where allowed), group and permission bits of the one it replaces.
    bool TakeAttributes(const struct stat& original) const;
    bool Close();
    // Closes and deletes what was written.
    void Discard();
    void Keep() { m_bKeep = true; }

private:
    std::string m_strPath;
    std::FILE* m_pFile = nullptr;
    bool m_bKeep = false;
    bool m_bRemovable = false; // a device or pipe named as output is never deleted
};

COutputFile::~COutputFile()
{
    if (!m_bKeep)
        Discard();
    else if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

void COutputFile::Discard()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    m_pFile = nullptr;
    if (m_bRemovable)
        std::remove(m_strPath.c_str());
    m_strPath.clear();
    m_bRemovable = false;
}

bool COutputFile::OpenNamed(const std::string& strPath)
{
    m_pFile = std::fopen(strPath.c_str(), "wb");
    if (m_pFile == nullptr)
        return false;
    m_strPath = strPath;
    struct stat status {};
    m_bRemovable = fstat(fileno(m_pFile), &status) == 0 && S_ISREG(status.st_mode);
    return true;
}

bool COutputFile::OpenTemporary(const std::string& strDir)
{
    int nFd = platform::CreateUniqueFile(strDir, TEMP_TEMPLATE, m_strPath);
    if (nFd < 0) {
        m_strPath.clear();
        return false;
    }
    m_bRemovable = true;
    m_pFile = fdopen(nFd, "wb");
    if (m_pFile != nullptr)
        return true;
    close(nFd);
    Discard();
    return false;
}

bool COutputFile::TakeAttributes(const struct stat& original) const
{
    if (m_pFile == nullptr)
        return false;
    // A file rewritten by another user (root, say) stays its owner's; where the owner cannot be
    // kept, the group may still be. The mode comes after: a change of owner clears set-id bits.
    int nFd = fileno(m_pFile);
    if (fchown(nFd, original.st_uid, original.st_gid) != 0) {
        [[maybe_unused]] int nResult = fchown(nFd, static_cast<uid_t>(-1), original.st_gid);
    }
    return fchmod(nFd, original.st_mode & 0777) == 0;
}

bool COutputFile::Close()
{
    if (m_pFile == nullptr)
        return false;
    int nResult = std::fclose(m_pFile);
    m_pFile = nullptr;
    return nResult == 0;
}

// Where a rewrite in place lands: a symbolic link is followed, so the file it names is replaced
// and the link stays, as links do not exist for DOS programs.
std::string ResolveTarget(const std::string& strPath)
{
    char* pReal = realpath(strPath.c_str(), nullptr);
    if (pReal == nullptr)
        return strPath;
    std::string strReal = pReal;
    std::free(pReal);
    return strReal;
}

std::string DirectoryOf(const std::string& strPath)
{
    std::size_t nSep = strPath.rfind('/');
    if (nSep == std::string::npos)
        return "";
    return nSep == 0 ? "/" : strPath.substr(0, nSep);
}

bool IsSameFile(const std::string& strA, const std::string& strB)
{
    struct stat a {};
    struct stat b {};
    if (stat(strA.c_str(), &a) != 0 || stat(strB.c_str(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsReadOnly(const std::string& strPath)
{
    struct stat status {};
    return stat(strPath.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0;
}

const char* const MSG_NO_MEMORY = "Not enough memory - sorry";
const char* const MSG_NO_TEMPORARY = "cant create temporary file";
const char* const MSG_NO_INPUT = "cant open input file";
const char* const MSG_NO_OUTPUT = "cant create output file";
const char* const MSG_NOT_REPLACED = "cant replace input file";

struct CResultMessage {
    LzwResult eResult;
    bool bNamed; // the text follows the input's name and ": "
    const char* pszText;
};

const CResultMessage RESULT_MESSAGES[] = {
    {lzw::LZW_NO_SAVINGS, false, "No savings - file unchanged"},
    {lzw::LZW_NOT_COMPRESSED, false, "file not in compressed format"},
    {lzw::LZW_TOO_MANY_BITS, true, "compressed with %d bits, can only handle %d bits"},
    {lzw::LZW_CORRUPT, true, "file corrupt - cannot uncompress!"},
    {lzw::LZW_READ_ERROR, false, "cant read input file"},
    {lzw::LZW_WRITE_ERROR, false, "cant write output file"},
};

void ReportResult(LzwResult eResult, const std::string& strInput, int nMaxBits)
{
    for (const CResultMessage& message : RESULT_MESSAGES) {
        if (message.eResult != eResult)
            continue;
        char szText[64];
        std::snprintf(szText, sizeof szText, message.pszText, nMaxBits, lzw::MAX_BITS);
        ReportMessage(message.bNamed ? strInput + ": " + szText : std::string(szText));
        return;
    }
}

std::uint64_t FileSize(std::FILE* pFile)
{
    struct stat status {};
    return fstat(fileno(pFile), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// The progress of one file, told at each refill of the source.
void TellReads(lzw::CLzwSource& source, const std::string& strName, std::uint64_t nSize, const LzwProgress& progress)
{
    if (progress)
        source.SetReadHook([&strName, nSize, &progress](std::uint64_t nRead) { progress(strName, nRead, nSize); });
}

LzwResult CompressStream(std::FILE* pInput, std::FILE* pOutput, lzw::CLzwTables& tables, const std::string& strName,
                         const LzwProgress& progress)
{
    std::uint64_t nSize = FileSize(pInput);
    lzw::CLzwSource source(pInput);
    TellReads(source, strName, nSize, progress);
    lzw::CLzwSink sink(pOutput);
    return lzw::LzwCompress(source, sink, tables, lzw::ChooseHashSize(nSize));
}

LzwResult UncompressStream(std::FILE* pInput, std::FILE* pOutput, lzw::CLzwTables& tables,
                           int& nMaxBits, const std::string& strName, const LzwProgress& progress)
{
    lzw::CLzwSource source(pInput);
    TellReads(source, strName, FileSize(pInput), progress);
    lzw::CLzwHeader header;
    LzwResult eResult = lzw::ReadLzwHeader(source, header);
    nMaxBits = header.nMaxBits;
    if (eResult != lzw::LZW_OK)
        return eResult;
    lzw::CLzwSink sink(pOutput);
    return lzw::LzwDecompress(source, sink, tables, header);
}

// Closes the complete result and, in place, puts it where the input was, with its owner and
// permissions.
bool FinishOutput(COutputFile& output, bool bInPlace, const std::string& strTarget)
{
    struct stat status {};
    if (bInPlace && stat(strTarget.c_str(), &status) == 0)
        output.TakeAttributes(status);
    if (!output.Close()) {
        output.Discard();
        ReportResult(lzw::LZW_WRITE_ERROR, std::string(), 0);
        return false;
    }
    if (bInPlace && std::rename(output.Path().c_str(), strTarget.c_str()) != 0) {
        output.Discard();
        ReportMessage(MSG_NOT_REPLACED);
        return false;
    }
    output.Keep();
    return true;
}

} // namespace

bool CompressOneFile(bool bUncompress, const std::string& strName, const std::string& strOutput,
                     const LzwProgress& progress)
{
    // Messages name the file as it was given; the work is on the file found on disk.
    const std::string strInput = platform::ResolvePathNoCase(strName);
    lzw::CLzwTables tables;
    if (!tables.Allocate()) {
        ReportMessage(MSG_NO_MEMORY);
        return false;
    }
    // Writing onto the input itself would destroy it while it is read: go through a temporary.
    // An output named as another link to the input is the name that gets the result.
    bool bInPlace = strOutput.empty() || IsSameFile(strInput, strOutput);
    std::string strTarget = !bInPlace          ? strOutput
                            : strOutput.empty() ? ResolveTarget(strInput)
                                                : ResolveTarget(strOutput);
    // A read-only file cannot be deleted to make way for its replacement.
    if (bInPlace && IsReadOnly(strTarget)) {
        ReportMessage(MSG_NOT_REPLACED);
        return false;
    }
    COutputFile output;
    if (bInPlace && !output.OpenTemporary(DirectoryOf(strTarget))) {
        ReportMessage(MSG_NO_TEMPORARY);
        return false;
    }
    std::unique_ptr<std::FILE, CFileCloser> input(std::fopen(strInput.c_str(), "rb"));
    if (!input) {
        output.Discard();
        ReportMessage(MSG_NO_INPUT);
        return false;
    }
    if (!bInPlace && !output.OpenNamed(strOutput)) {
        ReportMessage(MSG_NO_OUTPUT);
        return false;
    }
    int nMaxBits = lzw::MAX_BITS;
    LzwResult eResult = bUncompress ? UncompressStream(input.get(), output.File(), tables, nMaxBits, strName, progress)
                                    : CompressStream(input.get(), output.File(), tables, strName, progress);
    if (eResult != lzw::LZW_OK) {
        input.reset();
        output.Discard();
        ReportResult(eResult, strName, nMaxBits);
        return false;
    }
    input.reset();
    return FinishOutput(output, bInPlace, strTarget);
}

int CompressFiles(bool bUncompress, const std::string& strFrom, const std::string& strTo, const LzwProgress& progress)
{
    if (!ExpandInputFiles(strFrom.c_str()))
        return 0;
    std::vector<std::string> vecNames(InputFiles.begin(), InputFiles.begin() + InputFileCount);
    // An output name only makes sense for a single input.
    const std::string strOutput = vecNames.size() == 1 ? strTo : std::string();
    int nDone = 0;
    for (const std::string& strName : vecNames)
        if (CompressOneFile(bUncompress, strName, strOutput, progress))
            nDone++;
    return nDone;
}
