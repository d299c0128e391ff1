// csplit: cuts a text file into pieces named prefix + running number, before line numbers, before
// lines a pattern matches (moved by an offset), skipping sections (%re%), with {k} repeats.
// Reads in text mode, writes pieces with CR LF line ends, reports through ReportMessage and
// never touches the results text. No Qt.
#pragma once

#include <cstdint>
#include <string>

constexpr int CSPLIT_MAX_ARGUMENTS = 99;              // 100 or more are refused
constexpr const char* CSPLIT_LAST_ARGUMENT = "2147483647"; // the rest always goes into a piece
constexpr int CSPLIT_LINE_CHARS = 511;                // a longer line is read in pieces
constexpr int CSPLIT_PATTERN_BYTES = 80;
constexpr int CSPLIT_NAME_CHARS = 255;
constexpr int CSPLIT_MIN_DIGITS = 1;
constexpr int CSPLIT_MAX_DIGITS = 8;

constexpr const char* CSPLIT_MSG_NO_FILENAME = "No Filename specified!";
constexpr const char* CSPLIT_MSG_NO_ARGUMENT = "You must specify at least 1 argument";
constexpr const char* CSPLIT_MSG_NO_MEMORY = "Out of Memory - sorry";
constexpr const char* CSPLIT_MSG_TOO_MANY = "Too many input arguments [>100]";
constexpr const char* CSPLIT_MSG_CANT_OPEN = "Can't open input file";
constexpr const char* CSPLIT_MSG_INVALID_TOKEN = "Invalid token specified";
constexpr const char* CSPLIT_MSG_INVALID_FIRST = "Invalid first token specified";
constexpr const char* CSPLIT_MSG_CANT_CREATE = "Can't create output file";
// An expression with back-references that needs more work on a line than it is given: its answer
// there is unknown, so no cut can be trusted. The line's number follows.
constexpr const char* CSPLIT_MSG_TOO_COMPLEX = "Pattern too complex at line ";

struct CCsplitRequest {
    std::string strFileName;  // may carry a directory; else the current directory
    std::string strArguments; // blank-separated: n, /re/[offset], %re%[offset], {k}
    std::string strPrefix;    // may carry a directory: the pieces are created there
    int nDigits = 2;          // 1 to 8
};

// The OK checks of the dialog, in order: the message to show, or nullptr when the run may start.
const char* CheckCsplitFields(const std::string& strFileName, const std::string& strArguments);

// The piece name "%s%.*d": prefix, then the number with at least nDigits digits.
std::string FormatPieceName(const std::string& strPrefix, int nDigits, int nNumber);

// A signed decimal as the C library's atol reads it (leading blanks, a sign, digits up to the
// first non-digit), held to the 32-bit range; 0 for text that is not a number.
std::int32_t ParseCsplitNumber(const char* pszText);

// The whole run. Each failure is reported once and ends the run; the pieces completed before it
// stay, a piece cut short is removed.
// True when the run reached its end without a message.
bool RunCsplit(const CCsplitRequest& request);
