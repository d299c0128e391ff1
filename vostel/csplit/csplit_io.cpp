// Text-mode reading and writing for csplit (see csplit_io.h). Positions are file offsets of the
// raw bytes; a line is found from where it starts: up to its line feed (a CR before it is no
// text) when that leaves at most 511 characters, else the next 511 characters.
#include "vostel/csplit/csplit_io.h"

#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t INPUT_BLOCK = 256 * 1024;
constexpr std::size_t OUTPUT_BLOCK = 256 * 1024;
constexpr std::size_t SAMPLE_BYTES = 64 * 1024;
constexpr char CTRL_Z = 0x1a;
constexpr std::uint64_t LINE_CHARS = CSPLIT_LINE_CHARS;
// Room after the block: the zero after a last line, and 16-byte reads that pass the end of the
// text (what they see there is not used).
constexpr std::size_t BUFFER_SLACK = 64;

// The first line feed in [p, pEnd), else pEnd; may read up to 15 bytes past pEnd.
const char* FindLineFeed(const char* p, const char* pEnd)
{
#if defined(__SSE2__)
    const __m128i vLf = _mm_set1_epi8('\n');
    for (; p < pEnd; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const unsigned nMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vLf)))) {
            const char* pFound = p + __builtin_ctz(nMask);
            return pFound < pEnd ? pFound : pEnd;
        }
    }
    return pEnd;
#else
    const void* pFound = std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p));
    return pFound != nullptr ? static_cast<const char*>(pFound) : pEnd;
#endif
}

// Lines a physical line of nText characters is read as: one per 511, at least one.
std::int64_t LinesOfText(std::uint64_t nText)
{
    return nText <= LINE_CHARS ? 1 : static_cast<std::int64_t>((nText + LINE_CHARS - 1) / LINE_CHARS);
}

// Set bits of a mask, without the library call a plain build makes of the builtin.
int CountBits(std::uint64_t n)
{
    n = n - ((n >> 1) & 0x5555555555555555ull);
    n = (n & 0x3333333333333333ull) + ((n >> 2) & 0x3333333333333333ull);
    n = (n + (n >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((n * 0x0101010101010101ull) >> 56);
}

bool WriteAll(int nFd, const char* pData, std::size_t nSize)
{
    while (nSize > 0) {
        const ssize_t nDone = ::write(nFd, pData, nSize);
        if (nDone < 0 && errno == EINTR)
            continue;
        if (nDone <= 0)
            return false;
        pData += nDone;
        nSize -= static_cast<std::size_t>(nDone);
    }
    return true;
}

} // namespace

CPieceOutput::~CPieceOutput()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
}

bool CPieceOutput::Create(const std::string& strPath)
{
    m_nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    m_nBytes = 0;
    m_nFill = 0;
    m_bFailed = false;
    m_vBuffer.resize(OUTPUT_BLOCK);
    return m_nFd >= 0;
}

void CPieceOutput::Flush()
{
    if (m_nFill > 0 && !m_bFailed && !WriteAll(m_nFd, m_vBuffer.data(), m_nFill))
        m_bFailed = true;
    m_nFill = 0;
}

void CPieceOutput::Append(const char* pData, std::size_t nSize)
{
    m_nBytes += nSize;
    if (m_nFill + nSize > m_vBuffer.size()) {
        Flush();
        if (nSize >= m_vBuffer.size()) { // a large run goes straight from the input's block
            if (!m_bFailed && !WriteAll(m_nFd, pData, nSize))
                m_bFailed = true;
            return;
        }
    }
    std::memcpy(m_vBuffer.data() + m_nFill, pData, nSize);
    m_nFill += nSize;
}

// A range of whole lines never starts between a CR and its line feed, so the CR of a CR LF is
// always inside it.
void CPieceOutput::WriteText(const char* pText, std::size_t nSize)
{
    const char* const pEnd = pText + nSize;
    const char* pRun = pText;
    for (const char* p = pText; p < pEnd;) {
        const char* pLf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p)));
        if (pLf == nullptr)
            break;
        if (pLf == pText || pLf[-1] != '\r') {
            Append(pRun, static_cast<std::size_t>(pLf - pRun));
            Append("\r\n", 2);
            pRun = pLf + 1;
        }
        p = pLf + 1;
    }
    Append(pRun, static_cast<std::size_t>(pEnd - pRun));
}

