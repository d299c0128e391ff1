// The csplit run: arguments cut from a heap copy of the text, each one scanned ahead from the
// current line to find its cut, then the input is taken back and copied into the next piece.
#include "vostel/csplit/csplit.h"

#include "common/report.h"
#include "platform/dos_files.h"
#include "vostel/csplit/csplit_io.h"
#include "vostel/regex/regex.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// What one argument asks for: a cut before a line number or before a pattern's line.
struct CCsplitCut {
    bool bPattern = false;
    bool bSkip = false;
    std::int64_t nTarget = 0;
    std::int64_t nOffset = 0;
};

enum CutResult { CUT_GO_ON, CUT_INPUT_ENDED, CUT_FAILED };

class CCsplitRun {
public:
    explicit CCsplitRun(const CCsplitRequest& request) : m_request(request) {}
    bool Run();

private:
    bool SplitArguments(char* pszCopy);
    bool TakeArguments();
    bool ProcessArguments();
    bool BuildCut(const std::string& strArgument, CCsplitCut& cut);
    bool BuildRepeat(std::size_t nIndex, CCsplitCut& cut, bool& bDone);
    CutResult MakeCut(const CCsplitCut& cut);
    CutResult MakeLineCut(const CCsplitCut& cut);
    bool OpenPiece(CPieceOutput& piece, std::string& strName);
    bool ClosePiece(CPieceOutput& piece, const std::string& strName);
    const CRegexFilter& Filter();

    const CCsplitRequest& m_request;
    std::string m_strPrefix;
    std::vector<std::string> m_vArguments;
    CTextInput m_input;
    unsigned char m_aPattern[CSPLIT_PATTERN_BYTES] = {};
    unsigned char m_aFilterPattern[CSPLIT_PATTERN_BYTES] = {};
    CRegexFilter m_filter;
    bool m_bFilterMade = false;
    int m_nNextPiece = 0;
};

bool CCsplitRun::SplitArguments(char* pszCopy)
{
    int nCount = 0;
    for (char* p = pszCopy; *p != '\0';) {
        while (IsBlank(*p))
            ++p;
        if (*p == '\0')
            break;
        char* pStart = p;
        while (*p != '\0' && !IsBlank(*p))
            ++p;
        if (++nCount > CSPLIT_MAX_ARGUMENTS) {
            ReportMessage(CSPLIT_MSG_TOO_MANY);
            return false;
        }
        m_vArguments.emplace_back(pStart, p);
    }
    m_vArguments.emplace_back(CSPLIT_LAST_ARGUMENT);
    return true;
}

bool CCsplitRun::TakeArguments()
{
    const std::size_t nSize = m_request.strArguments.size() + 1;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[nSize]);
    if (!copy) {
        ReportMessage(CSPLIT_MSG_NO_MEMORY);
        return false;
    }
    std::memcpy(copy.get(), m_request.strArguments.c_str(), nSize);
    return SplitArguments(copy.get());
}

// The prefix's directory, found without regard to case like every name the suite opens.
std::string ResolvePrefix(const std::string& strPrefix)
{
    const std::size_t nSeparator = platform::LastSeparator(strPrefix);
    if (nSeparator == std::string::npos || nSeparator == 0)
        return strPrefix;
    return platform::ResolvePathNoCase(strPrefix.substr(0, nSeparator)) + strPrefix.substr(nSeparator);
}

bool CCsplitRun::Run()
{
    if (!TakeArguments())
        return false;
    m_strPrefix = ResolvePrefix(m_request.strPrefix);
    if (!m_input.Open(platform::ResolvePathNoCase(m_request.strFileName))) {
        ReportMessage(CSPLIT_MSG_CANT_OPEN);
        return false;
    }
    return ProcessArguments();
}

