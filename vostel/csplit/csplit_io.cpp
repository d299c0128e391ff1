// Text-mode reading and writing for csplit (see csplit_io.h). The input is read in binary blocks
// and translated here, so a remembered position is a plain byte offset that Seek can return to.
#include "vostel/csplit/csplit_io.h"

#include "platform/regular_file.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t INPUT_BLOCK = 64 * 1024;
constexpr std::size_t OUTPUT_BLOCK = 64 * 1024;
constexpr int CTRL_Z = 0x1a;

// The characters the plain copy stops at: line feed, CR (maybe a CR LF) and Ctrl-Z.
struct CStopTable {
    bool aStop[256] = {};
    constexpr CStopTable() : aStop()
    {
        aStop['\n'] = aStop['\r'] = aStop[CTRL_Z] = true;
    }
    constexpr bool operator[](unsigned char c) const { return aStop[c]; }
};
constexpr CStopTable STOP_CHARACTER;

} // namespace

bool CTextInput::Open(const std::string& strPath)
{
    const int fd = platform::OpenRegularFile(strPath);
    m_file.reset(fd >= 0 ? fdopen(fd, "rb") : nullptr);
    struct stat status {};
    if (!m_file || fstat(fileno(m_file.get()), &status) != 0) {
        if (!m_file && fd >= 0)
            close(fd);
        m_file.reset();
        return false;
    }
    m_nDevice = status.st_dev;
    m_nInode = status.st_ino;
    m_vBuffer.resize(INPUT_BLOCK);
    m_nPos = m_nFill = 0;
    m_nBufferOffset = 0;
    return true;
}

bool CTextInput::IsSameFile(const std::string& strPath) const
{
    struct stat status {};
    return stat(strPath.c_str(), &status) == 0 && status.st_dev == m_nDevice &&
           status.st_ino == m_nInode;
}

// At least nBytes unread bytes in the buffer, unless the file ends first.
bool CTextInput::EnsureAvailable(std::size_t nBytes)
{
    if (m_nFill - m_nPos >= nBytes)
        return true;
    const std::size_t nKept = m_nFill - m_nPos;
    std::memmove(m_vBuffer.data(), m_vBuffer.data() + m_nPos, nKept);
    m_nBufferOffset += m_nPos;
    m_nPos = 0;
    m_nFill = nKept;
    m_nFill += std::fread(m_vBuffer.data() + nKept, 1, m_vBuffer.size() - nKept, m_file.get());
    return m_nFill >= nBytes;
}

// The next character in text mode, or -1 at the end. A Ctrl-Z is left unread, so it ends the
// input again after a Seek to before it.
int CTextInput::NextCharacter()
{
    if (!EnsureAvailable(1))
        return -1;
    const int c = static_cast<unsigned char>(m_vBuffer[m_nPos]);
    if (c == CTRL_Z)
        return -1;
    if (c == '\r' && EnsureAvailable(2) && m_vBuffer[m_nPos + 1] == '\n') {
        m_nPos += 2;
        return '\n';
    }
    ++m_nPos;
    return c;
}

// A line of exactly 511 characters keeps its own line end rather than making an empty line.
void CTextInput::ConsumeLineEnd(CCsplitLine& line)
{
    if (!EnsureAvailable(1))
        return;
    if (m_vBuffer[m_nPos] == '\n') {
        ++m_nPos;
        line.bNewline = true;
    } else if (m_vBuffer[m_nPos] == '\r' && EnsureAvailable(2) && m_vBuffer[m_nPos + 1] == '\n') {
        m_nPos += 2;
        line.bNewline = true;
    }
}

// Copies plain characters straight from the buffer until a line feed, CR, Ctrl-Z, the line's
// limit or the end of the buffer; the character loop below handles whatever stopped it.
void CTextInput::CopyPlainCharacters(CCsplitLine& line)
{
    const char* p = m_vBuffer.data() + m_nPos;
    std::size_t nAvailable = m_nFill - m_nPos;
    std::size_t nRoom = static_cast<std::size_t>(CSPLIT_LINE_CHARS - line.nLength);
    const std::size_t nLimit = nAvailable < nRoom ? nAvailable : nRoom;
    std::size_t n = 0;
    while (n < nLimit && !STOP_CHARACTER[static_cast<unsigned char>(p[n])])
        ++n;
    std::memcpy(line.szText + line.nLength, p, n);
    line.nLength += static_cast<int>(n);
    m_nPos += n;
}

bool CTextInput::ReadLine(CCsplitLine& line)
{
    line.nLength = 0;
    line.bNewline = false;
    for (;;) {
        CopyPlainCharacters(line);
        if (line.nLength == CSPLIT_LINE_CHARS) {
            ConsumeLineEnd(line);
            break;
        }
        const int c = NextCharacter();
        if (c < 0)
            break;
        if (c == '\n') {
            line.bNewline = true;
            break;
        }
        line.szText[line.nLength++] = static_cast<char>(c);
        if (line.nLength == CSPLIT_LINE_CHARS) {
            ConsumeLineEnd(line);
            break;
        }
    }
    line.szText[line.nLength] = '\0';
    return line.nLength > 0 || line.bNewline;
}

bool CTextInput::AtEnd()
{
    return !EnsureAvailable(1) || m_vBuffer[m_nPos] == CTRL_Z;
}

bool CTextInput::Seek(std::uint64_t nOffset)
{
    if (nOffset >= m_nBufferOffset && nOffset <= m_nBufferOffset + m_nFill) {
        m_nPos = static_cast<std::size_t>(nOffset - m_nBufferOffset);
        return true;
    }
    if (fseeko(m_file.get(), static_cast<off_t>(nOffset), SEEK_SET) != 0)
        return false;
    m_nBufferOffset = nOffset;
    m_nPos = m_nFill = 0;
    return true;
}

bool CPieceOutput::Create(const std::string& strPath)
{
    m_file.reset(std::fopen(strPath.c_str(), "wb"));
    m_nBytes = 0;
    m_bFailed = false;
    m_vBuffer.clear();
    m_vBuffer.reserve(OUTPUT_BLOCK);
    return static_cast<bool>(m_file);
}

void CPieceOutput::Flush()
{
    if (!m_vBuffer.empty() &&
        std::fwrite(m_vBuffer.data(), 1, m_vBuffer.size(), m_file.get()) != m_vBuffer.size())
        m_bFailed = true;
    m_vBuffer.clear();
}

void CPieceOutput::WriteLine(const CCsplitLine& line)
{
    if (m_vBuffer.size() + CSPLIT_LINE_CHARS + 2 > OUTPUT_BLOCK)
        Flush();
    m_vBuffer.insert(m_vBuffer.end(), line.szText, line.szText + line.nLength);
    if (line.bNewline) {
        m_vBuffer.push_back('\r');
        m_vBuffer.push_back('\n');
    }
    m_nBytes += static_cast<std::uint64_t>(line.nLength) + (line.bNewline ? 2 : 0);
}

std::uint64_t CPieceOutput::Close()
{
    if (m_file) {
        Flush();
        if (std::fclose(m_file.release()) != 0)
            m_bFailed = true;
    }
    return m_nBytes;
}