std::uint64_t CPieceOutput::Close()
{
    if (m_nFd >= 0) {
        Flush();
        if (::close(m_nFd) != 0)
            m_bFailed = true;
        m_nFd = -1;
    }
    return m_nBytes;
}

CTextInput::CTextInput() = default;

CTextInput::~CTextInput()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
}

bool CTextInput::Open(const std::string& strPath)
{
    m_nFd = platform::OpenRegularFile(strPath);
    struct stat status {};
    if (m_nFd < 0 || ::fstat(m_nFd, &status) != 0)
        return false;
    ::posix_fadvise(m_nFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_nDevice = status.st_dev;
    m_nInode = status.st_ino;
    m_vBuffer.resize(INPUT_BLOCK + BUFFER_SLACK);
    return true;
}

bool CTextInput::IsSameFile(const std::string& strPath) const
{
    struct stat status {};
    return ::stat(strPath.c_str(), &status) == 0 && status.st_dev == m_nDevice &&
           status.st_ino == m_nInode;
}

// Keeps the bytes from nKeepFrom on and reads more after them. False when nothing more came.
bool CTextInput::Refill(std::uint64_t nKeepFrom)
{
    const std::size_t nDrop = static_cast<std::size_t>(nKeepFrom - m_nBase);
    std::memmove(m_vBuffer.data(), m_vBuffer.data() + nDrop, m_nFill - nDrop);
    m_nBase = nKeepFrom;
    m_nFill -= nDrop;
    if (m_bEnd || m_nFill >= INPUT_BLOCK)
        return false;
    ssize_t nRead = 0;
    do
        nRead = ::pread(m_nFd, m_vBuffer.data() + m_nFill, INPUT_BLOCK - m_nFill,
                        static_cast<off_t>(m_nBase + m_nFill));
    while (nRead < 0 && errno == EINTR);
    if (nRead <= 0) { // a read error ends the text, as it does for the C library's reads
        m_bEnd = true;
        return false;
    }
    char* pNew = m_vBuffer.data() + m_nFill;
    if (const void* pCtrlZ = std::memchr(pNew, CTRL_Z, static_cast<std::size_t>(nRead))) {
        nRead = static_cast<const char*>(pCtrlZ) - pNew;
        m_bEnd = true;
    }
    m_nFill += static_cast<std::size_t>(nRead);
    return true;
}

// The copy position fell out of the window during a search: read from it again.
void CTextInput::Reposition()
{
    m_nBase = m_nCopyAt;
    m_nFill = 0;
    m_bEnd = false;
    m_bCopyBehind = false;
}

// The line that starts at nAt: where its text ends and where the next line starts.
CTextInput::ChunkState CTextInput::ChunkAt(std::uint64_t nAt, std::uint64_t& nTextEnd, std::uint64_t& nNext) const
{
    const std::uint64_t nAvailable = WindowEnd() - nAt;
    if (nAvailable == 0)
        return m_bEnd ? CHUNK_END : CHUNK_NEED_DATA;
    const char* p = m_vBuffer.data() + (nAt - m_nBase);
    const std::size_t nLook = static_cast<std::size_t>(std::min<std::uint64_t>(nAvailable, LINE_CHARS + 2));
    if (const char* pLf = FindLineFeed(p, p + nLook); pLf < p + nLook) {
        const std::uint64_t nText = static_cast<std::uint64_t>(pLf - p) - (pLf > p && pLf[-1] == '\r' ? 1 : 0);
        if (nText <= LINE_CHARS) {
            nTextEnd = nAt + nText;
            nNext = nAt + static_cast<std::uint64_t>(pLf - p) + 1;
            return CHUNK_OK;
        }
    }
    // 511 characters, unless the text ends sooner; a CR LF right after them was seen above
    if (nAvailable < LINE_CHARS + 2 && !m_bEnd)
        return CHUNK_NEED_DATA;
    nTextEnd = nNext = nAt + std::min<std::uint64_t>(nAvailable, LINE_CHARS);
    return CHUNK_OK;
}

// Lines from nFrom (where a line starts) that end before nTo; nLineStart: where the line after
// them starts (after the last line feed before nTo, else nFrom).
std::int64_t CTextInput::CountLines(std::uint64_t nFrom, std::uint64_t nTo, std::uint64_t& nLineStart) const
{
    const char* p = m_vBuffer.data() + (nFrom - m_nBase);
    const char* const pEnd = m_vBuffer.data() + (nTo - m_nBase);
    std::int64_t nLines = 0;
#if defined(__SSE2__)
    // line feeds 64 bytes at a time; only a line longer than 511 characters needs more than one
    const char* pLineStart = p;
    const __m128i vLf = _mm_set1_epi8('\n');
    for (; pEnd - p >= 64; p += 64) {
        std::uint64_t nMask = 0;
        for (int nPart = 0; nPart < 4; ++nPart) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * nPart));
            nMask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vLf)))) << (16 * nPart);
        }
        if (nMask == 0)
            continue;
        nLines += CountBits(nMask);
        const char* pFirst = p + __builtin_ctzll(nMask);
        const std::uint64_t nGap = static_cast<std::uint64_t>(pFirst - pLineStart);
        if (nGap > LINE_CHARS)
            nLines += LinesOfText(nGap - (pFirst[-1] == '\r' ? 1 : 0)) - 1;
        pLineStart = p + 64 - __builtin_clzll(nMask);
    }
    p = pLineStart;