// A line number, /re/[offset] or %re%[offset]. A pattern that does not compile is reported as an
// invalid token, so it is never matched half-built. The offset follows the delimiter that ended
// the pattern: read after the first delimiter of the text, /x\/1/ would cut one line late.
bool CCsplitRun::BuildCut(const std::string& strArgument, CCsplitCut& cut)
{
    cut = CCsplitCut();
    std::memset(m_aPattern, 0, sizeof m_aPattern);
    const char cFirst = strArgument.empty() ? '\0' : strArgument[0];
    if (cFirst != '/' && cFirst != '%') {
        cut.nTarget = ParseCsplitNumber(strArgument.c_str());
        return true;
    }
    cut.bPattern = true;
    cut.bSkip = cFirst == '%';
    const char* pszPattern = strArgument.c_str() + 1;
    if (std::strchr(pszPattern, cFirst) == nullptr ||
        RegexCompile(pszPattern, m_aPattern, m_aPattern + sizeof m_aPattern, cFirst) == nullptr) {
        ReportMessage(CSPLIT_MSG_INVALID_TOKEN);
        return false;
    }
    if (*RegexPatternEnd != '\0')
        cut.nOffset = ParseCsplitNumber(RegexPatternEnd);
    return true;
}

// {k}: k more of the argument before it. Sets bDone when the count has run out.
bool CCsplitRun::BuildRepeat(std::size_t nIndex, CCsplitCut& cut, bool& bDone)
{
    if (nIndex == 0) {
        ReportMessage(CSPLIT_MSG_INVALID_FIRST);
        return false;
    }
    const std::int32_t nCount = ParseCsplitNumber(m_vArguments[nIndex].c_str() + 1);
    const std::string& strPrevious = m_vArguments[nIndex - 1];
    if (nCount < 0 || (nCount > 0 && !strPrevious.empty() && strPrevious[0] == '{')) {
        ReportMessage(CSPLIT_MSG_INVALID_TOKEN);
        return false;
    }
    bDone = nCount == 0;
    if (bDone)
        return true;
    m_vArguments[nIndex] = "{" + std::to_string(nCount - 1) + "}";
    if (!BuildCut(strPrevious, cut))
        return false;
    if (!cut.bPattern)
        cut.nTarget += m_input.CurrentLine(); // every n lines from here
    return true;
}

bool CCsplitRun::ProcessArguments()
{
    std::size_t nIndex = 0;
    while (nIndex < m_vArguments.size()) {
        const std::string& strArgument = m_vArguments[nIndex];
        CCsplitCut cut;
        const bool bRepeat = !strArgument.empty() && strArgument[0] == '{';
        bool bDone = false;
        if (bRepeat ? !BuildRepeat(nIndex, cut, bDone) : !BuildCut(strArgument, cut))
            return false;
        if (bDone) {
            ++nIndex;
            continue;
        }
        const std::int64_t nLineBefore = m_input.CurrentLine();
        const CutResult result = MakeCut(cut);
        if (result != CUT_GO_ON)
            return result == CUT_INPUT_ENDED;
        // A repeat that moved nothing would do exactly the same again; stop repeating it.
        if (bRepeat && m_input.CurrentLine() == nLineBefore)
            m_vArguments[nIndex] = "{0}";
        if (!bRepeat)
            ++nIndex;
    }
    return true;
}

bool CCsplitRun::OpenPiece(CPieceOutput& piece, std::string& strName)
{
    strName = FormatPieceName(m_strPrefix, m_request.nDigits, m_nNextPiece);
    ++m_nNextPiece;
    // a piece named like the input would destroy the text still to be read
    if (strName.size() > CSPLIT_NAME_CHARS || m_input.IsSameFile(strName) || !piece.Create(strName)) {
        ReportMessage(CSPLIT_MSG_CANT_CREATE);
        return false;
    }
    return true;
}

// A piece cut short (a full disk) is not left to pass for a whole one; an empty one is removed
// and its number used again.
bool CCsplitRun::ClosePiece(CPieceOutput& piece, const std::string& strName)
{
    const std::uint64_t nBytes = piece.Close();
    if (piece.Failed()) {
        std::remove(strName.c_str());
        ReportMessage(CSPLIT_MSG_CANT_CREATE);
        return false;
    }
    if (nBytes == 0) {
        std::remove(strName.c_str());
        --m_nNextPiece;
    }
    return true;
}

