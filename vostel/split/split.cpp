// split and unsplit: piece names, the split by lines or by blocks, and the join.
#include "vostel/split/split.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/report.h"
#include "platform/dos_files.h"
#include "platform/regular_file.h"
#include "platform/temp_file.h"

namespace {

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

constexpr std::size_t SPLIT_READ_BUFFER = 1 << 18;

const char MSG_CANT_OPEN[] = "cant open input file";
const char MSG_CANT_CREATE[] = "cant create output file";
// Read and write errors would otherwise leave short pieces or a short join behind as if all
// went well.
const char MSG_CANT_READ[] = "cant read input file";
const char MSG_CANT_WRITE[] = "cant write output file";

// Set bits of a mask, without the library call a plain build makes of the builtin.
int CountBits(std::uint64_t n)
{
    n = n - ((n >> 1) & 0x5555555555555555ull);
    n = (n & 0x3333333333333333ull) + ((n >> 2) & 0x3333333333333333ull);
    n = (n + (n >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((n * 0x0101010101010101ull) >> 56);
}

std::string PieceName(const std::string& base, const std::string& ext)
{
    return base + "." + ext;
}

// Reads lines-mode chunks: the bytes up to and including the next line feed, at most
// SPLIT_LINE_CHUNK of them. Zero bytes are kept, so a split always joins back to its input.
// Whole runs of chunks are handed out at once so that a piece is written in large blocks.
class CChunkReader {
public:
    explicit CChunkReader(std::FILE* file) : m_pFile(file), m_buffer(SPLIT_READ_BUFFER) {}

    // Up to nMaxChunks chunks as one span of the buffer; false at the end of the input.
    bool ReadChunks(std::int64_t nMaxChunks, const char*& data, std::size_t& nLength,
                    std::int64_t& nChunks)
    {
        if (m_nEnd - m_nStart < SPLIT_LINE_CHUNK && !m_bEof)
            Refill();
        if (m_nStart == m_nEnd)
            return false;
        data = m_buffer.data() + m_nStart;
        nChunks = 0;
        std::size_t nPos = m_nStart;
        std::size_t nLength1 = 0;
        for (;;) {
            nPos = FastChunks(nPos, nMaxChunks, nChunks);
            if (nChunks >= nMaxChunks || !NextChunk(nPos, nLength1))
                break;
            nPos += nLength1;
            ++nChunks;
        }
        nLength = nPos - m_nStart;
        m_nStart = nPos;
        return true;
    }

private:
    // Whole chunks from nPos on (at most nMaxChunks in all) while each is a line that ends within
    // the chunk limit: line feeds found 64 bytes at a time. Where the lines stop; what is left
    // (a long line, the buffer's end) is NextChunk's.
    std::size_t FastChunks(std::size_t nPos, std::int64_t nMaxChunks, std::int64_t& nChunks) const
    {
#if defined(__SSE2__)
        const char* base = m_buffer.data();
        std::size_t nLineStart = nPos;
        const __m128i vLf = _mm_set1_epi8('\n');
        for (std::size_t p = nPos; nChunks < nMaxChunks && m_nEnd - p >= 64; p += 64) {
            std::uint64_t nMask = 0;
            for (int nPart = 0; nPart < 4; ++nPart) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p + 16 * nPart));
                nMask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vLf)))) << (16 * nPart);
            }
            if (nMask == 0) {
                if (p + 64 - nLineStart > SPLIT_LINE_CHUNK)
                    break;
                continue;
            }
            if (p + __builtin_ctzll(nMask) + 1 - nLineStart > SPLIT_LINE_CHUNK)
                break;
            const int nFound = CountBits(nMask);
            if (nChunks + nFound >= nMaxChunks) {
                for (; nChunks < nMaxChunks; ++nChunks, nMask &= nMask - 1)
                    nLineStart = p + __builtin_ctzll(nMask) + 1;
                return nLineStart;
            }
            nChunks += nFound;
            nLineStart = p + 64 - __builtin_clzll(nMask);
        }
        return nLineStart;
#else
        (void)nMaxChunks;
        (void)nChunks;
        return nPos;
