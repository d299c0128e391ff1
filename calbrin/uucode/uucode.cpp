// uuencode and uudecode: the line format, the DOS text-stream reader, the header rules and the
// names of decoded files.
#include "calbrin/uucode/uucode.h"

#include "calbrin/lineends/file_io.h"
#include "common/report.h"
#include "platform/dos_files.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t LINE_BYTES = 45;
// The decoder's input is read in pieces of this size: small enough that the kernel copies into a
// buffer still in cache, which measured faster than pieces of a megabyte.
constexpr std::size_t READ_BUFFER_SIZE = 64 * 1024;
// Input pieces and their encoded text stay in the processor's cache: 64 KiB of input per read.
constexpr std::size_t READ_LINES = 1456;
constexpr std::size_t LINE_CHARS = 61;
constexpr std::size_t HEADER_CAPACITY = 512;
constexpr std::size_t DATA_CAPACITY = 62;
constexpr std::size_t NAME_CAPACITY = 255;
constexpr unsigned OWNER_WRITE = 0200;
constexpr char CTRL_Z = 26;

const char* const NONSTANDARD_WARNING = "Warning!  Non-standard input format.\r\nResults may be suspect";

constexpr char EncodeSix(unsigned value)
{
    return static_cast<char>(' ' + (value & 077));
}

inline unsigned DecodeSix(char c)
{
    return static_cast<unsigned>(static_cast<unsigned char>(c) - ' ') & 077;
}

// The two characters of every 12-bit value, so a group of three bytes takes two look-ups.
struct CPairTable {
    char m_pairs[4096][2];
};

constexpr CPairTable MakePairTable()
{
    CPairTable table {};
    for (unsigned v = 0; v < 4096; ++v) {
        table.m_pairs[v][0] = EncodeSix(v >> 6);
        table.m_pairs[v][1] = EncodeSix(v);
    }
    return table;
}

constexpr CPairTable PAIRS = MakePairTable();

inline char* EncodeGroup(unsigned b1, unsigned b2, unsigned b3, char* pOut)
{
    unsigned v = (b1 << 16) | (b2 << 8) | b3;
    std::memcpy(pOut, PAIRS.m_pairs[v >> 12], 2);
    std::memcpy(pOut + 2, PAIRS.m_pairs[v & 07777], 2);
    return pOut + 4;
}

// A full line (45 bytes, 61 characters) and its reverse, sixteen characters at a time where the
// processor has byte shuffles; the scalar code above gives the same characters and bytes.
#if defined(__x86_64__)
__attribute__((target("ssse3"))) inline __m128i EncodeTwelve(__m128i in)
{
    // Each 3 bytes s0 s1 s2 become the 16-bit pairs s0:s1 and s1:s2, from which the four 6-bit
    // values are cut by multiplies that shift each one into its own byte.
    in = _mm_shuffle_epi8(in, _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
    __m128i ac = _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
    __m128i bd = _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
    return _mm_add_epi8(_mm_or_si128(ac, bd), _mm_set1_epi8(' '));
}

__attribute__((target("ssse3"), always_inline)) inline void EncodeFullLineBody(const unsigned char* pData, char* pOut)
{
    const auto* pIn = reinterpret_cast<const __m128i_u*>(pData);
    auto* pChars = reinterpret_cast<__m128i_u*>(pOut);
    _mm_storeu_si128(pChars, EncodeTwelve(_mm_loadu_si128(pIn)));
    _mm_storeu_si128(reinterpret_cast<__m128i_u*>(pOut + 16), EncodeTwelve(_mm_loadu_si128(reinterpret_cast<const __m128i_u*>(pData + 12))));
    _mm_storeu_si128(reinterpret_cast<__m128i_u*>(pOut + 32), EncodeTwelve(_mm_loadu_si128(reinterpret_cast<const __m128i_u*>(pData + 24))));
    // The last 12 bytes (33 to 44) from a load that ends with the line; their first group was
    // already written and is written again the same.
    __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(pData + 29));
    tail = _mm_srli_si128(tail, 4);
    _mm_storeu_si128(reinterpret_cast<__m128i_u*>(pOut + 44), EncodeTwelve(tail));
}

