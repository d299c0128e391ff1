// uuencode and uudecode. The encoder writes DOS text (CR LF line ends) with a blank for the value 0;
// the decoder finds every encoded file in its input, skipping the text around them, and writes
// each under its name cut to 8.3, always below the current directory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace calbrin {

// A file read the way a DOS text stream reads it: CR LF comes as LF, and Ctrl-Z ends the input.
class CTextInput {
public:
    CTextInput() = default;
    ~CTextInput();
    CTextInput(const CTextInput&) = delete;
    CTextInput& operator=(const CTextInput&) = delete;

    bool Open(const std::string& path);
    // The next character, or -1 at the end of the input (also after a read error).
    int GetChar();
    // The next character without taking it.
    int PeekChar();
    // Copies up to nMax buffered characters that need no text-stream rule (no CR or LF);
    // returns how many. 0 says: use GetChar.
    std::size_t TakePlain(char* pOut, std::size_t nMax);
    // A whole line of at most nMax characters that lies in the buffer, without its line end;
    // false (nothing taken) when the line is longer or crosses the buffer's end.
    bool TakeBufferedLine(const char*& pLine, std::size_t& nLength, std::size_t nMax);
    // True when the input ended with a read error rather than at its end.
    bool ReadFailed() const { return m_bReadFailed; }

private:
    bool Refill();
    int RawGet();

    int m_nFd = -1;
    bool m_bEnded = false;
    bool m_bReadFailed = false;
    std::vector<char> m_buffer;
    std::size_t m_nPos = 0;
    std::size_t m_nSize = 0;
    int m_nPeeked = -2;    // a character taken ahead by PeekChar; -2: none
    int m_nRawPeeked = -2; // the byte read after a lone CR
};

} // namespace calbrin

// Reads one line into buffer: up to the line feed (taken, not stored), the end of the input, or
// capacity characters (the rest of the line then comes with the next call; a line end right after
// a full buffer ends that line). Stores no terminating zero. Returns buffer, or nullptr when the input ended before any character was read.
char* ReadTextLine(char* buffer, std::size_t capacity, calbrin::CTextInput& file);

// The name cut to DOS 8.3: up to eight characters before the first '.', white space skipped, then
// '.' and at most three characters after the last '.'.
std::string MakeDosFileName(const std::string& name);

// A decoded name made relative to the current directory: empty, "." and ".." components and a
// leading '/' are dropped. Empty when nothing is left.
std::string MakeDecodedPath(const std::string& name);

// One data line for up to 45 bytes, without its line end.
std::string EncodeUuLine(const unsigned char* pData, std::size_t nSize);

// Writes input as uuencoded text into output, recording recordedName in the "begin" line.
// False after a message.
bool UuencodeFile(const std::string& input, const std::string& recordedName, const std::string& output);

// Decodes every encoded file found in input into the current directory. Returns the number of
// files written; every problem goes through ReportMessage.
int UudecodeFile(const std::string& input);
