// The text-mode files of csplit: an input read in lines of at most 511 characters with CR LF
// taken as LF and Ctrl-Z as the end, that can go back to a remembered position; and a piece
// written with CR LF line ends that counts its bytes.
#pragma once

#include "vostel/csplit/csplit.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct CFileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

struct CCsplitLine {
    char szText[CSPLIT_LINE_CHARS + 1] = {}; // zero-terminated after nLength characters
    int nLength = 0;
    bool bNewline = false;                   // the line ended with a line feed
};

class CTextInput {
public:
    bool Open(const std::string& strPath);
    // False at the end of the input. A line without its line feed is the last one, or the
    // first 511 characters of a longer line.
    bool ReadLine(CCsplitLine& line);
    // No line is left: the next ReadLine would answer false.
    bool AtEnd();
    std::uint64_t Tell() const { return m_nBufferOffset + m_nPos; }
    bool Seek(std::uint64_t nOffset);
    // The file at strPath is this input (same device and inode).
    bool IsSameFile(const std::string& strPath) const;

private:
    bool EnsureAvailable(std::size_t nBytes);
    int NextCharacter();
    void CopyPlainCharacters(CCsplitLine& line);
    void ConsumeLineEnd(CCsplitLine& line);

    CFilePtr m_file;
    std::vector<char> m_vBuffer;
    std::size_t m_nPos = 0;
    std::size_t m_nFill = 0;
    std::uint64_t m_nBufferOffset = 0;
    std::uint64_t m_nDevice = 0;
    std::uint64_t m_nInode = 0;
};

class CPieceOutput {
public:
    bool Create(const std::string& strPath);
    void WriteLine(const CCsplitLine& line);
    // Closes the piece; the number of bytes it holds.
    std::uint64_t Close();
    // A write or the close failed (a full disk): the piece is not whole.
    bool Failed() const { return m_bFailed; }

private:
    void Flush();

    CFilePtr m_file;
    std::vector<char> m_vBuffer;
    std::uint64_t m_nBytes = 0;
    bool m_bFailed = false;
};