__attribute__((target("ssse3"))) void EncodeFullLineWide(const unsigned char* pData, char* pOut)
{
    EncodeFullLineBody(pData, pOut);
}

// Whole lines with their line ends, in one loop the shuffles stay inlined in.
__attribute__((target("ssse3"))) char* EncodeFullLinesWide(const unsigned char* pData, std::size_t nLines, char* pOut)
{
    for (std::size_t i = 0; i < nLines; ++i, pData += LINE_BYTES, pOut += LINE_CHARS + 2) {
        *pOut = EncodeSix(LINE_BYTES);
        EncodeFullLineBody(pData, pOut + 1);
        pOut[LINE_CHARS] = '\r';
        pOut[LINE_CHARS + 1] = '\n';
    }
    return pOut;
}

__attribute__((target("ssse3"))) inline __m128i DecodeSixteen(__m128i chars)
{
    __m128i values = _mm_and_si128(_mm_sub_epi8(chars, _mm_set1_epi8(' ')), _mm_set1_epi8(077));
    __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
    __m128i words = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
    return _mm_shuffle_epi8(words, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

// Writes 45 bytes and up to 4 bytes after them.
__attribute__((target("ssse3"))) void DecodeFullLineWide(const char* pChars, unsigned char* pOut)
{
    for (int i = 0; i < 3; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i_u*>(pOut + 12 * i),
                         DecodeSixteen(_mm_loadu_si128(reinterpret_cast<const __m128i_u*>(pChars + 16 * i))));
    // Characters 44 to 59 give bytes 33 to 44, the first three of them again.
    _mm_storeu_si128(reinterpret_cast<__m128i_u*>(pOut + 33),
                     DecodeSixteen(_mm_loadu_si128(reinterpret_cast<const __m128i_u*>(pChars + 44))));
}

bool HaveShuffles()
{
    static const bool bHave = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return bHave;
}
#endif

// Writes the count character and four characters per started group; returns the end.
char* EncodeLineInto(const unsigned char* pData, std::size_t nSize, char* pOut)
{
#if defined(__x86_64__)
    if (nSize == LINE_BYTES && HaveShuffles()) {
        *pOut = EncodeSix(LINE_BYTES);
        EncodeFullLineWide(pData, pOut + 1);
        return pOut + LINE_CHARS;
    }
#endif
    *pOut++ = EncodeSix(static_cast<unsigned>(nSize));
    std::size_t nWhole = nSize - nSize % 3;
    for (std::size_t i = 0; i < nWhole; i += 3)
        pOut = EncodeGroup(pData[i], pData[i + 1], pData[i + 2], pOut);
    // The last group is padded with zero bytes.
    if (nSize % 3 == 1)
        pOut = EncodeGroup(pData[nWhole], 0, 0, pOut);
    else if (nSize % 3 == 2)
        pOut = EncodeGroup(pData[nWhole], pData[nWhole + 1], 0, pOut);
    return pOut;
}

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Like ReadTextLine, also telling whether the line end was reached.
std::size_t ReadLinePart(char* buffer, std::size_t capacity, calbrin::CTextInput& file, bool& bEnded, bool& bLineDone)
{
    std::size_t n = 0;
    bEnded = false;
    bLineDone = false;
    while (n < capacity) {
        n += file.TakePlain(buffer + n, capacity - n);
        if (n == capacity)
            break;
        int c = file.GetChar();
        if (c < 0) {
            bEnded = n == 0;
            return n;
        }
        if (c == '\n') {
            bLineDone = true;
            return n;
        }
        buffer[n++] = static_cast<char>(c);
    }
    // A full buffer whose line end comes next is a whole line.
    if (file.PeekChar() == '\n') {
        file.GetChar();
        bLineDone = true;
    }
    return n;
}

void SkipRestOfLine(calbrin::CTextInput& file)
{
    int c = 0;
    while ((c = file.GetChar()) >= 0 && c != '\n') {
    }
}

// "begin", white space, an octal mode, white space, a name. Anything else is text around the
// encoded files, so a "beginning" in a mail body is not taken for a header.
bool ParseHeader(const char* line, std::size_t nSize, unsigned& nMode, std::string& name)
{
    std::size_t i = 5;
    if (nSize <= i || std::strncmp(line, "begin", 5) != 0 || !IsAsciiSpace(line[i]))
        return false;
    while (i < nSize && IsAsciiSpace(line[i]))
        ++i;
    std::size_t nDigits = 0;
    nMode = 0;
    for (; i < nSize && line[i] >= '0' && line[i] <= '7'; ++i, ++nDigits)
        nMode = ((nMode << 3) | static_cast<unsigned>(line[i] - '0')) & 07777;
    if (nDigits == 0 || i >= nSize || !IsAsciiSpace(line[i]))
        return false;
    while (i < nSize && IsAsciiSpace(line[i]))
        ++i;
    std::size_t nStart = i;
    while (i < nSize && !IsAsciiSpace(line[i]) && line[i] != '\0' && i - nStart < NAME_CAPACITY)
        ++i;
    name.assign(line + nStart, i - nStart);
    return !name.empty();
}

// Finds the next header; false at the end of the input.
bool FindHeader(calbrin::CTextInput& file, unsigned& nMode, std::string& name)
{
    char line[HEADER_CAPACITY];
    for (;;) {
        std::memset(line, 0, sizeof line);
        bool bEnded = false;
        bool bLineDone = false;
        std::size_t n = ReadLinePart(line, sizeof line, file, bEnded, bLineDone);
        if (bEnded)
            return false;
        // An overlong line is one line: its rest must not be read as data.
        if (!bLineDone)
            SkipRestOfLine(file);
        if (ParseHeader(line, n, nMode, name))
            return true;
    }
}

inline void DecodeGroups(const char* pIn, std::size_t nGroups, unsigned char* pOut)
{
    for (std::size_t g = 0; g < nGroups; ++g, pIn += 4, pOut += 3) {
        unsigned d1 = DecodeSix(pIn[0]), d2 = DecodeSix(pIn[1]);
        unsigned d3 = DecodeSix(pIn[2]), d4 = DecodeSix(pIn[3]);
        pOut[0] = static_cast<unsigned char>((d1 << 2) | (d2 >> 4));
        pOut[1] = static_cast<unsigned char>((d2 << 4) | (d3 >> 2));
        pOut[2] = static_cast<unsigned char>((d3 << 6) | d4);
    }
}

// The 45 bytes of a full line's 60 characters; up to LINE_SLACK bytes after them are overwritten.
constexpr std::size_t LINE_SLACK = 4;

void DecodeFullLine(const char* pChars, unsigned char* pOut)
{
#if defined(__x86_64__)
    if (HaveShuffles()) {
        DecodeFullLineWide(pChars, pOut);
        return;
    }
#endif
    DecodeGroups(pChars, LINE_BYTES / 3, pOut);
}

// The next data line, blank-filled to DATA_CAPACITY characters: straight from the input's buffer
// when it lies whole there and is long enough, else copied into line. Null at the end of the input.
const char* NextDataLine(calbrin::CTextInput& file, char* line)
{
    const char* pLine = nullptr;
    std::size_t nLength = 0;
    if (file.TakeBufferedLine(pLine, nLength, DATA_CAPACITY)) {
        // A full line (count and 60 characters) needs no blanks added.
        if (nLength >= LINE_CHARS)
            return pLine;
        std::memset(line, ' ', DATA_CAPACITY);
        std::memcpy(line, pLine, nLength);
        return line;
    }
    std::memset(line, ' ', DATA_CAPACITY);
    return ReadTextLine(line, DATA_CAPACITY, file);
}

// Decodes data lines into output up to the end of this file's data.
void DecodeData(calbrin::CTextInput& file, calbrin::COutputFile& output)
{
    char lineBuffer[DATA_CAPACITY];
    // Decoded bytes are gathered and handed to the output in pieces large enough to be written
    // without another copy.
    std::vector<unsigned char> bytes(128 * 1024);
    std::size_t nUsed = 0;
    for (;;) {
        const char* line = NextDataLine(file, lineBuffer);
        if (!line || std::strncmp(line, "end", 3) == 0)
            break;
        unsigned nCount = DecodeSix(line[0]);
        if (nCount == 0)
            break;
        // A count above 45 declares more than a line can carry: the data is not ours to guess.
        if (nCount > LINE_BYTES) {
            ReportMessage(NONSTANDARD_WARNING);
            break;
        }
        if (nUsed + LINE_BYTES + LINE_SLACK > bytes.size()) {
            output.Write(reinterpret_cast<const char*>(bytes.data()), nUsed);
            nUsed = 0;
        }
        // Full lines, nearly all of them, decode with a loop of fixed length.
        if (nCount == LINE_BYTES)
            DecodeFullLine(line + 1, bytes.data() + nUsed);
        else
            DecodeGroups(line + 1, (nCount + 2) / 3, bytes.data() + nUsed);
        nUsed += nCount;
    }
    output.Write(reinterpret_cast<const char*>(bytes.data()), nUsed);
}

bool IsInputFile(const std::string& path, const struct stat& input)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && st.st_dev == input.st_dev && st.st_ino == input.st_ino;
}

// True when a directory on the way to path is a symbolic link, which could lead out of the
// current directory.
bool PassesThroughLink(const std::string& path)
{
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        struct stat st {};
        if (lstat(path.substr(0, slash).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return true;
    }
    return false;
}

bool DecodeOneFile(calbrin::CTextInput& file, const struct stat& input, unsigned nMode, const std::string& recorded)
{
    std::string dosName = MakeDosFileName(recorded);
    std::string path = MakeDecodedPath(dosName);
    calbrin::COutputFile output;
    // Truncating the input while it is read would lose the rest of it; a link already lying in
    // the directory must not carry the output elsewhere.
    if (path.empty() || IsInputFile(path, input) || PassesThroughLink(path) || !output.OpenDirect(path, true)) {
        ReportMessage("cant create file " + dosName);
        return false;
    }
    DecodeData(file, output);
    if (output.Commit() != calbrin::OUTPUT_OK) {
        ReportMessage("cant write file " + dosName);
        return true;
    }
    if ((nMode & OWNER_WRITE) == 0)
        platform::MakeReadOnly(path);
    return true;
}

bool WriteEncoded(calbrin::CInputFile& input, const std::string& recordedName, calbrin::COutputFile& output)
{
    char header[64];
    std::snprintf(header, sizeof header, "begin %3o ", input.Mode() & 0777);
    std::string text = header + recordedName + "\r\n";
    output.Write(text.data(), text.size());
    std::vector<char> buffer(LINE_BYTES * READ_LINES);
    std::vector<char> lines(READ_LINES * (LINE_CHARS + 2));
    for (;;) {
        std::size_t nFilled = 0;
        long nRead = 0;
        // Full pieces, so that only the last line is short even when reads come back short.
        while (nFilled < buffer.size() && (nRead = input.Read(buffer.data() + nFilled, buffer.size() - nFilled)) > 0)
            nFilled += static_cast<std::size_t>(nRead);
        if (nRead < 0)
            return false;
        const unsigned char* pData = reinterpret_cast<const unsigned char*>(buffer.data());
        char* pOut = lines.data();
        std::size_t nAt = 0;
#if defined(__x86_64__)
        if (HaveShuffles()) {
            std::size_t nFull = nFilled / LINE_BYTES;
            pOut = EncodeFullLinesWide(pData, nFull, pOut);
            nAt = nFull * LINE_BYTES;
        }
#endif
        for (; nAt < nFilled; nAt += LINE_BYTES) {
            pOut = EncodeLineInto(pData + nAt, std::min(LINE_BYTES, nFilled - nAt), pOut);
            *pOut++ = '\r';
            *pOut++ = '\n';
        }
        output.Write(lines.data(), static_cast<std::size_t>(pOut - lines.data()));
        if (nFilled < buffer.size())
            break;
    }
    output.Write(" \r\nend\r\n", 8);
    return true;
}

} // namespace

namespace calbrin {

CTextInput::~CTextInput()
{
    if (m_nFd >= 0)
        close(m_nFd);
}

bool CTextInput::Open(const std::string& path)
{
    m_nFd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_nFd < 0)
        return false;
    struct stat st {};
    if (fstat(m_nFd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(m_nFd);
        m_nFd = -1;
        return false;
    }
    std::size_t nSize = static_cast<std::size_t>(st.st_size) + 1;
    m_buffer.resize(std::clamp<std::size_t>(nSize, 4096, READ_BUFFER_SIZE));
    return true;
}

bool CTextInput::Refill()
{
    if (m_bEnded || m_nFd < 0)
        return false;
    ssize_t n = 0;
    do
        n = read(m_nFd, m_buffer.data(), m_buffer.size());
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        m_bEnded = true;
        m_bReadFailed = n < 0;
        return false;
    }
    m_nPos = 0;
    m_nSize = static_cast<std::size_t>(n);
    // Ctrl-Z ends a text stream: nothing after it is ever read.
    if (const void* pEnd = std::memchr(m_buffer.data(), CTRL_Z, m_nSize)) {
        m_nSize = static_cast<std::size_t>(static_cast<const char*>(pEnd) - m_buffer.data());
        m_bEnded = true;
    }
    return m_nSize > 0;
}

int CTextInput::RawGet()
{
    if (m_nPos == m_nSize && !Refill())
        return -1;
    return static_cast<unsigned char>(m_buffer[m_nPos++]);
}

std::size_t CTextInput::TakePlain(char* pOut, std::size_t nMax)
{
    if (m_nPeeked != -2 || m_nRawPeeked != -2)
        return 0;
    const char* pIn = m_buffer.data() + m_nPos;
    std::size_t nAvailable = std::min(nMax, m_nSize - m_nPos);
    std::size_t n = nAvailable;
    for (char cSpecial : {'\n', '\r'})
        if (const void* pFound = std::memchr(pIn, cSpecial, n))
            n = static_cast<std::size_t>(static_cast<const char*>(pFound) - pIn);
    std::memcpy(pOut, pIn, n);
    m_nPos += n;
    return n;
}

bool CTextInput::TakeBufferedLine(const char*& pLine, std::size_t& nLength, std::size_t nMax)
{
    if (m_nPeeked != -2 || m_nRawPeeked != -2)
        return false;
    const char* pIn = m_buffer.data() + m_nPos;
    std::size_t nAvailable = std::min(nMax + 2, m_nSize - m_nPos);
    const char* pLf = static_cast<const char*>(std::memchr(pIn, '\n', nAvailable));
    if (!pLf)
        return false;
    std::size_t n = static_cast<std::size_t>(pLf - pIn);
    if (n > 0 && pIn[n - 1] == '\r')
        --n;
    if (n > nMax)
        return false;
    pLine = pIn;
    nLength = n;
    m_nPos = static_cast<std::size_t>(pLf + 1 - m_buffer.data());
    return true;
}

int CTextInput::GetChar()
{
    if (m_nPeeked != -2) {
        int c = m_nPeeked;
        m_nPeeked = -2;
        return c;
    }
    int c = m_nRawPeeked != -2 ? m_nRawPeeked : RawGet();
    m_nRawPeeked = -2;
    if (c != '\r')
        return c;
    int next = RawGet();
    if (next == '\n')
        return '\n';
    m_nRawPeeked = next;
    return c;
}

int CTextInput::PeekChar()
{
    if (m_nPeeked == -2)
        m_nPeeked = GetChar();
    return m_nPeeked;
}

} // namespace calbrin