#endif
    while (p < pEnd) {
        const char* pLf = FindLineFeed(p, pEnd);
        if (pLf == pEnd)
            break;
        const std::uint64_t nGap = static_cast<std::uint64_t>(pLf - p);
        nLines += nGap <= LINE_CHARS ? 1 : LinesOfText(nGap - (pLf[-1] == '\r' ? 1 : 0));
        p = pLf + 1;
    }
    nLineStart = nFrom + static_cast<std::uint64_t>(p - (m_vBuffer.data() + (nFrom - m_nBase)));
    return nLines;
}

// Moves the copy position to nTo, where line nLine starts, writing what it passes.
void CTextInput::CopyBytes(std::uint64_t nTo, std::int64_t nLine, CPieceOutput* pPiece)
{
    if (pPiece != nullptr && nTo > m_nCopyAt)
        pPiece->WriteText(At(m_nCopyAt), static_cast<std::size_t>(nTo - m_nCopyAt));
    m_nCopyAt = nTo;
    m_nCopyLine = nLine;
}

bool CTextInput::CopyLines(std::int64_t nLines, CPieceOutput* pPiece)
{
    if (m_bCopyBehind)
        Reposition();
    std::uint64_t nAt = m_nCopyAt;
    std::int64_t nLine = m_nCopyLine;
    const std::int64_t nLast = nLines > INT64_MAX - nLine ? INT64_MAX : nLine + nLines;
    while (nLine < nLast) {
        std::uint64_t nTextEnd = 0;
        std::uint64_t nNext = 0;
        const ChunkState state = ChunkAt(nAt, nTextEnd, nNext);
        if (state == CHUNK_END) {
            CopyBytes(nAt, nLine, pPiece);
            return false;
        }
        if (state == CHUNK_NEED_DATA) {
            CopyBytes(nAt, nLine, pPiece);
            if (!Refill(m_nCopyAt) && !m_bEnd)
                return false;
            continue;
        }
        nAt = nNext;
        ++nLine;
    }
    CopyBytes(nAt, nLine, pPiece);
    return true;
}

bool CTextInput::AtEnd()
{
    if (m_bCopyBehind)
        Reposition();
    std::uint64_t nTextEnd = 0;
    std::uint64_t nNext = 0;
    ChunkState state;
    while ((state = ChunkAt(m_nCopyAt, nTextEnd, nNext)) == CHUNK_NEED_DATA) {
        if (!Refill(m_nCopyAt) && !m_bEnd)
            return true; // a line longer than the window cannot be: a guard against a loop
    }
    return state == CHUNK_END;
}

void CTextInput::Sample(const char*& pText, std::size_t& nSize)
{
    if (m_bCopyBehind)
        Reposition();
    if (WindowEnd() - m_nCopyAt < SAMPLE_BYTES)
        Refill(m_nCopyAt);
    pText = At(m_nCopyAt);
    nSize = static_cast<std::size_t>(std::min<std::uint64_t>(WindowEnd() - m_nCopyAt, SAMPLE_BYTES));
}

