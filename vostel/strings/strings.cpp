// strings: the run scanner, one file's scan and the report over the input file list.
#include "vostel/strings/strings.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "common/input_files.h"
#include "common/report.h"
#include "platform/dos_files.h"

namespace {

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

constexpr std::size_t STRINGS_READ_BLOCK = 65536;

bool IsPrintable(unsigned char ch)
{
    return ch >= 32 && ch <= 126;
}

} // namespace

std::string FormatStringsLine(std::uint64_t nOffset, int nRadix, const std::string& run)
{
    char prefix[32] = "";
    // The offset is kept whole: in 32 bits, files past 2 GiB would show negative or wrapped ones.
    const auto nValue = static_cast<unsigned long long>(nOffset);
    if (nRadix == RADIX_DECIMAL)
        std::snprintf(prefix, sizeof prefix, "%8llu: ", nValue);
    else if (nRadix == RADIX_OCTAL)
        std::snprintf(prefix, sizeof prefix, "%8llo: ", nValue);
    else if (nRadix == RADIX_HEX)
        std::snprintf(prefix, sizeof prefix, "%8llx: ", nValue);
    return prefix + run + "\r\n";
}

CStringsScanner::CStringsScanner(int nMinLength, int nRadix, StringsAppend append)
    : m_nMinLength(nMinLength), m_nRadix(nRadix), m_append(std::move(append))
{
    m_strRun.reserve(STRINGS_MAX_RUN);
}

void CStringsScanner::TakeBytes(const unsigned char* data, std::size_t nLength)
{
    for (std::size_t i = 0; i < nLength; ++i)
        TakeByte(data[i]);
}

void CStringsScanner::Finish()
{
    m_bPendingCr = false;
    m_strRun.clear();
}

void CStringsScanner::TakeByte(unsigned char ch)
{
    ++m_nPosition;
    if (m_bPendingCr) {
        m_bPendingCr = false;
        if (ch == '\n') {
            EndRun();
            return;
        }
        // The byte after a lone carriage return is read again; the carriage return itself is
        // not printable.
        m_strRun.clear();
    }
    if (ch == '\r') {
        m_bPendingCr = true;
        return;
    }
    if (ch == '\0' || ch == '\n') {
        EndRun();
        return;
    }
    if (!IsPrintable(ch)) {
        m_strRun.clear();
        return;
    }
    m_strRun.push_back(static_cast<char>(ch));
    // A full piece ends as if a zero byte followed, which does not move the position.
    if (m_strRun.size() == STRINGS_MAX_RUN)
        EndRun();
}

void CStringsScanner::EndRun()
{
    if (static_cast<long>(m_strRun.size()) >= m_nMinLength) {
        m_append(FormatStringsLine(m_nPosition - m_strRun.size(), m_nRadix, m_strRun));
    }
    m_strRun.clear();
}

bool ScanStringsFile(const std::string& name, const CStringsOptions& options,
                     const StringsAppend& append)
{
    CFilePtr file(std::fopen(name.c_str(), "rb"));
    if (!file) {
        ReportMessage("cant open input file");
        return false;
    }
    append("====> " + platform::AsciiLower(name) + " <====\r\n\r\n");
    CStringsScanner scanner(options.nMinLength, options.nRadix, append);
    std::vector<unsigned char> block(STRINGS_READ_BLOCK);
    std::size_t nGot = 0;
    while ((nGot = std::fread(block.data(), 1, block.size(), file.get())) > 0)
        scanner.TakeBytes(block.data(), nGot);
    scanner.Finish();
    append("\r\n");
    return true;
}

bool ReportStrings(const CStringsOptions& options, const StringsAppend& append)
{
    if (!ExpandInputFiles(options.strFiles.c_str())) {
        ReportMessage("Cant find input file");
        return false;
    }
    for (int i = 0; i < InputFileCount; ++i) {
        if (!ScanStringsFile(InputFiles[i], options, append))
            return false;
    }
    return true;
}
