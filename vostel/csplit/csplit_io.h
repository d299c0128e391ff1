// The text-mode files of csplit. The input is read once, in large blocks, as a DOS text-mode read
// would return it: lines of at most 511 characters (a longer one is several lines), CR LF taken
// as LF, Ctrl-Z as the end. A search looks at whole blocks for what a match must hold and cuts
// lines only around what it finds; the lines behind it go into the piece as the block moves on.
// A piece is written with CR LF line ends and counts its bytes.
#pragma once

#include "vostel/csplit/csplit.h"
#include "vostel/regex/regex.h"

#include <cstdint>
#include <string>
#include <vector>

class CPieceOutput {
public:
    ~CPieceOutput();
    bool Create(const std::string& strPath);
    // Input text of whole lines: every line feed that no CR precedes is written as CR LF.
    void WriteText(const char* pText, std::size_t nSize);
    // Closes the piece; the number of bytes it holds.
    std::uint64_t Close();
    // A write or the close failed (a full disk): the piece is not whole.
    bool Failed() const { return m_bFailed; }

private:
    void Append(const char* pData, std::size_t nSize);
    void Flush();

    int m_nFd = -1;
    std::vector<char> m_vBuffer;
    std::size_t m_nFill = 0;
    std::uint64_t m_nBytes = 0;
    bool m_bFailed = false;
};

// Where a search stopped: the number of the line it matched (or of the line after the last one),
// and whether the input ended first or the expression gave up on that line.
struct CScanResult {
    std::int64_t nLine = 0;
    bool bEnded = false;
    bool bGaveUp = false;
};

class CTextInput {
public:
    CTextInput();
    ~CTextInput();
    // Only a regular file is read: a device or a FIFO is refused.
    bool Open(const std::string& strPath);
    // The file at strPath is this input (same device and inode).
    bool IsSameFile(const std::string& strPath) const;

    // The number of the next line to copy (from 1).
    std::int64_t CurrentLine() const { return m_nCopyLine; }
    // Copies up to nLines lines into the piece (null: skips them); false when the input ended
    // before that many.
    bool CopyLines(std::int64_t nLines, CPieceOutput* pPiece);
    // No line is left to copy.
    bool AtEnd();
    // Searches from the current line on (that line included) for the first line the expression
    // given to RegexBeginLines matches. The lines that the cut, nOffset lines from the match, is
    // sure to come after are copied into the piece (or skipped) meanwhile.
    CScanResult Scan(const CRegexFilter& filter, std::int64_t nOffset, CPieceOutput* pPiece);
    // The text at the current line, for choosing a filter; may be empty.
    void Sample(const char*& pText, std::size_t& nSize);

private:
    enum ChunkState { CHUNK_OK, CHUNK_NEED_DATA, CHUNK_END };
    ChunkState ChunkAt(std::uint64_t nAt, std::uint64_t& nTextEnd, std::uint64_t& nNext) const;
    std::int64_t CountLines(std::uint64_t nFrom, std::uint64_t nTo, std::uint64_t& nLineStart) const;
    bool Refill(std::uint64_t nKeepFrom);
    void Reposition();
    char* At(std::uint64_t nOffset) { return m_vBuffer.data() + (nOffset - m_nBase); }
    std::uint64_t WindowEnd() const { return m_nBase + m_nFill; }
    bool MakeRoom(std::uint64_t nScanAt, std::int64_t nScanLine, std::int64_t nOffset, CPieceOutput* pPiece);
    void CopyBytes(std::uint64_t nTo, std::int64_t nLine, CPieceOutput* pPiece);

    int m_nFd = -1;
    std::vector<char> m_vBuffer;    // one byte more than a block, for the zero after a last line
    std::uint64_t m_nBase = 0;      // file offset of the buffer's first byte
    std::size_t m_nFill = 0;
    bool m_bEnd = false;            // the window reaches the end of the text
    std::uint64_t m_nDevice = 0;
    std::uint64_t m_nInode = 0;
    std::int64_t m_nCopyLine = 1;
    std::uint64_t m_nCopyAt = 0;    // where the current line starts
    bool m_bCopyBehind = false;     // the window moved past m_nCopyAt: read it again to copy
};