#endif
    }

    // The length of the chunk at nPos, when the buffer holds enough to know it.
    bool NextChunk(std::size_t nPos, std::size_t& nLength) const
    {
        std::size_t nAvail = std::min(m_nEnd - nPos, SPLIT_LINE_CHUNK);
        if (nAvail == 0)
            return false;
        const char* start = m_buffer.data() + nPos;
        if (const void* lf = std::memchr(start, '\n', nAvail)) {
            nLength = static_cast<const char*>(lf) - start + 1;
            return true;
        }
        nLength = nAvail;
        return nAvail == SPLIT_LINE_CHUNK || m_bEof;
    }

    void Refill()
    {
        std::memmove(m_buffer.data(), m_buffer.data() + m_nStart, m_nEnd - m_nStart);
        m_nEnd -= m_nStart;
        m_nStart = 0;
        std::size_t nGot = std::fread(m_buffer.data() + m_nEnd, 1, m_buffer.size() - m_nEnd, m_pFile);
        m_nEnd += nGot;
        if (nGot == 0 || std::feof(m_pFile) || std::ferror(m_pFile))
            m_bEof = true;
    }

    std::FILE* m_pFile;
    std::vector<char> m_buffer;
    std::size_t m_nStart = 0;
    std::size_t m_nEnd = 0;
    bool m_bEof = false;
};

// The piece being written; a failed write or close is reported once by the caller.
class CPieceWriter {
public:

    ~CPieceWriter() { Close(); }
    bool Create(const std::string& path)
    {
        m_nFd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return m_nFd >= 0;
    }
    // Large spans straight from the reader's buffer: one write each, no copy.
    bool Write(const char* data, std::size_t nLength)
    {
        while (nLength > 0) {
            const ssize_t nPut = write(m_nFd, data, nLength);
            if (nPut < 0 && errno == EINTR)
                continue;
            if (nPut <= 0)
                return false;
            data += nPut;
            nLength -= static_cast<std::size_t>(nPut);
        }
        return true;
    }
    bool Close()
    {
        if (m_nFd < 0)
            return true;
        const int nFd = m_nFd;
        m_nFd = -1;
        return close(nFd) == 0;
    }
    int Descriptor() const { return m_nFd; }

private:
    int m_nFd = -1;
};