// Before the window moves on: the lines the cut is sure to come after are copied, then the
// window keeps what is still to copy and to search. When what is to copy fills the window (a
// large negative offset), the window moves on all the same and the copy reads it again.
bool CTextInput::MakeRoom(std::uint64_t nScanAt, std::int64_t nScanLine, std::int64_t nOffset,
                          CPieceOutput* pPiece)
{
    if (!m_bCopyBehind) {
        if (nOffset >= 0)
            CopyBytes(nScanAt, nScanLine, pPiece);
        else if (nScanLine + nOffset > m_nCopyLine)
            CopyLines(nScanLine + nOffset - m_nCopyLine, pPiece);
        const std::uint64_t nFreed = (std::min(m_nCopyAt, nScanAt) - m_nBase) + (INPUT_BLOCK - m_nFill);
        if (nFreed < INPUT_BLOCK / 2 && nScanAt > m_nCopyAt)
            m_bCopyBehind = true;
    }
    return Refill(m_bCopyBehind ? nScanAt : std::min(m_nCopyAt, nScanAt));
}

// Lines are counted only where a number is needed (a match, the window moving on, the end), in
// one pass over what lies between; in between the search moves by line starts alone.
CScanResult CTextInput::Scan(const CRegexFilter& filter, std::int64_t nOffset, CPieceOutput* pPiece)
{
    if (m_bCopyBehind)
        Reposition();
    CScanResult result;
    std::uint64_t nAt = m_nCopyAt;
    std::uint64_t nCountedAt = m_nCopyAt;
    std::int64_t nCountedLine = m_nCopyLine;
    // the number of the line that starts at nAt (or of the line after the last, at the end)
    const auto lineAt = [&] {
        std::uint64_t nLineStart = nCountedAt;
        nCountedLine += CountLines(nCountedAt, nAt, nLineStart);
        nCountedLine += static_cast<std::int64_t>((nAt - nLineStart + LINE_CHARS - 1) / LINE_CHARS);
        nCountedAt = nAt;
        return nCountedLine;
    };
    const auto ended = [&] {
        result.nLine = lineAt();
        result.bEnded = true;
        return result;
    };
    const bool bFiltered = !filter.strLiteral.empty() || filter.nRun > 0;
    for (;;) {
        const char* pFrom = At(nAt);
        const char* pWindowEnd = At(WindowEnd());
        const char* pCandidate = RegexNextCandidate(filter, pFrom, pWindowEnd);
        // the lines before the candidate's cannot match: on to where its line starts
        if (const void* pLf = memrchr(pFrom, '\n', static_cast<std::size_t>(pCandidate - pFrom)))
            nAt += static_cast<std::uint64_t>(static_cast<const char*>(pLf) + 1 - pFrom);
        std::uint64_t nTextEnd = 0;
        std::uint64_t nNext = 0;
        ChunkState state;
        if (pCandidate == pWindowEnd) {
            // no match starts before the window's end: pass over the pieces of a long line
            while ((state = ChunkAt(nAt, nTextEnd, nNext)) == CHUNK_OK && (nNext < WindowEnd() || m_bEnd))
                nAt = nNext;
            if (state == CHUNK_END || (m_bEnd && nAt == WindowEnd()))
                return ended();
            if (!MakeRoom(nAt, lineAt(), nOffset, pPiece) && !m_bEnd)
                return ended(); // no room and no end: cannot be, but never loop on it
            continue;
        }
        const std::uint64_t nCandidate = WindowEnd() - static_cast<std::uint64_t>(pWindowEnd - pCandidate);
        while ((state = ChunkAt(nAt, nTextEnd, nNext)) == CHUNK_OK && nNext <= nCandidate)
            nAt = nNext;
        if (state == CHUNK_NEED_DATA) {
            if (!MakeRoom(nAt, lineAt(), nOffset, pPiece) && !m_bEnd)
                return ended();
            continue;
        }
        if (state == CHUNK_END) // cannot be: the candidate lies in the window
            return ended();
        // a match holds its filtered part in its text; without a filter every line is searched
        const char* pStart = nCandidate < nTextEnd || !bFiltered ? RegexLineStart(filter, At(nAt), At(nTextEnd)) : nullptr;
        if (pStart != nullptr) {
            // the line as the matcher sees it: ended by a zero put in place for the search
            char* pEnd = At(nTextEnd);
            const char cSaved = *pEnd;
            *pEnd = '\0';
            if (filter.bFirst && nCandidate < nTextEnd)
                pStart = std::max<const char*>(pStart, At(nCandidate));
            const int nMatch = RegexSearchLine(At(nAt), pStart);
            *pEnd = cSaved;
            if (RegexGaveUp || nMatch == 1) {
                result.nLine = lineAt();
                result.bGaveUp = RegexGaveUp;
                return result;
            }
        }
        nAt = nNext;
    }
}