// A cut before a line number needs no search: the lines before it are copied at once (all the
// rest when it lies behind), and a look past them tells whether a search would have met the end
// of the input, which ends the run.
CutResult CCsplitRun::MakeLineCut(const CCsplitCut& cut)
{
    const std::int64_t nCurrent = m_input.CurrentLine();
    const std::int64_t nLines = cut.nTarget < nCurrent ? INT64_MAX : cut.nTarget - nCurrent;
    CPieceOutput piece;
    std::string strName;
    if (!OpenPiece(piece, strName))
        return CUT_FAILED;
    const bool bEnded = !m_input.CopyLines(nLines, &piece);
    if (!ClosePiece(piece, strName))
        return CUT_FAILED;
    return bEnded || m_input.AtEnd() ? CUT_INPUT_ENDED : CUT_GO_ON;
}

// The filter for the expression in m_aPattern, made again only when the expression changed.
const CRegexFilter& CCsplitRun::Filter()
{
    if (!m_bFilterMade || std::memcmp(m_aFilterPattern, m_aPattern, sizeof m_aPattern) != 0) {
        const char* pSample = nullptr;
        std::size_t nSample = 0;
        m_input.Sample(pSample, nSample);
        m_filter = RegexMakeFilter(m_aPattern, pSample, nSample);
        std::memcpy(m_aFilterPattern, m_aPattern, sizeof m_aPattern);
        m_bFilterMade = true;
    }
    return m_filter;
}

// One pass: the search copies the lines the cut is sure to come after as it goes, and the copy
// goes on from there to the cut. A line on which the expression gives up ends the run, and the
// piece begun for it is removed.
CutResult CCsplitRun::MakeCut(const CCsplitCut& cut)
{
    if (!cut.bPattern)
        return MakeLineCut(cut);
    CPieceOutput piece;
    std::string strName;
    if (!cut.bSkip && !OpenPiece(piece, strName))
        return CUT_FAILED;
    CPieceOutput* pPiece = cut.bSkip ? nullptr : &piece;
    const CRegexFilter& filter = Filter();
    RegexBeginLines(m_aPattern);
    const CScanResult scan = m_input.Scan(filter, cut.nOffset, pPiece);
    if (scan.bGaveUp) {
        if (pPiece != nullptr) {
            piece.Close();
            std::remove(strName.c_str());
        }
        ReportMessage(CSPLIT_MSG_TOO_COMPLEX + std::to_string(scan.nLine));
        return CUT_FAILED;
    }
    // Past the end the offset is not applied, so the rest of the input still goes into this piece.
    const std::int64_t nCurrent = m_input.CurrentLine();
    std::int64_t nCutLine = scan.bEnded ? scan.nLine : scan.nLine + cut.nOffset;
    if (nCutLine < nCurrent)
        nCutLine = scan.nLine;
    const bool bEnded = !m_input.CopyLines(nCutLine - nCurrent, pPiece);
    if (pPiece != nullptr && !ClosePiece(piece, strName))
        return CUT_FAILED;
    return bEnded ? CUT_INPUT_ENDED : CUT_GO_ON;
}

} // namespace

const char* CheckCsplitFields(const std::string& strFileName, const std::string& strArguments)
{
    if (strFileName.empty())
        return CSPLIT_MSG_NO_FILENAME;
    if (strArguments.empty())
        return CSPLIT_MSG_NO_ARGUMENT;
    return nullptr;
}

std::string FormatPieceName(const std::string& strPrefix, int nDigits, int nNumber)
{
    if (nDigits < CSPLIT_MIN_DIGITS)
        nDigits = CSPLIT_MIN_DIGITS;
    if (nDigits > CSPLIT_MAX_DIGITS)
        nDigits = CSPLIT_MAX_DIGITS;
    char szNumber[32];
    std::snprintf(szNumber, sizeof szNumber, "%.*d", nDigits, nNumber);
    return strPrefix + szNumber;
}

std::int32_t ParseCsplitNumber(const char* pszText)
{
    const char* p = pszText;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool bNegative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    std::int64_t nValue = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        nValue = nValue * 10 + (*p - '0');
        if (nValue > static_cast<std::int64_t>(INT32_MAX) + 1)
            nValue = static_cast<std::int64_t>(INT32_MAX) + 1;
    }
    if (bNegative)
        nValue = -nValue;
    if (nValue > INT32_MAX)
        nValue = INT32_MAX;
    return static_cast<std::int32_t>(nValue);
}

bool RunCsplit(const CCsplitRequest& request)
{
    CCsplitRun run(request);
    return run.Run();
}