// True when path names the very file that is open as input.
bool IsSameFile(std::FILE* input, const std::string& path)
{
    struct stat in {}, out {};
    if (fstat(fileno(input), &in) != 0 || stat(path.c_str(), &out) != 0)
        return false;
    return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// The split in progress: the input, the current piece and its unit count.
struct CSplitState {
    std::FILE* pInput = nullptr;
    std::string strPiece;
    std::int64_t nUnitsPerFile = 0;
    std::int64_t nCount = 0;
    CPieceWriter piece;

    bool CreatePiece()
    {
        // A piece named like the input would truncate it before it is read.
        if (IsSameFile(pInput, strPiece) || !piece.Create(strPiece)) {
            ReportMessage(MSG_CANT_CREATE);
            return false;
        }
        nCount = 0;
        return true;
    }
    bool ClosePiece()
    {
        if (piece.Close())
            return true;
        ReportMessage(MSG_CANT_WRITE);
        return false;
    }
    // Writes one piece of input worth nUnits units; starts the next piece when this one is full.
    bool Put(const char* data, std::size_t nLength, std::int64_t nUnits)
    {
        if (!piece.Write(data, nLength)) {
            piece.Close();
            ReportMessage(MSG_CANT_WRITE);
            return false;
        }
        nCount += nUnits;
        return nCount != nUnitsPerFile || NextPiece();
    }
    // Closes the full piece and starts the next one.
    bool NextPiece() { return ClosePiece() && AdvancePieceName(strPiece) && CreatePiece(); }
    // Units that still fit in the piece; unlimited when the units per file are not positive.
    std::int64_t Room() const { return nUnitsPerFile > 0 ? nUnitsPerFile - nCount : INT64_MAX; }
};

bool SplitLines(CSplitState& state)
{
    CChunkReader reader(state.pInput);
    const char* data = nullptr;
    std::size_t nLength = 0;
    std::int64_t nChunks = 0;
    while (reader.ReadChunks(state.Room(), data, nLength, nChunks)) {
        if (!state.Put(data, nLength, nChunks))
            return false;
    }
    if (std::ferror(state.pInput)) {
        state.piece.Close();
        ReportMessage(MSG_CANT_READ);
        return false;
    }
    return state.ClosePiece();
}

// What CopyBytes answers instead of a count.
constexpr std::int64_t COPY_READ_ERROR = -1;
constexpr std::int64_t COPY_WRITE_ERROR = -2;

// Copies up to nBytes from one descriptor to the other: in the kernel where the file systems
// allow it, else through the buffer. The count copied, 0 at the end of the input,
// COPY_READ_ERROR or COPY_WRITE_ERROR.
std::int64_t CopyBytes(int nIn, int nOut, std::int64_t nBytes, std::vector<char>& buffer,
                       bool& bKernelCopy)
{
    if (bKernelCopy) {
        ssize_t nCopied = copy_file_range(nIn, nullptr, nOut, nullptr, static_cast<std::size_t>(nBytes), 0);
        if (nCopied > 0)
            return nCopied;
        // An end or a failure is confirmed through the buffer: some file systems answer 0 for
        // files whose size they do not know, and only a plain read tells which side failed.
        bKernelCopy = false;
    }
    ssize_t nGot = 0;
    do
        nGot = read(nIn, buffer.data(), static_cast<std::size_t>(std::min<std::int64_t>(nBytes, buffer.size())));
    while (nGot < 0 && errno == EINTR);
    if (nGot < 0)
        return COPY_READ_ERROR;
    for (ssize_t nDone = 0; nDone < nGot;) {
        ssize_t nPut = write(nOut, buffer.data() + nDone, static_cast<std::size_t>(nGot - nDone));
        if (nPut < 0 && errno == EINTR)
            continue;
        if (nPut <= 0)
            return COPY_WRITE_ERROR;
        nDone += nPut;
    }
    return nGot;
}

// Blocks of nUnitSize bytes, as if read one block at a time: only the last block of the input
// can be short, and it still counts as one unit, so it may fill a piece and start an empty one.
bool SplitBlocks(CSplitState& state, std::size_t nUnitSize)
{
    std::vector<char> buffer(SPLIT_READ_BUFFER);
    const auto nUnit = static_cast<std::int64_t>(nUnitSize);
    const std::int64_t nPieceBytes = state.nUnitsPerFile > 0 ? state.nUnitsPerFile * nUnit : INT64_MAX;
    const int nIn = fileno(state.pInput);
    bool bKernelCopy = true;
    std::int64_t nWritten = 0;
    for (;;) {
        std::int64_t nWant = std::min<std::int64_t>(nPieceBytes - nWritten, 1 << 30);
        std::int64_t nCopied = CopyBytes(nIn, state.piece.Descriptor(), nWant, buffer, bKernelCopy);
        if (nCopied < 0) {
            state.piece.Close();
            ReportMessage(nCopied == COPY_READ_ERROR ? MSG_CANT_READ : MSG_CANT_WRITE);
            return false;
        }
        if (nCopied == 0)
            break;
        nWritten += nCopied;
        if (nWritten == nPieceBytes) {
            if (!state.NextPiece())
                return false;
            nWritten = 0;
        }
    }
    if (nWritten % nUnit != 0 && (nWritten + nUnit - 1) / nUnit == state.nUnitsPerFile && !state.NextPiece())
        return false;
    return state.ClosePiece();
}

// The regular file at path as a stream; null for anything else, which is never read.
CFilePtr OpenInput(const std::string& path)
{
    const int fd = platform::OpenRegularFile(path);
    CFilePtr file(fd >= 0 ? fdopen(fd, "rb") : nullptr);
    if (!file && fd >= 0)
        close(fd);
    return file;
}

// The directory part of a path ("." for a bare name).
std::string DirectoryOf(const std::string& path)
{
    std::size_t nSep = platform::LastSeparator(path);
    if (nSep == std::string::npos)
        return ".";
    return nSep == 0 ? path.substr(0, 1) : path.substr(0, nSep);
}

// A path to create: its directory looked up without regard to case, then the name itself.
std::string ResolveTarget(const std::string& path)
{
    std::size_t nSep = platform::LastSeparator(path);
    if (nSep == std::string::npos)
        return platform::ResolvePathNoCase(path);
    std::string dir = platform::ResolvePathNoCase(path.substr(0, nSep + 1));
    return platform::ResolvePathNoCase(platform::JoinPath(dir, path.substr(nSep + 1)));
}

// A symbolic link at the path is followed, so that the join replaces the file it names and the
// link stays.
std::string FollowLink(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

// Appends the rest of one stream to the other: null, or the message of what failed.
const char* CopyStream(std::FILE* from, std::FILE* to)
{
    std::vector<char> buffer(SPLIT_READ_BUFFER);
    std::size_t nGot = 0;
    while ((nGot = std::fread(buffer.data(), 1, buffer.size(), from)) > 0) {
        if (std::fwrite(buffer.data(), 1, nGot, to) != nGot)
            return MSG_CANT_WRITE;
    }
    return std::ferror(from) ? MSG_CANT_READ : nullptr;
}

// A piece to join, or null when there is no such file; a directory, device or FIFO counts as
// missing.
CFilePtr OpenPiece(const std::string& name)
{
    return OpenInput(platform::ResolvePathNoCase(name));
}

// The joined file's owner, group and permissions: those of the file it replaces (as far as
// allowed), else a new file's. Owner first, since a change of owner may clear set-id bits.
void SetNewFileMode(int fd, const std::string& target)
{
    struct stat status {};
    if (stat(target.c_str(), &status) == 0) {
        if (fchown(fd, status.st_uid, status.st_gid) != 0)
            [[maybe_unused]] int nResult = fchown(fd, static_cast<uid_t>(-1), status.st_gid);
        fchmod(fd, status.st_mode & 07777);
        return;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

// Where the join may not go: an existing file that is read-only, or a directory.
bool CanReplace(const std::string& target)
{
    platform::CFileStatus status;
    if (!platform::GetFileStatus(target, status))
        return true;
    return !status.bDirectory && !(status.nAttributes & platform::ATTR_READONLY);
}

} // namespace

std::string CheckSplitFields(const CSplitOptions& options)
{
    if (options.strFileName.empty())
        return "No Filename specified!";
    if (options.strExtension.size() != 3)
        return "Extension must be 3-characters!";
    return {};
}

std::string SplitBaseName(const std::string& fileName)
{
    std::size_t nSep = platform::LastSeparator(fileName);
    std::size_t nDot = fileName.rfind('.');
    if (nDot == std::string::npos || (nSep != std::string::npos && nDot < nSep))
        return fileName;
    return fileName.substr(0, nDot);
}

bool AdvancePieceName(std::string& name)
{
    std::size_t nLength = name.size();
    for (std::size_t i = 0; i < 3 && i < nLength; ++i) {
        char& ch = name[nLength - 1 - i];
        int nNext = static_cast<unsigned char>(ch) + 1;
        if (nNext <= 'z') {
            ch = static_cast<char>(nNext);
            return true;
        }
        ch = 'a';
    }
    ReportMessage("Too many output files.\r\nUse larger units.");
    return false;
}

bool SplitFile(const std::string& fileName, const std::string& base, const std::string& ext,
               std::size_t nUnitSize, std::int64_t nUnitsPerFile)
{
    CFilePtr input = OpenInput(fileName);
    if (!input) {
        ReportMessage(MSG_CANT_OPEN);
        return false;
    }
    CSplitState state;
    state.pInput = input.get();
    state.strPiece = PieceName(base, ext);
    state.nUnitsPerFile = nUnitsPerFile;
    if (!state.CreatePiece())
        return false;
    return nUnitSize == 0 ? SplitLines(state) : SplitBlocks(state, nUnitSize);
}

bool UnsplitFile(const std::string& fileName, const std::string& base, const std::string& ext)
{
    std::string strPiece = PieceName(base, ext);
    CFilePtr piece = OpenPiece(strPiece);
    if (!piece) {
        ReportMessage("No files to unsplit");
        return false;
    }
    std::string target = FollowLink(ResolveTarget(fileName));
    std::string tempPath;
    int fd = CanReplace(target) ? platform::CreateUniqueFile(DirectoryOf(target), "ovXXXXXX", tempPath) : -1;
    CFilePtr joined(fd >= 0 ? fdopen(fd, "wb") : nullptr);
    if (!joined) {
        if (fd >= 0)
            close(fd);
        ReportMessage(MSG_CANT_CREATE);
        return false;
    }
    SetNewFileMode(fileno(joined.get()), target);
    const char* pszFailure = nullptr;
    while (piece && pszFailure == nullptr) {
        pszFailure = CopyStream(piece.get(), joined.get());
        piece.reset();
        if (pszFailure == nullptr && AdvancePieceName(strPiece))
            piece = OpenPiece(strPiece);
    }
    if (std::fclose(joined.release()) != 0 && pszFailure == nullptr)
        pszFailure = MSG_CANT_WRITE;
    if (pszFailure == nullptr && std::rename(tempPath.c_str(), target.c_str()) != 0)
        pszFailure = MSG_CANT_CREATE;
    if (pszFailure != nullptr) {
        std::remove(tempPath.c_str());
        ReportMessage(pszFailure);
        return false;
    }
    return true;
}

bool RunSplit(const CSplitOptions& options)
{
    std::string check = CheckSplitFields(options);
    if (!check.empty()) {
        ReportMessage(check);
        return false;
    }
    // Megabytes are counted in 1024-byte blocks like kilobytes. The count is widened first: in 32
    // bits a large one would wrap into a small or negative piece size.
    std::int64_t nUnits = options.nUnitsPerFile;
    if (options.nUnit == UNIT_MEGABYTES)
        nUnits *= 1024;
    std::string ext = platform::AsciiLower(options.strExtension);
    if (options.nType == SPLIT_UNSPLIT) {
        std::string target = ResolveTarget(options.strFileName);
        return UnsplitFile(target, SplitBaseName(target), ext);
    }
    std::string input = platform::ResolvePathNoCase(options.strFileName);
    static const std::size_t unitSizes[] = {0, 1, SPLIT_BLOCK, SPLIT_BLOCK};
    bool bKnownUnit = options.nUnit >= UNIT_LINES && options.nUnit <= UNIT_MEGABYTES;
    std::size_t nUnitSize = bKnownUnit ? unitSizes[options.nUnit] : 0;
    return SplitFile(input, SplitBaseName(input), ext, nUnitSize, nUnits);
}
