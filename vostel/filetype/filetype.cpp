// file: the magic table, the three tests and the two listings.
#include "vostel/filetype/filetype.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/input_files.h"
#include "common/report.h"
#include "platform/dos_files.h"
#include "platform/registry.h"
#include "vostel/output/output.h"

// Names the kind of a file from its extension or its leading bytes, and lists the two data sources
// behind those answers. RunFileType brackets ReportFileTypes with BeginOutput and EndOutput;
// ReportFileTypes picks a listing or passes each expanded name through IdentifyFile to
// FindFileType. There one CFileHead is filled once and shared by the magic and text tests. The
// table is scanned from the top and the first hit wins, so a file with "MZ" at 0 and "MICROSOFT"
// at 369 is reported as an executable. The entry with offset -1 stops both loops over the table
// and must stay last.
const MagicEntry MagicTable[MAGIC_ENTRY_COUNT + 1] = {
    {0, 1, "\xE9", "DOS executable (.com)"},
    {0, 1, "\xEB", "DOS executable (.com)"},
    {0, 1, "\xF0", "DOS library"},
    {0, 1, "\x1A", "ARC archive"},
    {0, 1, "\x80", "OMF object libray (Microsoft relocatable)"},
    {0, 2, "LZ", "DOS executable (.exe)"},
    {0, 2, "MZ", "DOS executable (.exe)"},
    {0, 2, "\x1F\x1E", "packed file"},
    {0, 2, "\x1F\x9D", "compressed file"},
    {0, 2, "\x1F\x8B", "GNU gzip compressed file"},
    {0, 2, "#!", "UNIX shell script"},
    {0, 2, "\xDB\xA5", "MS Word for Windows 2.0 document"},
    {0, 2, "\x9B\xA5", "MS Word for Windows 1.0 document"},
    {0, 2, "?_", "Windows help file"},
    {0, 3, "ZOO", "ZOO archive"},
    {0, 4, "PMCC", "Windows GRP file"},
    {0, 4, "RIFF", "Windows WAV sound file"},
    {0, 4, "\x70\x6B\x08\x08", "TurboC BGI file"},
    {0, 4, "\x50\x4B\x08\x08", "TurboC font file"},
    {0, 4, "\x50\x4B\x03\x04", "ZIP archive"},
    {0, 4, "KWAJ", "Microsoft setup compressed file"},
    {1, 4, "FONT", "DOS code-page information file"},
    {257, 5, "ustar", "USTAR format tar archive"},
    {0, 5, "begin", "uuencoded file"},
    {0, 6, "070707", "cpio archive with ASCII header"},
    {0, 6, "070701", "SVR4 cpio archive"},
    {0, 6, "070702", "new SVR4 cpio format"},
    {369, 9, "MICROSOFT", "Windows PIF file"},
    {-1, 0, "", ""},
};

