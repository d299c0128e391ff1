// wc's counting and report.
#include "vostel/wc/wc.h"

#include "common/input_files.h"
#include "common/report.h"
#include "platform/dos_files.h"
#include "platform/regular_file.h"
#include "vostel/output/output.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int CHUNK_MAX = 511; // fgets with a 512-byte buffer
constexpr unsigned char CTRL_Z = 26;
constexpr std::size_t READ_SIZE = 1 << 16;

// A carriage return is not in this set, so one that is not followed by a line feed counts as part
// of a word.
bool IsSeparator(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Owns one descriptor and closes it on every way out of the scope. A negative value, from a failed
// open, is kept for Get() to show and is not closed. Copying is deleted because two owners would
// close the same number twice.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd) : m_nFd(fd) {}
    ~CFileDescriptor()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int Get() const { return m_nFd; }

private:
    int m_nFd;
};

#if defined(__SSE2__)
// Bit i of each mask stands for byte i of a 64-byte block, so shifting a mask by one compares each
// byte with its neighbour.
struct CBlockMasks {
    std::uint64_t nLf = 0;
    std::uint64_t nSeparator = 0;
    std::uint64_t nCr = 0;
    std::uint64_t nSpecial = 0; // Ctrl-Z, NUL: left to the byte-wise path
};

// Reads exactly 64 bytes at p, so the caller must have that many left. The load takes any
// alignment, since the byte-wise path can stop anywhere.
CBlockMasks ScanBlock(const unsigned char* p)
{
    const __m128i vLf = _mm_set1_epi8('\n');
    const __m128i vSpace = _mm_set1_epi8(' ');
    const __m128i vTab = _mm_set1_epi8('\t');
    const __m128i vCr = _mm_set1_epi8('\r');
    const __m128i vCtrlZ = _mm_set1_epi8(static_cast<char>(CTRL_Z));
    const __m128i vZero = _mm_setzero_si128();
    CBlockMasks masks;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i lf = _mm_cmpeq_epi8(v, vLf);
        const __m128i sep = _mm_or_si128(lf, _mm_or_si128(_mm_cmpeq_epi8(v, vSpace), _mm_cmpeq_epi8(v, vTab)));
        const __m128i cr = _mm_cmpeq_epi8(v, vCr);
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, vCtrlZ), _mm_cmpeq_epi8(v, vZero));
        const int nShift = 16 * i;
        // Each 16-byte step yields 16 bits. They are widened to 64 before the shift, which reaches
        // 48 in the last step.
        masks.nLf |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lf))) << nShift;
        masks.nSeparator |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(sep))) << nShift;
        masks.nCr |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(cr))) << nShift;
        masks.nSpecial |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(special))) << nShift;
    }
    return masks;
}
#endif

} // namespace

// A line is counted at its first character, not at its line feed, so a last line without one still
// counts and an empty file has none. A line of 600 characters counts as two, 511 and 89, and a
// word across that break counts twice. After a NUL the rest of the chunk adds no words but still
// moves the position.
void CWcCounter::CountChar(unsigned char c)
{
    if (m_nChunkPos == 0)
        ++m_nLines;
    if (c == 0) {
        m_bNulSeen = true;
    } else if (!m_bNulSeen) {
        if (IsSeparator(c)) {
            m_bInWord = false;
        } else if (!m_bInWord) {
            ++m_nWords;
            m_bInWord = true;
        }
    }
    ++m_nChunkPos;
    if (c == '\n' || m_nChunkPos == CHUNK_MAX) {
        m_nChunkPos = 0;
        m_bInWord = false;
        m_bNulSeen = false;
    }
}

// Holds a carriage return until the next byte decides its meaning: before a line feed it is
// dropped, otherwise it is counted first and the new byte is then handled as usual. With CR CR LF,
// the first is counted and the second dropped.
void CWcCounter::FeedRawByte(unsigned char c)
{
    if (m_bPendingCr) {
        m_bPendingCr = false;
        if (c == '\n') {
            CountChar(c);
            return;
        }
        CountChar('\r');
    }
    if (c == '\r') {
        m_bPendingCr = true;
    } else if (c == CTRL_Z) {
        m_bEnded = true;
    } else {
        CountChar(c);
    }
}

