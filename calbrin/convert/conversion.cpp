// The conversion table, the command line's choice and the dispatch of one conversion.
#include "calbrin/convert/conversion.h"

#include "calbrin/gzip/gzip_command.h"
#include "calbrin/lineends/line_endings.h"
#include "calbrin/lzw/lzw.h"
#include "calbrin/uucode/uucode.h"
#include "common/report.h"
#include "platform/dos_files.h"

// Compress and Uncompress stand between Uudecode and Gzip in the dialog, whatever their ids.
const CConversionInfo CONVERSIONS[CONVERSION_COUNT] = {
    {CONV_UNIX2DOS, 1000, "Unix2dos", 'u'},   {CONV_DOS2UNIX, 1001, "Dos2unix", 'd'},
    {CONV_UUENCODE, 1002, "Uuencode", 'e'},   {CONV_UUDECODE, 1003, "Uudecode", 'f'},
    {CONV_COMPRESS, 1007, "Compress", 'x'},   {CONV_UNCOMPRESS, 1008, "Uncompress", 'y'},
    {CONV_GZIP, 1004, "Gzip", 's'},           {CONV_GUNZIP, 1005, "Gunzip", 'r'},
};

// Stays empty when the program starts without arguments; the dialog then opens on CONV_UNIX2DOS
// with an empty From.
std::string CommandLineText;

namespace {

// Gives every conversion one signature, so that DISPATCH can hold them all; each takes just the
// fields it needs. The members are references to RunConversion's arguments and must not be kept
// after the call.
struct CConversionFields {
    const std::string& m_strFrom;
    const std::string& m_strTo;
    const std::string& m_strUnixName;
    const ConversionProgress& m_progress;
};

bool RunUnix2dos(const CConversionFields& f) { return ConvertLineEndings(TO_DOS, f.m_strFrom, f.m_strTo) > 0; }
bool RunDos2unix(const CConversionFields& f) { return ConvertLineEndings(TO_UNIX, f.m_strFrom, f.m_strTo) > 0; }
bool RunUudecode(const CConversionFields& f) { return UudecodeFile(f.m_strFrom) > 0; }
bool RunCompress(const CConversionFields& f) { return CompressFiles(false, f.m_strFrom, f.m_strTo, f.m_progress) > 0; }
bool RunUncompress(const CConversionFields& f) { return CompressFiles(true, f.m_strFrom, f.m_strTo, f.m_progress) > 0; }
// True here means that the gzip program could be started; its own outcome is not looked at.
bool RunGzipOn(const CConversionFields& f) { return RunGzip(false, f.m_strFrom); }
bool RunGunzipOn(const CConversionFields& f) { return RunGzip(true, f.m_strFrom); }

bool RunUuencode(const CConversionFields& f)
{
    // Without a UNIX name the From text itself is recorded, exactly as typed.
    const std::string& recorded = f.m_strUnixName.empty() ? f.m_strFrom : f.m_strUnixName;
    return UuencodeFile(f.m_strFrom, recorded, f.m_strTo);
}

using ConversionFunction = bool (*)(const CConversionFields&);

// Indexed by ConversionKind.
constexpr ConversionFunction DISPATCH[CONVERSION_COUNT] = {
    RunUnix2dos, RunDos2unix, RunUuencode, RunUudecode, RunCompress, RunUncompress, RunGzipOn, RunGunzipOn,
};

} // namespace

std::int16_t ConversionOfCommandLine(const std::string& commandLine)
{
    // Just the second character is compared, and case counts: "-x" and "-xyz" both give
    // CONV_COMPRESS, while "-X" falls through to the default.
    if (commandLine.size() < 2 || commandLine[0] != '-')
        return CONV_UNIX2DOS;
    for (const CConversionInfo& info : CONVERSIONS)
        if (info.m_cSwitch == commandLine[1])
            return info.m_eKind;
    return CONV_UNIX2DOS;
}

std::string FromOfCommandLine(const std::string& commandLine)
{
    // "-x c:\data\A.TXT" gives "a.txt", without its directory. "-x a.txt" gives nothing, as it has
    // no separator.
    std::size_t separator = platform::LastSeparator(commandLine);
    if (separator == std::string::npos)
        return "";
    return platform::AsciiLower(commandLine.substr(separator + 1));
}

// Tests for emptiness alone, so a From of blanks passes. On false, OnOK leaves the dialog open and
// returns to the From field.
bool CheckConversionFields(const std::string& from)
{
    if (!from.empty())
        return true;
    ReportMessage("No input file specified");
    return false;
}

bool RunConversion(std::int16_t nKind, const std::string& from, const std::string& to, const std::string& unixName,
                   const ConversionProgress& progress)
{
    // The kind indexes DISPATCH directly, so this test must come first; the dialog's m_nProgram
    // starts at -1, which would read before the table.
    if (nKind < 0 || nKind >= CONVERSION_COUNT)
        return false;
    return DISPATCH[nKind](CConversionFields{from, to, unixName, progress});
}
