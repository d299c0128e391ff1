// unix2dos and dos2unix: the byte rule, the three output modes and the run over the From and To
// texts. Large pieces go through memchr so that no byte is handled by a call of its own.
#include "calbrin/lineends/line_endings.h"

#include "calbrin/lineends/file_io.h"
#include "common/input_files.h"
#include "common/report.h"
#include "platform/dos_files.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Pieces that stay in cache: the kernel copies into them faster than into a megabyte buffer.
constexpr std::size_t READ_SIZE = 64 * 1024;

// Pairs a direction with the usage line shown when From is a directory and To is not.
struct CDirectionText {
    LineEndingDirection m_eDirection;
    const char* m_pszUsage;
};

constexpr CDirectionText DIRECTION_TEXTS[] = {
    {TO_DOS, "usage: unix2dos dir1 dir2"},
    {TO_UNIX, "usage: dos2unix dir1 dir2"},
};

// Looks the direction up by its field, not by index, so the table's order may change freely. A
// direction without an entry gives an empty text.
const char* UsageText(LineEndingDirection eDirection)
{
    for (const CDirectionText& entry : DIRECTION_TEXTS)
        if (entry.m_eDirection == eDirection)
            return entry.m_pszUsage;
    return "";
}

// Takes what follows the last '/', so "src/a.txt" gives "a.txt" and a bare name comes back whole.
// A path ending in '/' gives an empty name.
std::string EntryName(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty text is refused before any status query, so an empty To never counts as a directory.
bool IsDirectory(const std::string& path)
{
    platform::CFileStatus status;
    return !path.empty() && platform::GetFileStatus(path, status) && status.bDirectory;
}

// Runs one filter over the whole file, which lets a CR LF pair split between two reads still be
// recognised. False means a read error only; write errors stick in output until Commit returns
// them.
bool CopyConverted(LineEndingDirection eDirection, calbrin::CInputFile& input, calbrin::COutputFile& output)
{
    CLineEndingFilter filter(eDirection);
    std::vector<char> inBuffer(READ_SIZE);
    // Convert's contract asks for 2 * nSize + 1 bytes: 65536 LFs become 131072 bytes, and one more
    // is kept for a held CR.
    std::vector<char> outBuffer(2 * READ_SIZE + 1);
    long nRead = 0;
    while ((nRead = input.Read(inBuffer.data(), inBuffer.size())) > 0) {
        std::size_t n = filter.Convert(inBuffer.data(), static_cast<std::size_t>(nRead), outBuffer.data());
        output.Write(outBuffer.data(), n);
    }
    // Finish is skipped after a read error, and the caller then drops the output without
    // committing it.
    if (nRead < 0)
        return false;
    output.Write(outBuffer.data(), filter.Finish(outBuffer.data()));
    return true;
}

// By the time a failure arrives here Commit has already removed any temporary, so only the message
// is left to give.
bool ReportCommit(calbrin::OutputResult eResult, const std::string& outputName)
{
    if (eResult == calbrin::OUTPUT_WRITE_ERROR) {
        ReportMessage("cant write " + outputName);
        return false;
    }
    if (eResult == calbrin::OUTPUT_REPLACE_ERROR) {
        ReportMessage("cant replace " + outputName);
        return false;
    }
    return true;
}

} // namespace

std::size_t CLineEndingFilter::Convert(const char* pIn, std::size_t nSize, char* pOut)
{
    return m_eDirection == TO_DOS ? ConvertToDos(pIn, nSize, pOut) : ConvertToUnix(pIn, nSize, pOut);
}

// Copies the run up to each LF in one block, then writes CR LF. No state passes between pieces,
// since the byte before an LF plays no part: "a\r\n" becomes "a\r\r\n".
std::size_t CLineEndingFilter::ConvertToDos(const char* pIn, std::size_t nSize, char* pOut)
{
    char* pStart = pOut;
    const char* pEnd = pIn + nSize;
    while (pIn < pEnd) {
        const char* pLf = static_cast<const char*>(std::memchr(pIn, '\n', static_cast<std::size_t>(pEnd - pIn)));
        const char* pStop = pLf ? pLf : pEnd;
        std::memcpy(pOut, pIn, static_cast<std::size_t>(pStop - pIn));
        pOut += pStop - pIn;
        if (!pLf)
            break;
        *pOut++ = '\r';
        *pOut++ = '\n';
        pIn = pLf + 1;
    }
    return static_cast<std::size_t>(pOut - pStart);
}

// Drops a CR only once the next byte is known to be LF. The LF itself is not written here but goes
// out with the next run. Pieces "A\r" and "\nB" give "A" and then "\nB".
std::size_t CLineEndingFilter::ConvertToUnix(const char* pIn, std::size_t nSize, char* pOut)
{
    char* pStart = pOut;
    const char* pEnd = pIn + nSize;
    // The CR held back from the last piece: dropped before an LF, written before anything else.
    if (m_bPendingCr && nSize > 0) {
        // Reached only with a byte to look at; an empty piece leaves the CR held.
        m_bPendingCr = false;
        if (*pIn != '\n')
            *pOut++ = '\r';
    }
    while (pIn < pEnd) {
        const char* pCr = static_cast<const char*>(std::memchr(pIn, '\r', static_cast<std::size_t>(pEnd - pIn)));
        const char* pStop = pCr ? pCr : pEnd;
        std::memcpy(pOut, pIn, static_cast<std::size_t>(pStop - pIn));
        pOut += pStop - pIn;
        if (!pCr)
            break;
        pIn = pCr + 1;
        // No next byte to judge the CR by, so the decision passes to the next call or to Finish.
        if (pIn == pEnd) {
            m_bPendingCr = true;
            break;
        }
        // The byte after a CR is handled as the next input byte, so CR CR LF gives CR LF.
        if (*pIn != '\n')
            *pOut++ = '\r';
    }
    return static_cast<std::size_t>(pOut - pStart);
}