// Whole 64-byte blocks that hold no Ctrl-Z or NUL, do not end in a CR and cannot reach a
// 511-character chunk break: the counts then follow from the LF and separator masks alone.
// A CR before an LF is dropped text, which counts as a separator here (the LF ends the word
// anyway); a lone CR is a word character. Returns the bytes used.
std::size_t CWcCounter::FeedFastBlocks(const unsigned char* pData, std::size_t nSize)
{
#if defined(__SSE2__)
    std::size_t nDone = 0;
    while (nSize - nDone >= 64 && !m_bPendingCr && !m_bNulSeen && m_nChunkPos + 64 < CHUNK_MAX) {
        const CBlockMasks masks = ScanBlock(pData + nDone);
        // A carriage return in byte 63 needs the first byte of the next block to be judged, so
        // such a block goes to FeedRawByte.
        if ((masks.nSpecial | (masks.nCr & (1ull << 63))) != 0)
            break;
        // Shifting the line feeds down by one lays each over the byte before it, which picks out
        // the carriage returns of CR LF pairs.
        const std::uint64_t nWordChars = ~(masks.nSeparator | (masks.nCr & (masks.nLf >> 1)));
        // A word starts where a word character has none before it; bit 0 takes its predecessor
        // from the previous block. For "ab cd" the word bits 11011 against 110110 leave 01001, two
        // starts.
        const std::uint64_t nPrevWord = (nWordChars << 1) | (m_bInWord ? 1u : 0u);
        m_nWords += __builtin_popcountll(nWordChars & ~nPrevWord);
        m_bInWord = (nWordChars >> 63) != 0;
        // Each line feed starts a new line within the block, except one in byte 63: it leaves the
        // position at 0, and the next character counts that line.
        m_nLines += (m_nChunkPos == 0 ? 1 : 0) + __builtin_popcountll(masks.nLf & ~(1ull << 63));
        if (masks.nLf == 0)
            m_nChunkPos += 64;
        else
            m_nChunkPos = __builtin_clzll(masks.nLf); // characters after the last LF
        nDone += 64;
    }
    return nDone;
#else
    return 0;
#endif
}

bool CWcCounter::Feed(const unsigned char* pData, std::size_t nSize)
{
    std::size_t i = 0;
    while (i < nSize && !m_bEnded) {
        i += FeedFastBlocks(pData + i, nSize - i);
        // At least one byte the slow way, then up to the next block start worth trying.
        const std::size_t nStop = std::min(nSize, i + 64);
        while (i < nStop && !m_bEnded)
            FeedRawByte(pData[i++]);
    }
    return !m_bEnded;
}

// Call once after the last Feed: a carriage return still held at the end has no line feed to come
// and is counted as a character.
void CWcCounter::Finish()
{
    if (m_bPendingCr && !m_bEnded)
        CountChar('\r');
    m_bPendingCr = false;
}

// Fills in lines and words only; nBytes is left to the caller.
bool CountWcText(const std::string& path, CWcCounts& counts)
{
    // A name that turned into a pipe or a device since the listing is not read.
    CFileDescriptor file(platform::OpenRegularFile(path));
    if (file.Get() < 0)
        return false;
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<unsigned char[]> pBuffer(new unsigned char[READ_SIZE]);
    CWcCounter counter;
    for (;;) {
        const ssize_t nRead = ::read(file.Get(), pBuffer.get(), READ_SIZE);
        if (nRead < 0 && errno == EINTR)
            continue; // a signal is no read error
        if (nRead <= 0 || !counter.Feed(pBuffer.get(), static_cast<std::size_t>(nRead)))
            break;
    }
    counter.Finish();
    counts.nLines = counter.Lines();
    counts.nWords = counter.Words();
    return true;
}

std::string FormatWcLine(const CWcOptions& options, const CWcCounts& counts, const std::string& name)
{
    const struct {
        bool bChosen;
        std::int64_t nCount;
    } columns[] = {{options.bLines, counts.nLines}, {options.bWords, counts.nWords}, {options.bBytes, counts.nBytes}};
    std::string strLine;
    for (const auto& column : columns) {
        if (!column.bChosen)
            continue;
        char szNumber[32];
        std::snprintf(szNumber, sizeof szNumber, "%8" PRId64 " ", column.nCount);
        strLine += szNumber;
    }
    return strLine + "   " + name + "\r\n";
}

namespace {

// The byte count is the size from the file status, so Ctrl-Z and dropped carriage returns do not
// lower it.
bool CountWcFile(const std::string& name, CWcCounts& counts)
{
    platform::CFileStatus status;
    if (!platform::GetFileStatus(name, status)) {
        ReportMessage("Cant stat input file");
        return false;
    }
    if (!CountWcText(name, counts)) {
        ReportMessage("Cant open input file");
        return false;
    }
    counts.nBytes = static_cast<std::int64_t>(status.nSize);
    return true;
}

} // namespace

// A file that fails is reported and skipped, and the rest go on. The total line is written even
// when nothing matched, then with zeros.
int RunWc(const CWcOptions& options)
{
    BeginOutput(options.strDirectory);
    CWcCounts totals;
    int nCounted = 0;
    if (ExpandInputFiles(options.strFiles.c_str()) == 0) {
        ReportMessage("Cant find input file");
    } else {
        for (int i = 0; i < InputFileCount; ++i) {
            CWcCounts counts;
            if (!CountWcFile(InputFiles[i], counts))
                continue;
            AppendOutput(FormatWcLine(options, counts, InputFiles[i]));
            totals.nLines += counts.nLines;
            totals.nWords += counts.nWords;
            totals.nBytes += counts.nBytes;
            ++nCounted;
        }
    }
    AppendOutput(FormatWcLine(options, totals, "total"));
    // Runs after the last append so that file names and the total line are lowered too.
    OutputText = OverflowFile ? LowerCasedOverflowNotice(OverflowPath) : platform::AsciiLower(OutputText);
    EndOutput();
    return nCounted;
}