namespace {

// Capacity of the class and description buffers, as the database's readers have them.
constexpr std::size_t REG_VALUE_CAPACITY = 80;

// unique_ptr calls its deleter for non-null pointers only, so a failed fopen never reaches fclose.
struct CReadCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using CReadFilePtr = std::unique_ptr<std::FILE, CReadCloser>;

// The class that an extension names, and that class's description; either may stay empty.
// False when the extension has no entry.
bool ReadClassAndDescription(const platform::CRegKey& root, const std::string& extension,
                             std::string& strClass, std::string& strDescription)
{
    // Both outputs start empty because ListRegisteredTypes ignores the return value and prints
    // whatever they hold.
    strClass.clear();
    strDescription.clear();
    if (!root.QueryValue(extension, strClass, REG_VALUE_CAPACITY)) {
        strClass.clear();
        return false;
    }
    // An empty class would name the root itself.
    if (strClass.empty() || !root.QueryValue(strClass, strDescription, REG_VALUE_CAPACITY))
        strDescription.clear();
    // True means that the extension has an entry, even if its class is empty; FindRegisteredType
    // checks for that case itself.
    return true;
}

// Formats in two passes: the first snprintf only measures, the second writes. The format must take
// exactly two strings. With "%-24s%s\r\n", "a.txt" and "ASCII text file" the length is 24 + 15 + 2
// = 41, so 42 bytes are allocated and the final resize drops the terminating zero.
std::string FormatText(const char* pFormat, const std::string& a, const std::string& b)
{
    int nLength = std::snprintf(nullptr, 0, pFormat, a.c_str(), b.c_str());
    if (nLength <= 0)
        return {};
    std::string text(static_cast<std::size_t>(nLength) + 1, '\0');
    std::snprintf(text.data(), text.size(), pFormat, a.c_str(), b.c_str());
    text.resize(static_cast<std::size_t>(nLength));
    return text;
}

bool IsPrintablePattern(const MagicEntry& entry)
{
    for (std::size_t i = 0; i < entry.nLength; ++i) {
        unsigned char c = static_cast<unsigned char>(entry.pPattern[i]);
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

} // namespace

bool FindRegisteredType(const std::string& name, std::string& result)
{
    // The key looked up includes the dot, and the last dot counts: "a.tar.gz" asks for ".gz".
    std::size_t nDot = name.rfind('.');
    if (nDot == std::string::npos)
        return false;
    platform::CRegKey root;
    if (!root.Open(""))
        return false;
    std::string strClass;
    std::string strDescription;
    if (!ReadClassAndDescription(root, name.substr(nDot), strClass, strDescription))
        return false;
    result = !strDescription.empty() ? strDescription : strClass;
    return !result.empty();
}

bool ReadFileHead(const std::string& path, CFileHead& head)
{
    // Filling before the open leaves the buffer defined on failure too, and lets MatchMagic
    // compare beyond the end of a short file. No pattern in the table contains FF, so unread bytes
    // cannot produce a match; a new pattern with an FF byte would break that.
    std::memset(head.aBytes, 0xFF, sizeof head.aBytes);
    head.nRead = 0;
    CReadFilePtr pFile(std::fopen(platform::ResolvePathNoCase(path).c_str(), "rb"));
    if (!pFile)
        return false;
    head.nRead = std::fread(head.aBytes, 1, sizeof head.aBytes, pFile.get());
    return true;
}

const char* MatchMagic(const CFileHead& head)
{
    for (const MagicEntry* pEntry = MagicTable; pEntry->nOffset >= 0; ++pEntry) {
        // Keeps memcmp inside the buffer. The furthest entry now ends at 369 + 9 = 378 of 512
        // bytes; an entry reaching past 512 would be skipped silently.
        std::size_t nEnd = static_cast<std::size_t>(pEntry->nOffset) + pEntry->nLength;
        if (nEnd > sizeof head.aBytes)
            continue;
        // Bytes past those read still hold FF and take part in the comparison.
        if (std::memcmp(head.aBytes + pEntry->nOffset, pEntry->pPattern, pEntry->nLength) == 0)
            return pEntry->pDescription;
    }
    return nullptr;
}

const char* ClassifyText(const CFileHead& head)
{
    // The loop stops at nRead, since the FF fill would otherwise turn every file shorter than the
    // buffer into a data file. An empty file therefore counts as text.
    for (std::size_t i = 0; i < head.nRead; ++i) {
        if (head.aBytes[i] >= 0x80)
            return "data file";
    }
    return "ASCII text file";
}

std::string FindFileType(const std::string& name, bool bMagicFirst)
{
    std::string result;
    if (!bMagicFirst && FindRegisteredType(name, result))
        return result;
    // The registration test may answer first, so the file is opened only when needed.
    CFileHead head;
    // With bMagicFirst, a file that cannot be opened ends here without its extension being looked
    // up; in the other order a registered extension has already answered, whether or not the file
    // exists.
    if (!ReadFileHead(name, head))
        return "(Unknown file type)";
    if (const char* pMagic = MatchMagic(head))
        return pMagic;
    // Runs only if the first lookup was skipped, so the database is asked at most once per file.
    if (bMagicFirst && FindRegisteredType(name, result))
        return result;
    return ClassifyText(head);
}

std::string IdentifyFile(const std::string& name, bool bMagicFirst)
{
    return FormatText("%-24s%s\r\n", name, FindFileType(name, bMagicFirst));
}

int ListRegisteredTypes(const FileTypeAppend& append)
{
    platform::CRegKey root;
    if (!root.Open("")) {
        ReportMessage("cant access Windows registration database");
        return 0;
    }
    int nLines = 0;
    std::string name;
    for (std::size_t nIndex = 0; root.EnumKey(nIndex, name); ++nIndex) {
        // The root also holds keys that are not extensions; they are passed over and not counted.
        if (name.empty() || name[0] != '.')
            continue;
        std::string strClass;
        std::string strDescription;
        ReadClassAndDescription(root, name, strClass, strDescription);
        // "%-16.16s" both pads and cuts the class to 16 characters, while the description keeps
        // its full length.
        append(name + ":\t" + FormatText("%-16.16s %s\r\n", strClass, strDescription));
        ++nLines;
    }
    return nLines;
}

std::string FormatMagicPattern(const MagicEntry& entry)
{
    // One unprintable byte turns the whole pattern into hex: 50 4B 03 04 becomes "0x504b0304", not
    // "PK" and two codes.
    if (IsPrintablePattern(entry))
        return std::string(entry.pPattern, entry.nLength);
    std::string text = "0x";
    for (std::size_t i = 0; i < entry.nLength; ++i) {
        char szByte[4];
        // The cast keeps a byte such as E9 from being sign-extended to ffffffe9 where char is
        // signed; szByte has room for two digits and the zero.
        std::snprintf(szByte, sizeof szByte, "%02x", static_cast<unsigned char>(entry.pPattern[i]));
        text += szByte;
    }
    return text;
}

int ListMagicNumbers(const FileTypeAppend& append)
{
    int nLines = 0;
    for (const MagicEntry* pEntry = MagicTable; pEntry->nOffset >= 0; ++pEntry) {
        char szHead[32];
        std::snprintf(szHead, sizeof szHead, "%d\t%d\t", pEntry->nOffset, pEntry->nLength);
        // The pattern column is cut at 16 characters, which holds "0x" and seven bytes; a longer
        // unprintable pattern would lose digits here.
        append(szHead + FormatText("%-16.16s\t%s\r\n", FormatMagicPattern(*pEntry),
                                   pEntry->pDescription));
        ++nLines;
    }
    return nLines;
}

int ReportFileTypes(int nDebugMode, const std::string& patterns, bool bMagicFirst,
                    const FileTypeAppend& append)
{
    if (nDebugMode == FTDEBUG_REGISTRATION)
        return ListRegisteredTypes(append);
    if (nDebugMode == FTDEBUG_MAGIC)
        return ListMagicNumbers(append);
    if (nDebugMode != FTDEBUG_NONE)
        return 0;
    // An empty list reports nothing; ExpandInputFiles has said why.
    ExpandInputFiles(patterns.c_str());
    int nLines = 0;
    for (int i = 0; i < InputFileCount; ++i) {
        // The lower-cased name is both printed and opened, which works because ReadFileHead
        // resolves it without regard to case.
        append(IdentifyFile(platform::AsciiLower(InputFiles[static_cast<std::size_t>(i)]),
                            bMagicFirst));
        ++nLines;
    }
    return nLines;
}

int RunFileType(const std::string& directory, int nDebugMode, const std::string& patterns,
                bool bMagicFirst)
{
    // Must precede the first append: it clears the previous run's text and sets the directory
    // where an overflow file would be created.
    BeginOutput(platform::ResolvePathNoCase(directory));
    int nLines = ReportFileTypes(nDebugMode, patterns, bMagicFirst,
                                 [](const std::string& text) { AppendOutput(text); });
    EndOutput();
    return nLines;
}