// A CR still held at the end has no LF after it and so belongs to the output. Clearing the flag
// makes a second call write nothing.
std::size_t CLineEndingFilter::Finish(char* pOut)
{
    if (!m_bPendingCr)
        return 0;
    m_bPendingCr = false;
    *pOut = '\r';
    return 1;
}

std::string ConvertLineEndingText(LineEndingDirection eDirection, std::string_view text)
{
    CLineEndingFilter filter(eDirection);
    std::string result(2 * text.size() + 1, '\0');
    std::size_t n = filter.Convert(text.data(), text.size(), result.data());
    // Finish writes behind the converted bytes, so the offset n must be taken before its result is
    // added.
    n += filter.Finish(result.data() + n);
    result.resize(n);
    return result;
}

// Opens the name as resolved on disk, but messages and output names use the path as given.
bool ConvertFileLineEndings(const CLineEndingRun& run, const std::string& path)
{
    std::string inputPath = platform::ResolvePathNoCase(path);
    calbrin::CInputFile input;
    if (!input.Open(inputPath)) {
        ReportMessage("cant open " + path);
        return false;
    }
    // In place wins over a target directory, and that over a plain target file. With target
    // directory "out", "src/a.txt" goes to "out/a.txt".
    std::string outputName = run.m_bInPlace ? path
        : run.m_bTargetDirectory ? platform::JoinPath(run.m_strTarget, EntryName(path))
                                 : run.m_strTarget;
    // Writing onto the input while reading it would destroy it: that case goes in place too.
    bool bReplace = run.m_bInPlace || IsSameFile(outputName, input);
    calbrin::COutputFile output;
    if (bReplace) {
        // Renaming over a file needs write permission on its directory, not on the file, so a
        // read-only input (mode 0444, say) must be refused here explicitly.
        if ((input.Mode() & S_IWUSR) == 0) {
            ReportMessage("cant replace " + outputName);
            return false;
        }
        if (!output.OpenReplacing(calbrin::ReplacementTarget(inputPath), "ovXXXXXX", input)) {
            ReportMessage("Can't create temporary file");
            return false;
        }
    } else if (!output.OpenDirect(outputName)) {
        ReportMessage("cant open " + outputName);
        return false;
    }
    // Returning without Commit leaves output's destructor to close it and remove any temporary, so
    // an input being replaced keeps its content.
    if (!CopyConverted(run.m_eDirection, input, output)) {
        ReportMessage("cant read " + path);
        return false;
    }
    return ReportCommit(output.Commit(), outputName);
}

int ConvertDirectoryLineEndings(const CLineEndingRun& run, const std::string& directory)
{
    // The search needs the right to enter the directory, as making it current would.
    if (access(directory.c_str(), X_OK) != 0) {
        ReportMessage("cant change directory");
        return 0;
    }
    // The full list is gathered before the first conversion, so temporaries and outputs created
    // along the way are not picked up as inputs.
    std::vector<platform::CFindEntry> entries =
        platform::FindFiles(platform::JoinPath(directory, "*.*"), platform::ATTR_NORMAL);
    std::sort(entries.begin(), entries.end(),
              [](const platform::CFindEntry& a, const platform::CFindEntry& b) { return a.strName < b.strName; });
    int nConverted = 0;
    for (const platform::CFindEntry& entry : entries) {
        if (entry.nAttributes & platform::ATTR_DIRECTORY)
            continue;
        // A file that fails has already been reported; it is left out of the count and the loop
        // goes on.
        if (ConvertFileLineEndings(run, platform::JoinPath(directory, entry.strName)))
            ++nConverted;
    }
    return nConverted;
}

int ConvertLineEndings(LineEndingDirection eDirection, const std::string& from, const std::string& to)
{
    CLineEndingRun run;
    run.m_eDirection = eDirection;
    run.m_strSource = from;
    run.m_strTarget = to;
    run.m_bInPlace = from.empty() || to.empty();
    bool bSourceDirectory = IsDirectory(from);
    run.m_bTargetDirectory = IsDirectory(to);
    // A source directory needs an existing target directory. An empty To ends here as well, so a
    // directory is never rewritten in place by naming it alone.
    if (bSourceDirectory && !run.m_bTargetDirectory) {
        ReportMessage(UsageText(eDirection));
        return 0;
    }
    if (bSourceDirectory)
        return ConvertDirectoryLineEndings(run, from);
    if (!ExpandInputFiles(from.c_str()))
        return 0;
    // Copies the first InputFileCount names out of the shared list, so the loop does not depend on
    // that list staying unchanged.
    const std::vector<std::string> paths(InputFiles.begin(), InputFiles.begin() + InputFileCount);
    int nConverted = 0;
    for (const std::string& path : paths)
        if (ConvertFileLineEndings(run, path))
            ++nConverted;
    return nConverted;
}
