// calbrin's choice of conversion without any window: the conversion kinds in the dialog's control
// order with their switch letters and radio buttons, what the command line preselects, the OK
// check, and the dispatch of one conversion to the line-end, uucode, LZW and gzip modules.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The position of the checked button in the dialog's radio group, in control order.
enum ConversionKind : std::int16_t {
    CONV_UNIX2DOS = 0,
    CONV_DOS2UNIX = 1,
    CONV_UUENCODE = 2,
    CONV_UUDECODE = 3,
    CONV_COMPRESS = 4,
    CONV_UNCOMPRESS = 5,
    CONV_GZIP = 6,
    CONV_GUNZIP = 7,
};

struct CConversionInfo {
    ConversionKind m_eKind;
    int m_nRadioId;
    const char* m_pszRadioText;
    char m_cSwitch;
};

inline constexpr int CONVERSION_COUNT = 8;
// In control order: the index is the kind.
extern const CConversionInfo CONVERSIONS[CONVERSION_COUNT];

// The program's arguments joined by single blanks, kept at start-up when not empty.
extern std::string CommandLineText;

// The kind a command line preselects: "-" and a lower-case switch letter; anything else is
// CONV_UNIX2DOS.
std::int16_t ConversionOfCommandLine(const std::string& commandLine);

// The From text a command line gives: the text after its last '/' or '\\', lower-cased; empty
// when it holds no separator.
std::string FromOfCommandLine(const std::string& commandLine);

// The OK check after the fields were taken: false after "No input file specified".
bool CheckConversionFields(const std::string& from);

// Hears now and then how far a long conversion has read its file: the file, bytes done, its size.
// Compress and Uncompress tell it.
using ConversionProgress = std::function<void(const std::string& strFile, std::uint64_t nDone, std::uint64_t nSize)>;

// Runs one conversion with the dialog's fields; To and the UNIX name may be empty. A kind outside
// 0 to 7 runs nothing. False when the kind is unknown or the conversion failed.
bool RunConversion(std::int16_t nKind, const std::string& from, const std::string& to, const std::string& unixName,
                   const ConversionProgress& progress = nullptr);