char* ReadTextLine(char* buffer, std::size_t capacity, calbrin::CTextInput& file)
{
    bool bEnded = false;
    bool bLineDone = false;
    ReadLinePart(buffer, capacity, file, bEnded, bLineDone);
    return bEnded ? nullptr : buffer;
}

std::string MakeDosFileName(const std::string& name)
{
    std::string result;
    for (std::size_t i = 0; i < name.size() && name[i] != '.' && result.size() < 8; ++i)
        if (!IsAsciiSpace(name[i]))
            result += name[i];
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        result += "." + name.substr(dot + 1, 3);
    return result;
}

std::string MakeDecodedPath(const std::string& name)
{
    std::string result;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..")
            result += (result.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return result;
}

std::string EncodeUuLine(const unsigned char* pData, std::size_t nSize)
{
    std::string line(LINE_CHARS, ' ');
    line.resize(static_cast<std::size_t>(EncodeLineInto(pData, nSize, line.data()) - line.data()));
    return line;
}

bool UuencodeFile(const std::string& input, const std::string& recordedName, const std::string& output)
{
    if (output.empty()) {
        ReportMessage("No ouput file specified");
        return false;
    }
    std::string inputPath = platform::ResolvePathNoCase(input);
    // In place only onto a regular file.
    bool bInPlace = calbrin::IsSameFile(inputPath, output);
    calbrin::CInputFile in;
    if (!(bInPlace ? in.OpenRegular(inputPath) : in.Open(inputPath))) {
        ReportMessage("cant open input file");
        return false;
    }
    calbrin::COutputFile out;
    // Encoding onto the input itself: the encoded text replaces it once it is complete. A
    // read-only file is not written, whichever name it is given by.
    bool bOpened = calbrin::IsSameFile(output, in)
        ? (in.Mode() & S_IWUSR) != 0 && out.OpenReplacing(calbrin::ReplacementTarget(output), "ovXXXXXX", in)
        : out.OpenDirect(output);
    if (!bOpened) {
        ReportMessage("cant create output file");
        return false;
    }
    if (!WriteEncoded(in, recordedName, out)) {
        ReportMessage("cant read input file");
        return false;
    }
    if (out.Commit() != calbrin::OUTPUT_OK) {
        ReportMessage("cant write output file");
        return false;
    }
    return true;
}

int UudecodeFile(const std::string& input)
{
    calbrin::CTextInput file;
    std::string inputPath = platform::ResolvePathNoCase(input);
    struct stat inputStatus {};
    if (!file.Open(inputPath) || stat(inputPath.c_str(), &inputStatus) != 0) {
        ReportMessage("cant open input file");
        return 0;
    }
    bool bHeaderSeen = false;
    int nFiles = 0;
    unsigned nMode = 0;
    std::string name;
    while (FindHeader(file, nMode, name)) {
        bHeaderSeen = true;
        if (!DecodeOneFile(file, inputStatus, nMode, name))
            return nFiles;
        ++nFiles;
    }
    // A read error is no end of the input: what was decoded before it may be cut short.
    if (file.ReadFailed()) {
        ReportMessage("cant read input file");
        return nFiles;
    }
    if (!bHeaderSeen)
        ReportMessage("Format error - check input file!");
    return nFiles;
}
