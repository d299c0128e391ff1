// wc: lines, words and bytes of each input file and of all together, as report lines in the
// results text. Lines and words follow the chunks a 512-byte fgets returns in text mode; bytes
// come from the directory entry. No Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct CWcCounts {
    std::int64_t nLines = 0;
    std::int64_t nWords = 0;
    std::int64_t nBytes = 0;
};

// Counts text fed in pieces of any size. Text mode: a CR directly before an LF is dropped and a
// Ctrl-Z ends the text. A chunk ends after an LF or after 511 characters; each chunk is one line,
// and its words are the runs between blanks, tabs and LFs up to its first NUL (where strtok stops).
class CWcCounter {
public:
    // False once a Ctrl-Z has ended the text; later input is ignored.
    bool Feed(const unsigned char* pData, std::size_t nSize);
    // Ends the input: a CR held back at the very end is text.
    void Finish();

    std::int64_t Lines() const { return m_nLines; }
    std::int64_t Words() const { return m_nWords; }

private:
    void FeedRawByte(unsigned char c);
    void CountChar(unsigned char c);
    std::size_t FeedFastBlocks(const unsigned char* pData, std::size_t nSize);

    std::int64_t m_nLines = 0;
    std::int64_t m_nWords = 0;
    int m_nChunkPos = 0;     // characters in the current chunk; 0 before its first one
    bool m_bInWord = false;  // the previous character of this chunk ended inside a word
    bool m_bNulSeen = false; // the rest of this chunk holds no words
    bool m_bPendingCr = false;
    bool m_bEnded = false;
};

// Lines and words of a file's text; false when it cannot be opened. Read errors end it early.
bool CountWcText(const std::string& path, CWcCounts& counts);

struct CWcOptions {
    std::string strDirectory; // the dialog's directory, where an overflow file goes
    std::string strFiles;     // blank-separated patterns
    bool bLines = true;
    bool bWords = true;
    bool bBytes = true;
};

// One report line: "%8ld " for each chosen count, then three blanks, the name and CR LF.
std::string FormatWcLine(const CWcOptions& options, const CWcCounts& counts, const std::string& name);

// The whole run: one line per file that could be counted and the total line, lower-cased.
// Returns the number of files counted.
int RunWc(const CWcOptions& options);
