// strings: the runs of printable characters (codes 32 to 126) in each input file that a zero
// byte, a line feed or CR LF ends, at least a minimum length long, optionally after their offset
// in decimal, octal or hexadecimal. A run at the end of a file without a terminator is dropped;
// a run is reported in pieces of 512 characters. No Qt; the report goes to an append function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Receives each piece of report; a piece never holds a zero byte.
using StringsAppend = std::function<void(const std::string& text)>;

enum StringsRadix { RADIX_NONE = 0, RADIX_DECIMAL = 1, RADIX_OCTAL = 2, RADIX_HEX = 3 };

// The dialog's values.
struct CStringsOptions {
    std::string strFiles;     // blank-separated patterns
    std::string strDirectory; // directory of the run (for the overflow file)
    std::int16_t nMinLength = 0;
    int nRadix = -1;          // StringsRadix; anything else prints no offset
};

// Longest piece of a run that is reported as one line.
constexpr std::size_t STRINGS_MAX_RUN = 512;

// One report line: the offset prefix ("%8ld: ", "%8lo: ", "%8lx: " or nothing), the run, CR LF.
std::string FormatStringsLine(std::uint64_t nOffset, int nRadix, const std::string& run);

// The scan of one byte stream, fed in blocks of any size. Each reported line goes to the append
// function. The offset of a line is the position after its terminator minus the run's length.
class CStringsScanner {
public:
    CStringsScanner(int nMinLength, int nRadix, StringsAppend append);

    void TakeBytes(const unsigned char* data, std::size_t nLength);
    // The end of the stream: a pending run is dropped.
    void Finish();

private:
    void TakeByte(unsigned char ch);
    void EndRun();

    int m_nMinLength;
    int m_nRadix;
    StringsAppend m_append;
    std::string m_strRun;
    std::uint64_t m_nPosition = 0; // bytes consumed so far
    bool m_bPendingCr = false;     // a carriage return waits for the next byte
};

// The scan of one file: its header, its lines, an empty line. False (after "cant open input
// file") when it cannot be opened.
bool ScanStringsFile(const std::string& name, const CStringsOptions& options,
                     const StringsAppend& append);

// The whole report for the files that the patterns name, in the current directory; stops at the
// first file that cannot be opened. False when no file matched or a scan failed.
bool ReportStrings(const CStringsOptions& options, const StringsAppend& append);

// The utility's run: ReportStrings into the results text (BeginOutput ... EndOutput).
bool RunStrings(const CStringsOptions& options);
