// The matcher: decodes a compiled form into elements and runs them by backtracking. A repeated
// element takes its longest run first and backs off one step at a time, so the first success is
// the leftmost match that gives the earliest element the most characters.
//
// Whether the rest of the expression matches after a repeated element depends on the position
// and on the offsets of the groups that later back-references read. Failures are remembered on
// that key: by position alone in a union-find (a later back-off skips every position known to
// fail, so stacked stars stay polynomial), and with the captured offsets in a bounded table.
// Skipping only known failures keeps every result the same.
//
// Without back-references the position table always applies (4 bytes per position of the line
// and repeated element, set up only once a search has failed often; lines up to 2 GiB), so such
// a search is exact and needs no budget. With back-references the captured offsets make the
// states too many to remember (groups of varying length), so a step budget is the last resort:
// a search that exhausts it gives up (RegexGaveUp) rather than answer. RegexSteps shows how close
// a search came.
//
// \{m,\} takes any number of characters: a cap on the run (say 20000) would make a long enough
// run fail to match a pattern that only asks for at least m.
#include "vostel/regex/regex.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const char* RegexGroupStart[REGEX_MAX_GROUPS] = {};
const char* RegexGroupEnd[REGEX_MAX_GROUPS] = {};
const char* RegexMatchStart = nullptr;
const char* RegexMatchEnd = nullptr;

namespace {

// entries of the position table with back-references; beyond it the budget takes over
constexpr std::size_t REGEX_MEMO_LIMIT = std::size_t{1} << 22;
constexpr long REGEX_FAILURES_BEFORE_MEMO = 64;
constexpr std::size_t REGEX_CAPTURE_ENTRIES = std::size_t{1} << 14;
constexpr int REGEX_CAPTURE_VALUES = 2 * REGEX_MAX_GROUPS;
constexpr long long REGEX_CAPTURE_COST = 16; // a table look-up, in attempts

enum ElementKind : unsigned char {
    ELEM_CHAR,
    ELEM_ANY,
    ELEM_CLASS,
    ELEM_END_OF_LINE,
    ELEM_GROUP_OPEN,
    ELEM_GROUP_CLOSE,
    ELEM_BACKREF,
    ELEM_END,
};

struct CElement {
    ElementKind nKind = ELEM_END;
    unsigned char nOperand = 0;       // the character, or the group index
    const unsigned char* pBits = nullptr;
    std::ptrdiff_t nBitsOffset = 0;   // of pBits in the compiled form
    bool bRepeat = false;
    int nMin = 0;
    int nMax = -1;                    // -1: no upper bound
    int nSlot = -1;                   // failure table of the rest after this repeated element
    unsigned nStartMask = 0;          // groups whose start (end) the rest after this repeated
    unsigned nEndMask = 0;            // element reads through a later back-reference
    bool bEnteredOnce = false;        // no repeat before it: one state per start, nothing to remember
    int nNextNeed = -1;               // the single character element the rest begins with, if any
    bool bNeedOutsideRun = false;     // ... and it takes none of this element's characters
    long nRunFrom = -1;               // cached run: every position in [from, to) matches,
    long nRunTo = -1;                 // to does not; valid in the search of nRunGeneration
    unsigned nRunGeneration = 0;
};

// Operand bytes after each code, and what the code decodes to. Unknown codes are skipped.
struct CCodeInfo {
    unsigned char nCode;
    ElementKind nKind;
    int nOperandBytes;
    bool bStar;
    bool bRange;
};

constexpr CCodeInfo CODE_TABLE[] = {
    {RX_GROUP_OPEN, ELEM_GROUP_OPEN, 1, false, false},
    {RX_CHAR, ELEM_CHAR, 1, false, false},
    {RX_CHAR + RX_STAR, ELEM_CHAR, 1, true, false},
    {RX_CHAR + RX_RANGE, ELEM_CHAR, 1, false, true},
    {RX_ANY, ELEM_ANY, 0, false, false},
    {RX_ANY + RX_STAR, ELEM_ANY, 0, true, false},
    {RX_ANY + RX_RANGE, ELEM_ANY, 0, false, true},
    {RX_CLASS, ELEM_CLASS, REGEX_CLASS_BYTES, false, false},
    {RX_CLASS + RX_STAR, ELEM_CLASS, REGEX_CLASS_BYTES, true, false},
    {RX_CLASS + RX_RANGE, ELEM_CLASS, REGEX_CLASS_BYTES, false, true},
    {RX_END_OF_LINE, ELEM_END_OF_LINE, 0, false, false},
    {RX_END, ELEM_END, 0, false, false},
    {RX_GROUP_CLOSE, ELEM_GROUP_CLOSE, 1, false, false},
    {RX_BACKREF, ELEM_BACKREF, 1, false, false},
    {RX_BACKREF + RX_STAR, ELEM_BACKREF, 1, true, false},
};

const CCodeInfo* FindCode(unsigned char nCode)
{
    for (const CCodeInfo& info : CODE_TABLE) {
        if (info.nCode == nCode)
            return &info;
    }
    return nullptr;
}

// A failure of the rest after a repeated element whose later back-references read groups
// captured before it: the position alone does not decide, the captured offsets do too.
struct CCaptureEntry {
    unsigned nGeneration = 0; // valid for the search of this generation only
    int nSlot = -1;
    long nPosition = -1;
    long aValue[REGEX_CAPTURE_VALUES] = {};
};

class CMatcher {
public:
    bool Prepare(const unsigned char* pCode, const char* pBase);
    bool MatchAt(long nPosition);
    long Length();
    // The characters of the leading plain RX_CHAR elements.
    const std::string& Literal() const { return m_strLiteral; }
    // The first position from nPosition on (up to the terminating zero) where a match may
    // begin, judged by the character the first element needs; -1 when there is none.
    long NextStart(long nPosition) const;
    // As NextStart, passing over starts whose first run is shorter than its minimum.
    long NextCandidate(long nPosition) const;
    long long Steps() const { return m_nSteps; }
    bool Aborted() const { return m_bAborted; }
    // Ready for another line with the elements already decoded.
    void PrepareLine(const char* pBase);
    bool HasRequiredCharacters(const char* pszLine) const;
    const std::vector<CElement>& Elements() const { return m_vElements; }

private:
    bool IsDecoded(const unsigned char* pCode) const;
    bool Decode(const unsigned char* pCode);
    void BuildStartTable();
    bool MatchFrom(std::size_t nElement, long nPosition);
    bool MatchRepeat(std::size_t nElement, long nPosition);
    bool MatchBackrefRepeat(std::size_t nElement, long nPosition);
    bool TryRest(std::size_t nElement, long nPosition);
    // Counts nSteps; false (and the search abandoned) once a search held to the budget has
    // spent it.
    bool Spend(long long nSteps);
    long RunEnd(CElement& element, long nPosition);
    bool MatchesCharacter(const CElement& element, unsigned char c) const;
    bool BackrefLength(int nGroup, long nPosition, long& nLength) const;
    void ComputeCaptureMasks();
    long FindUntried(int nSlot, long nPosition);
    bool PrepareMemo();
    bool IsKnownFailure(const CElement& element, long nPosition);
    void MarkFailed(const CElement& element, long nPosition);
    void CaptureKey(const CElement& element, long nPosition, CCaptureEntry& key) const;
    CCaptureEntry* FindCaptureEntry(const CCaptureEntry& key, bool bInsert);

    std::vector<CElement> m_vElements;
    std::vector<unsigned char> m_vCode; // the bytes m_vElements were decoded from
    std::vector<std::size_t> m_vClassAt; // where its classes' codes stand
    const unsigned char* m_pDecodedAt = nullptr; // where they were last seen
    bool m_aStart[256] = {};            // a match may begin with this character
    long m_nFirstMinimum = 0;           // characters of m_aStart a match needs at its start
    std::string m_strLiteral;
    std::string m_strRequired;          // with back-references: characters every match holds
    std::vector<CCaptureEntry> m_vCaptureFailures; // open addressing, entries of older searches stale
    unsigned m_nGeneration = 0;
    std::vector<int> m_vFailed;       // per slot: union-find over positions -1 .. length
    const char* m_pBase = nullptr;
    long m_nLength = 0;
    int m_nSlots = 0;
    bool m_bBackrefs = false;
    bool m_bGroups = false;
    bool m_bMemoAllowed = false;
    bool m_bMemoReady = false;
    long m_nFailuresBeforeMemo = 0;
    long long m_nSteps = 0;
    bool m_bAborted = false;
};

// The same compiled form as last time (the bytes up to its RX_END compare equal): keep its
// elements, so a search over many lines decodes once.
bool CMatcher::IsDecoded(const unsigned char* pCode) const
{
    // byte by byte, a class's bitmap at once: a shorter form ends at its RX_END, and nothing
    // past the first difference may be read; once a code byte is equal, so are its operands
    const unsigned char* pOld = m_vCode.data(); // locals: the caller's bytes may alias members
    const std::size_t nSize = m_vCode.size();
    std::size_t n = 0;
    for (const std::size_t nClassAt : m_vClassAt) {
        while (n <= nClassAt && pCode[n] == pOld[n])
            ++n;
        if (n <= nClassAt || std::memcmp(pCode + n, pOld + n, REGEX_CLASS_BYTES) != 0)
            return false;
        n += REGEX_CLASS_BYTES;
    }
    while (n < nSize && pCode[n] == pOld[n])
        ++n;
    return nSize != 0 && n == nSize;
}

bool CMatcher::Decode(const unsigned char* pCode)
{
    if (IsDecoded(pCode)) {
        for (CElement& element : m_vElements) {
            if (pCode != m_pDecodedAt && element.nKind == ELEM_CLASS)
                element.pBits = pCode + element.nBitsOffset;
        }
        m_pDecodedAt = pCode;
        return true;
    }
    m_pDecodedAt = pCode;
    const unsigned char* pStart = pCode;
    m_vCode.clear();
    m_vClassAt.clear();
    m_vElements.clear();
    m_nSlots = 0;
    m_bBackrefs = false;
    m_bGroups = false;
    for (;;) {
        const CCodeInfo* pInfo = FindCode(*pCode);
        if (pInfo == nullptr) {
            ++pCode;
            continue;
        }
        CElement element;
        element.nKind = pInfo->nKind;
        element.bRepeat = pInfo->bStar || pInfo->bRange;
        const unsigned char* pOperand = pCode + 1;
        if (pInfo->nOperandBytes == 1)
            element.nOperand = *pOperand;
        if (element.nKind == ELEM_CLASS) {
            element.pBits = pOperand;
            element.nBitsOffset = pOperand - pStart;
            m_vClassAt.push_back(static_cast<std::size_t>(pCode - pStart));
        }
        pCode = pOperand + pInfo->nOperandBytes;
        if (pInfo->bRange) {
            element.nMin = pCode[0];
            element.nMax = pCode[1] == REGEX_UNBOUNDED ? -1 : pCode[1];
            if (element.nMax >= 0 && element.nMax < element.nMin)
                element.nMax = element.nMin;
            pCode += 2;
        }
        const bool bGroup = element.nKind == ELEM_GROUP_OPEN || element.nKind == ELEM_GROUP_CLOSE ||
                            element.nKind == ELEM_BACKREF;
        if (bGroup && element.nOperand >= REGEX_MAX_GROUPS)
            continue; // not a compiled form; ignore rather than index out of range
        m_bBackrefs = m_bBackrefs || element.nKind == ELEM_BACKREF;
        m_bGroups = m_bGroups || bGroup;
        if (element.bRepeat)
            element.nSlot = m_nSlots++;
        m_vElements.push_back(element);
        if (element.nKind == ELEM_END) {
            m_vCode.assign(pStart, pCode);
            BuildStartTable();
            ComputeCaptureMasks();
            return true;
        }
    }
}

bool CMatcher::Prepare(const unsigned char* pCode, const char* pBase)
{
    if (pCode == nullptr || pBase == nullptr || !Decode(pCode))
        return false;
    PrepareLine(pBase);
    return true;
}

void CMatcher::PrepareLine(const char* pBase)
{
    m_pBase = pBase;
    m_nLength = -1; // measured when first needed
    m_bMemoAllowed = true;
    m_bMemoReady = false;
    if (++m_nGeneration == 0) { // entries of the first generations could look current again
        m_vCaptureFailures.clear();
        for (CElement& element : m_vElements)
            element.nRunGeneration = 0;
        m_nGeneration = 1;
    }
    m_nFailuresBeforeMemo = REGEX_FAILURES_BEFORE_MEMO;
    m_nSteps = 0;
    m_bAborted = false;
    for (int n = 0; m_bGroups && n < REGEX_MAX_GROUPS; ++n) {
        RegexGroupStart[n] = nullptr;
        RegexGroupEnd[n] = nullptr;
    }
}

long CMatcher::Length()
{
    if (m_nLength < 0)
        m_nLength = static_cast<long>(std::strlen(m_pBase));
    return m_nLength;
}

bool CMatcher::MatchAt(long nPosition)
{
    return !m_bAborted && MatchFrom(0, nPosition);
}

// For each repeated element: the groups referenced after it that it follows the start or the
// end of. Those captured offsets, with the position, decide whether the rest can match.
void CMatcher::ComputeCaptureMasks()
{
    unsigned nOpened = 0;
    unsigned nClosed = 0;
    for (CElement& element : m_vElements) {
        if (element.nKind == ELEM_GROUP_OPEN)
            nOpened |= 1u << element.nOperand;
        if (element.nKind == ELEM_GROUP_CLOSE)
            nClosed |= 1u << element.nOperand;
        element.nStartMask = nOpened;
        element.nEndMask = nClosed;
    }
    unsigned nReferenced = 0;
    for (std::size_t n = m_vElements.size(); n-- > 0;) {
        CElement& element = m_vElements[n];
        element.nStartMask &= nReferenced;
        element.nEndMask &= nReferenced;
        if (element.nKind == ELEM_BACKREF)
            nReferenced |= 1u << element.nOperand;
    }
    // Before the first repeated element nothing branches, so it is reached once per start, with
    // captures that differ from start to start: a failure remembered with them never recurs.
    bool bRepeatBefore = false;
    for (std::size_t n = 0; n < m_vElements.size(); ++n) {
        CElement& element = m_vElements[n];
        if (!element.bRepeat)
            continue;
        element.bEnteredOnce = !bRepeatBefore && (element.nStartMask | element.nEndMask) != 0;
        bRepeatBefore = true;
        std::size_t nNext = n + 1; // group marks consume nothing
        while (m_vElements[nNext].nKind == ELEM_GROUP_OPEN || m_vElements[nNext].nKind == ELEM_GROUP_CLOSE)
            ++nNext;
        const CElement& next = m_vElements[nNext];
        element.nNextNeed = next.nKind <= ELEM_CLASS && !next.bRepeat ? static_cast<int>(nNext) : -1;
        element.bNeedOutsideRun = element.nNextNeed >= 0 && element.nKind <= ELEM_CLASS;
        for (int c = 1; c < 256 && element.bNeedOutsideRun; ++c) {
            const auto b = static_cast<unsigned char>(c);
            element.bNeedOutsideRun = !(MatchesCharacter(element, b) && MatchesCharacter(next, b));
        }
    }
}

void CMatcher::BuildStartTable()
{
    m_strRequired.clear();
    for (const CElement& element : m_vElements) {
        const bool bRequired = element.nKind == ELEM_CHAR && (!element.bRepeat || element.nMin > 0);
        const char c = static_cast<char>(element.nOperand);
        if (m_bBackrefs && bRequired && m_strRequired.find(c) == std::string::npos)
            m_strRequired += c;
    }
    m_strLiteral.clear();
    for (const CElement& element : m_vElements) {
        if (element.nKind != ELEM_CHAR || element.bRepeat)
            break;
        m_strLiteral += static_cast<char>(element.nOperand);
    }
    std::size_t nFirst = 0; // group marks consume nothing: judge by the element after them
    while (m_vElements[nFirst].nKind == ELEM_GROUP_OPEN || m_vElements[nFirst].nKind == ELEM_GROUP_CLOSE)
        ++nFirst;
    const CElement& first = m_vElements[nFirst];
    const bool bNeedsCharacter = first.nKind <= ELEM_CLASS && (!first.bRepeat || first.nMin > 0);
    m_nFirstMinimum = bNeedsCharacter && first.bRepeat ? first.nMin : 0;
    for (int c = 0; c < 256; ++c)
        m_aStart[c] = !bNeedsCharacter || MatchesCharacter(first, static_cast<unsigned char>(c));
}

long CMatcher::NextStart(long nPosition) const
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_pBase);
    for (; p[nPosition] != 0; ++nPosition) {
        if (m_aStart[p[nPosition]])
            return nPosition;
    }
    return m_aStart[0] ? nPosition : -1;
}

// A line that lacks a character the expression must match cannot match anywhere. Worth a look
// only where a search may be long: with back-references, which can otherwise run into the budget
// on every line.
bool CMatcher::HasRequiredCharacters(const char* pszLine) const
{
    for (const char c : m_strRequired) {
        if (std::strchr(pszLine, c) == nullptr)
            return false;
    }
    return true;
}

// A run of the first element shorter than its minimum fails wherever in it the match would
// begin, so the first candidate is where a long enough run starts. The run is counted without a
// branch per character: characters of the element's set are often frequent and unpredictable.
long CMatcher::NextCandidate(long nPosition) const
{
    if (m_nFirstMinimum <= 1)
        return NextStart(nPosition);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_pBase);
    long nRun = 0;
    for (; p[nPosition] != 0; ++nPosition) {
        nRun = (nRun + 1) * static_cast<long>(m_aStart[p[nPosition]]);
        if (nRun == m_nFirstMinimum)
            return nPosition - nRun + 1;
    }
    return -1; // the end is not in m_aStart, so no match begins there
}

bool CMatcher::MatchesCharacter(const CElement& element, unsigned char c) const
{
    if (c == 0)
        return false;
    switch (element.nKind) {
    case ELEM_CHAR:
        return c == element.nOperand;
    case ELEM_ANY:
        return true;
    case ELEM_CLASS:
        c &= 0x7f;
        return (element.pBits[c >> 3] & (1u << (c & 7))) != 0;
    default:
        return false;
    }
}

// Length of group nGroup's text when that text stands at nPosition; a group that matched
// nothing (or was never reached) has length 0.
bool CMatcher::BackrefLength(int nGroup, long nPosition, long& nLength) const
{
    const char* pStart = RegexGroupStart[nGroup];
    const char* pEnd = RegexGroupEnd[nGroup];
    nLength = (pStart != nullptr && pEnd != nullptr && pEnd > pStart) ? pEnd - pStart : 0;
    return std::strncmp(m_pBase + nPosition, pStart == nullptr ? "" : pStart, nLength) == 0;
}

bool CMatcher::MatchFrom(std::size_t nElement, long nPosition)
{
    for (;; ++nElement) {
        CElement& element = m_vElements[nElement];
        if (element.bRepeat)
            return element.nKind == ELEM_BACKREF ? MatchBackrefRepeat(nElement, nPosition)
                                                  : MatchRepeat(nElement, nPosition);
        const char* p = m_pBase + nPosition;
        long nLength = 0;
        switch (element.nKind) {
        case ELEM_END:
            RegexMatchEnd = p;
            return true;
        case ELEM_END_OF_LINE:
            if (*p != '\0')
                return false;
            break;
        case ELEM_GROUP_OPEN:
            RegexGroupStart[element.nOperand] = p;
            break;
        case ELEM_GROUP_CLOSE:
            RegexGroupEnd[element.nOperand] = p;
            break;
        case ELEM_BACKREF:
            if (!BackrefLength(element.nOperand, nPosition, nLength))
                return false;
            nPosition += nLength;
            break;
        default:
            if (!MatchesCharacter(element, static_cast<unsigned char>(*p)))
                return false;
            ++nPosition;
            break;
        }
    }
}

// The first position at or after nPosition that the element does not match.
long CMatcher::RunEnd(CElement& element, long nPosition)
{
    if (element.nKind == ELEM_ANY)
        return Length();
    if (element.nRunGeneration != m_nGeneration) { // cached for another line
        element.nRunGeneration = m_nGeneration;
        element.nRunFrom = element.nRunTo = -1;
    }
    if (element.nRunFrom >= 0 && nPosition >= element.nRunFrom && nPosition <= element.nRunTo)
        return element.nRunTo;
    long nEnd = nPosition;
    const long nStop = (element.nRunFrom > nPosition) ? element.nRunFrom : LONG_MAX;
    while (nEnd < nStop && MatchesCharacter(element, static_cast<unsigned char>(m_pBase[nEnd])))
        ++nEnd;
    if (nEnd == element.nRunFrom) { // joined the cached run from below
        element.nRunFrom = nPosition;
        return element.nRunTo;
    }
    element.nRunFrom = nPosition;
    element.nRunTo = nEnd;
    return nEnd;
}

// Greedy, then back off: the rest is tried after the longest allowed run first, down to the
// minimum.
bool CMatcher::MatchRepeat(std::size_t nElement, long nPosition)
{
    CElement& element = m_vElements[nElement];
    long nTop = RunEnd(element, nPosition);
    const long nBottom = nPosition + element.nMin;
    if (nTop < nBottom)
        return false;
    if (element.nMax >= 0 && nTop > nPosition + element.nMax)
        nTop = nPosition + element.nMax;
    const bool bCaptures = (element.nStartMask | element.nEndMask) != 0;
    const CElement* pNeed = element.nNextNeed >= 0 ? &m_vElements[element.nNextNeed] : nullptr;
    const auto* pLine = reinterpret_cast<const unsigned char*>(m_pBase);
    // Inside the run stand this element's characters, which the rest cannot begin with: only
    // the end of the run is worth a try.
    const long nLowest = element.bNeedOutsideRun ? nTop : nBottom;
    for (long q = nTop; q >= nLowest; --q) {
        if (m_bMemoReady && !bCaptures) {
            q = FindUntried(element.nSlot, q); // skips every position known to fail
            if (q < nBottom)
                break;
        } else if (m_bMemoReady && !element.bEnteredOnce && IsKnownFailure(element, q)) {
            continue;
        }
        // where the character the rest begins with is not, the rest fails at once: the attempt
        // is counted, not made
        const bool bDoomed = pNeed != nullptr && !MatchesCharacter(*pNeed, pLine[q]);
        if (bDoomed ? !Spend(1) : TryRest(nElement + 1, q))
            return !bDoomed;
        if (m_bAborted)
            return false;
        if (!element.bEnteredOnce)
            MarkFailed(element, q);
    }
    return false;
}

// A starred back-reference: as many whole copies of the group's text as stand here, then fewer.
bool CMatcher::MatchBackrefRepeat(std::size_t nElement, long nPosition)
{
    const CElement& element = m_vElements[nElement];
    long nLength = 0;
    BackrefLength(element.nOperand, nPosition, nLength);
    if (nLength == 0)
        return TryRest(nElement + 1, nPosition);
    long nCopies = 0;
    while (BackrefLength(element.nOperand, nPosition + nCopies * nLength, nLength))
        ++nCopies;
    for (long n = nCopies; n >= 0; --n) {
        const long q = nPosition + n * nLength;
        if (m_bMemoReady && IsKnownFailure(element, q))
            continue;
        if (TryRest(nElement + 1, q))
            return true;
        if (m_bAborted)
            return false;
        MarkFailed(element, q);
    }
    return false;
}

bool CMatcher::TryRest(std::size_t nElement, long nPosition)
{
    if (!Spend(1))
        return false;
    return MatchFrom(nElement, nPosition);
}

bool CMatcher::Spend(long long nSteps)
{
    m_nSteps += nSteps;
    // remembered failures bound the work only where positions alone decide
    const bool bBudgeted = m_bBackrefs || !m_bMemoAllowed;
    m_bAborted = m_bAborted || (bBudgeted && m_nSteps > REGEX_STEP_BUDGET);
    return !m_bAborted;
}

// Union-find over positions: entry p + 1 points at itself while p is untried, else below.
// Entry 0 stands for position -1 and is never marked.
long CMatcher::FindUntried(int nSlot, long nPosition)
{
    int* pTable = m_vFailed.data() + static_cast<std::size_t>(nSlot) * (m_nLength + 2);
    long n = nPosition + 1;
    while (pTable[n] != n) {
        pTable[n] = pTable[pTable[n]];
        n = pTable[n];
    }
    return n - 1;
}

// Sets up the tables once enough failures have been seen in this search; false when the line
// is too long for them.
bool CMatcher::PrepareMemo()
{
    if (m_bMemoReady)
        return true;
    // a few failures are cheaper to repeat than the tables are to set up
    if (!m_bMemoAllowed || --m_nFailuresBeforeMemo > 0)
        return false;
    const std::size_t nStride = static_cast<std::size_t>(Length()) + 2;
    const bool bTooLong = nStride > static_cast<std::size_t>(INT_MAX) ||
                          (m_bBackrefs && static_cast<std::size_t>(m_nSlots) * nStride > REGEX_MEMO_LIMIT);
    if (bTooLong) {
        m_bMemoAllowed = false; // the budget takes over
        return false;
    }
    m_vFailed.resize(static_cast<std::size_t>(m_nSlots) * nStride);
    for (int nSlot = 0; nSlot < m_nSlots; ++nSlot) {
        int* pTable = m_vFailed.data() + nSlot * nStride;
        for (std::size_t n = 0; n < nStride; ++n)
            pTable[n] = static_cast<int>(n);
    }
    if (m_bBackrefs && m_vCaptureFailures.empty())
        m_vCaptureFailures.resize(REGEX_CAPTURE_ENTRIES);
    m_bMemoReady = true;
    return true;
}

void CMatcher::CaptureKey(const CElement& element, long nPosition, CCaptureEntry& key) const
{
    key.nGeneration = m_nGeneration;
    key.nSlot = element.nSlot;
    key.nPosition = nPosition;
    for (int n = 0; n < REGEX_MAX_GROUPS; ++n) {
        const bool bStart = (element.nStartMask >> n & 1) != 0 && RegexGroupStart[n] != nullptr;
        const bool bEnd = (element.nEndMask >> n & 1) != 0 && RegexGroupEnd[n] != nullptr;
        key.aValue[2 * n] = bStart ? RegexGroupStart[n] - m_pBase : -1;
        key.aValue[2 * n + 1] = bEnd ? RegexGroupEnd[n] - m_pBase : -1;
    }
}

// The entry holding key, or (bInsert) a free or stale one near its hash; nullptr when none.
CCaptureEntry* CMatcher::FindCaptureEntry(const CCaptureEntry& key, bool bInsert)
{
    std::uint64_t nHash = static_cast<std::uint64_t>(key.nSlot) * 0x9E3779B97F4A7C15ull ^
                          static_cast<std::uint64_t>(key.nPosition);
    for (long nValue : key.aValue)
        nHash = (nHash ^ static_cast<std::uint64_t>(nValue)) * 0x100000001B3ull;
    for (std::size_t nProbe = 0; nProbe < 8; ++nProbe) {
        CCaptureEntry& entry = m_vCaptureFailures[(nHash + nProbe) & (REGEX_CAPTURE_ENTRIES - 1)];
        if (entry.nGeneration != m_nGeneration)
            return bInsert ? &entry : nullptr;
        if (entry.nSlot == key.nSlot && entry.nPosition == key.nPosition &&
            std::equal(std::begin(entry.aValue), std::end(entry.aValue), std::begin(key.aValue)))
            return &entry;
    }
    return nullptr; // the neighbourhood is full: this failure is simply not remembered
}

bool CMatcher::IsKnownFailure(const CElement& element, long nPosition)
{
    if ((element.nStartMask | element.nEndMask) == 0)
        return FindUntried(element.nSlot, nPosition) != nPosition;
    CCaptureEntry key;
    CaptureKey(element, nPosition, key);
    return Spend(REGEX_CAPTURE_COST) && FindCaptureEntry(key, false) != nullptr;
}

void CMatcher::MarkFailed(const CElement& element, long nPosition)
{
    if (!PrepareMemo())
        return;
    if ((element.nStartMask | element.nEndMask) == 0) {
        const std::size_t nStride = static_cast<std::size_t>(m_nLength) + 2;
        m_vFailed[element.nSlot * nStride + nPosition + 1] = static_cast<int>(nPosition);
        return;
    }
    CCaptureEntry key;
    CaptureKey(element, nPosition, key);
    if (!Spend(REGEX_CAPTURE_COST))
        return;
    if (CCaptureEntry* pEntry = FindCaptureEntry(key, true))
        *pEntry = key;
}

CMatcher& Matcher()
{
    static CMatcher matcher; // reused so a search over many lines allocates nothing
    return matcher;
}

} // namespace

namespace {

bool SearchLine(CMatcher& matcher, const char* pszLine, const unsigned char* pCode, long nFrom = 0)
{
    if (!matcher.HasRequiredCharacters(pszLine))
        return false;
    if (RegexAnchored) {
        RegexMatchStart = pszLine;
        return matcher.MatchAt(0);
    }
    if (pCode[0] == RX_CHAR) {
        // only where the leading plain characters stand can a match begin
        const std::string& strLiteral = matcher.Literal();
        for (const char* p = std::strstr(pszLine + nFrom, strLiteral.c_str()); p != nullptr;
             p = std::strstr(p + 1, strLiteral.c_str())) {
            if (matcher.MatchAt(p - pszLine)) {
                RegexMatchStart = p;
                return true;
            }
        }
        return false;
    }
    for (long n = matcher.NextCandidate(nFrom); n >= 0;
         n = pszLine[n] == '\0' ? -1 : matcher.NextCandidate(n + 1)) {
        if (matcher.MatchAt(n)) {
            RegexMatchStart = pszLine + n;
            return true;
        }
    }
    return false;
}

} // namespace

long long RegexSteps = 0;
bool RegexGaveUp = false;

namespace {

const unsigned char* g_pLinesCode = nullptr; // the form RegexBeginLines decoded

int SearchPrepared(CMatcher& matcher, const char* pszLine, const unsigned char* pCode, long nFrom = 0)
{
    const bool bMatch = SearchLine(matcher, pszLine, pCode, nFrom);
    RegexSteps = matcher.Steps();
    RegexGaveUp = matcher.Aborted();
    return bMatch ? 1 : 0;
}

} // namespace

int RegexSearch(const char* pszLine, const unsigned char* pCode)
{
    CMatcher& matcher = Matcher();
    RegexSteps = 0;
    RegexGaveUp = false;
    g_pLinesCode = nullptr;
    if (!matcher.Prepare(pCode, pszLine))
        return 0;
    return SearchPrepared(matcher, pszLine, pCode);
}

bool RegexBeginLines(const unsigned char* pCode)
{
    g_pLinesCode = nullptr;
    static const char szEmpty[1] = {};
    if (!Matcher().Prepare(pCode, szEmpty))
        return false;
    g_pLinesCode = pCode;
    return true;
}

int RegexSearchLine(const char* pszLine, const char* pszFrom)
{
    RegexSteps = 0;
    RegexGaveUp = false;
    if (g_pLinesCode == nullptr || pszLine == nullptr)
        return 0;
    CMatcher& matcher = Matcher();
    matcher.PrepareLine(pszLine);
    const long nFrom = pszFrom != nullptr && pszFrom > pszLine ? static_cast<long>(pszFrom - pszLine) : 0;
    return SearchPrepared(matcher, pszLine, g_pLinesCode, nFrom);
}

int RegexMatchAt(const char* pszPosition, const unsigned char* pCode)
{
    CMatcher& matcher = Matcher();
    RegexSteps = 0;
    RegexGaveUp = false;
    g_pLinesCode = nullptr;
    if (!matcher.Prepare(pCode, pszPosition))
        return 0;
    const bool bMatch = matcher.MatchAt(0);
    RegexSteps = matcher.Steps();
    RegexGaveUp = matcher.Aborted();
    return bMatch ? 1 : 0;
}

namespace {

int SetRanges(const bool* aByte, unsigned char* aLow, unsigned char* aSpan)
{
    int nRanges = 0;
    for (int c = 0; c < 256;) {
        if (!aByte[c]) {
            ++c;
            continue;
        }
        int nHigh = c;
        while (nHigh + 1 < 256 && aByte[nHigh + 1])
            ++nHigh;
        if (nRanges == 4)
            return 0; // too many for the quick test
        aLow[nRanges] = static_cast<unsigned char>(c);
        aSpan[nRanges] = static_cast<unsigned char>(nHigh - c);
        ++nRanges;
        c = nHigh + 1;
    }
    return nRanges;
}

void SetRanges(CRegexFilter& filter)
{
    filter.nRanges = SetRanges(filter.aByte, filter.aLow, filter.aSpan);
    if (filter.bPair)
        filter.nBeforeRanges = SetRanges(filter.aBefore, filter.aBeforeLow, filter.aBeforeSpan);
}

// Adds the bytes a single-character element takes, folded as the matcher folds them.
void AddElementBytes(const CElement& element, bool* aByte)
{
    if (element.nKind == ELEM_CHAR) {
        aByte[element.nOperand] = true;
        return;
    }
    for (int c = 1; c < 256; ++c) {
        const unsigned char b = static_cast<unsigned char>(c & 0x7f);
        aByte[c] = aByte[c] || (element.pBits[b >> 3] >> (b & 7) & 1) != 0;
    }
}

// For each element a match takes at least once, the pair of the byte before it and its own:
// the byte before comes from the starred elements just before it or the taken one before them.
void CollectPairs(const std::vector<CElement>& vElements, std::vector<CRegexFilter>& vFilters)
{
    const auto isSingle = [](const CElement& element) {
        return element.nKind == ELEM_CHAR || element.nKind == ELEM_CLASS;
    };
    for (const CElement& element : vElements) {
        if (element.nKind == ELEM_GROUP_OPEN || element.nKind == ELEM_BACKREF)
            return; // repeated groups take elements any number of times
    }
    for (std::size_t n = 1; n < vElements.size(); ++n) {
        const CElement& element = vElements[n];
        if (!isSingle(element) || (element.bRepeat && element.nMin == 0))
            continue;
        CRegexFilter filter;
        filter.bPair = true;
        bool bFound = false;
        for (std::size_t k = n; k-- > 0;) {
            const CElement& before = vElements[k];
            if (!isSingle(before))
                break;
            AddElementBytes(before, filter.aBefore);
            if (!before.bRepeat || before.nMin > 0) {
                bFound = true;
                break;
            }
        }
        if (!bFound)
            continue;
        AddElementBytes(element, filter.aByte);
        filter.aByte[0] = filter.aBefore[0] = false;
        filter.nRun = 1;
        SetRanges(filter);
        vFilters.push_back(filter);
    }
}

// The parts every match holds, in the order of the expression: runs of plain characters that
// stand together, and single-character elements with the least number a match takes.
void CollectFilters(const std::vector<CElement>& vElements, std::vector<CRegexFilter>& vFilters)
{
    std::string strRun;
    bool bRunFirst = false;
    bool bFirst = true; // the element is the first that consumes: a match begins with it
    const auto endRun = [&] {
        if (strRun.size() > 1) {
            CRegexFilter filter;
            filter.strLiteral = strRun;
            filter.bFirst = bRunFirst;
            vFilters.push_back(filter);
        }
        strRun.clear();
    };
    for (const CElement& element : vElements) {
        if (element.nKind == ELEM_GROUP_OPEN || element.nKind == ELEM_GROUP_CLOSE)
            continue; // they consume nothing: the characters around them stand together
        if (strRun.empty())
            bRunFirst = bFirst;
        const bool bTaken = element.nKind <= ELEM_CLASS && element.nKind != ELEM_ANY &&
                            (!element.bRepeat || element.nMin > 0);
        if (element.nKind == ELEM_CHAR && !element.bRepeat) {
            strRun += static_cast<char>(element.nOperand);
        } else {
            endRun();
        }
        const bool bThisFirst = bFirst;
        bFirst = false;
        if (!bTaken)
            continue;
        CRegexFilter filter;
        filter.bFirst = bThisFirst;
        if (element.nKind == ELEM_CHAR) {
            filter.strLiteral.assign(1, static_cast<char>(element.nOperand));
            if (element.bRepeat && element.nMin > 1)
                filter.strLiteral.assign(static_cast<std::size_t>(element.nMin), static_cast<char>(element.nOperand));
        } else {
            for (int c = 1; c < 256; ++c) {
                const unsigned char b = static_cast<unsigned char>(c & 0x7f);
                filter.aByte[c] = (element.pBits[b >> 3] >> (b & 7) & 1) != 0;
            }
            filter.nRun = element.bRepeat ? element.nMin : 1;
            SetRanges(filter);
        }
        vFilters.push_back(filter);
    }
    endRun();
}

// The lines of the sample a filter leaves to search, weighed with what a byte-table scan costs
// beside a memchr: the cheaper filter over text like the sample is taken.
std::size_t FilterCost(const CRegexFilter& filter, const char* pSample, std::size_t nSample)
{
    std::size_t nFound = 0;
    const char* const pEnd = pSample + nSample;
    for (const char* p = RegexNextCandidate(filter, pSample, pEnd); p < pEnd;) {
        ++nFound;
        const void* pLineEnd = std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p));
        p = pLineEnd == nullptr ? pEnd : RegexNextCandidate(filter, static_cast<const char*>(pLineEnd) + 1, pEnd);
    }
    const std::size_t nScan = filter.strLiteral.empty() ? nSample / (filter.bPair ? 4 : 8) : 0;
    return nFound * 64 + nScan;
}

#if defined(__SSE2__)
// The filter's ranges as vectors, made once per scan.
struct CRangeVectors {
    explicit CRangeVectors(const CRegexFilter& filter) : nRanges(filter.nRanges)
    {
        for (int n = 0; n < nRanges; ++n) {
            aLow[n] = _mm_set1_epi8(static_cast<char>(filter.aLow[n]));
            aSpan[n] = _mm_set1_epi8(static_cast<char>(filter.aSpan[n]));
        }
    }
    // Bit i set when byte i of the 16 at p is in one of the first N ranges.
    template <int N>
    unsigned Mask16(const unsigned char* p) const
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = InRange(v, 0);
        for (int n = 1; n < N; ++n)
            hit = _mm_or_si128(hit, InRange(v, n));
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    }
    template <int N>
    std::uint64_t Mask64(const unsigned char* p) const
    {
        return static_cast<std::uint64_t>(Mask16<N>(p)) | static_cast<std::uint64_t>(Mask16<N>(p + 16)) << 16 |
               static_cast<std::uint64_t>(Mask16<N>(p + 32)) << 32 | static_cast<std::uint64_t>(Mask16<N>(p + 48)) << 48;
    }
    __m128i InRange(__m128i v, int n) const
    {
        const __m128i t = _mm_sub_epi8(v, aLow[n]);
        return _mm_cmpeq_epi8(_mm_min_epu8(t, aSpan[n]), t);
    }

    int nRanges;
    __m128i aLow[4];
    __m128i aSpan[4];
};

// Bits i of the mask where a run of nRun set bits begins.
std::uint64_t RunStarts(std::uint64_t nMask, int nRun)
{
    for (int nHave = 1; nHave < nRun && nMask != 0;) {
        const int nStep = std::min(nHave, nRun - nHave);
        nMask &= nMask >> nStep;
        nHave += nStep;
    }
    return nMask;
}

// 64 bytes at a time while the filter's bytes are few ranges; nRun carries the run that ends
// where the scan stopped, for the byte-wise rest.
template <int N>
const unsigned char* NextRunStartRanges(const CRegexFilter& filter, const CRangeVectors& ranges,
                                        const unsigned char*& q, const unsigned char* qEnd, long& nRun)
{
    const long nNeed = std::max(filter.nRun, 1);
    for (; qEnd - q >= 64; q += 64) {
        const std::uint64_t nMask = ranges.Mask64<N>(q);
        if (nNeed == 1) {
            if (nMask != 0)
                return q + __builtin_ctzll(nMask);
            continue;
        }
        const long nLeading = nMask == ~0ull ? 64 : __builtin_ctzll(~nMask);
        if (nRun + nLeading >= nNeed)
            return q - nRun;
        if (const std::uint64_t nStarts = RunStarts(nMask, static_cast<int>(nNeed)))
            return q + __builtin_ctzll(nStarts);
        nRun = nMask == ~0ull ? nRun + 64 : __builtin_clzll(~nMask);
    }
    // a single byte wanted: the rest 16 at a time too (found lines are often short)
    for (; nNeed == 1 && qEnd - q >= 16; q += 16) {
        if (const unsigned nMask = ranges.Mask16<N>(q))
            return q + __builtin_ctz(nMask);
    }
    return nullptr;
}

const unsigned char* NextRunStartWide(const CRegexFilter& filter, const unsigned char*& q,
                                      const unsigned char* qEnd, long& nRun)
{
    const CRangeVectors ranges(filter);
    switch (filter.nRanges) {
    case 1:
        return NextRunStartRanges<1>(filter, ranges, q, qEnd, nRun);
    case 2:
        return NextRunStartRanges<2>(filter, ranges, q, qEnd, nRun);
    case 3:
        return NextRunStartRanges<3>(filter, ranges, q, qEnd, nRun);
    default:
        return NextRunStartRanges<4>(filter, ranges, q, qEnd, nRun);
    }
}
#endif

#if defined(__SSE2__)
std::uint64_t Mask64(const unsigned char* p, const unsigned char* aLow, const unsigned char* aSpan, int nRanges)
{
    std::uint64_t nMask = 0;
    for (int nPart = 0; nPart < 4; ++nPart) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * nPart));
        __m128i hit = _mm_setzero_si128();
        for (int n = 0; n < nRanges; ++n) {
            const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(aLow[n])));
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(static_cast<char>(aSpan[n]))), t));
        }
        nMask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * nPart);
    }
    return nMask;
}
#endif

// The first byte of aByte in [p + 1, pEnd) whose previous byte is one of aBefore.
const char* NextPair(const CRegexFilter& filter, const char* p, const char* pEnd)
{
    const auto* q = reinterpret_cast<const unsigned char*>(p);
    const auto* const qEnd = reinterpret_cast<const unsigned char*>(pEnd);
#if defined(__SSE2__)
    if (filter.nRanges > 0 && filter.nBeforeRanges > 0) {
        std::uint64_t nCarry = 0; // the byte before q is one of aBefore (never for the first)
        for (; qEnd - q >= 64; q += 64) {
            const std::uint64_t nBefore = Mask64(q, filter.aBeforeLow, filter.aBeforeSpan, filter.nBeforeRanges);
            const std::uint64_t nAfter = (nBefore << 1 | nCarry);
            nCarry = nBefore >> 63;
            if (nAfter == 0)
                continue;
            if (const std::uint64_t nHits = nAfter & Mask64(q, filter.aLow, filter.aSpan, filter.nRanges))
                return reinterpret_cast<const char*>(q + __builtin_ctzll(nHits));
        }
    }
#endif
    if (q == reinterpret_cast<const unsigned char*>(p))
        ++q; // the byte before p is not the range's
    for (; q < qEnd; ++q) {
        if (filter.aByte[q[0]] && filter.aBefore[q[-1]])
            return reinterpret_cast<const char*>(q);
    }
    return pEnd;
}

const char* NextRunStart(const CRegexFilter& filter, const char* p, const char* pEnd)
{
    if (filter.bPair)
        return NextPair(filter, p, pEnd);
    const auto* q = reinterpret_cast<const unsigned char*>(p);
    const auto* const qEnd = reinterpret_cast<const unsigned char*>(pEnd);
    long nRun = 0;
#if defined(__SSE2__)
    if (filter.nRanges > 0) {
        if (const unsigned char* pFound = NextRunStartWide(filter, q, qEnd, nRun))
            return reinterpret_cast<const char*>(pFound);
    }
#endif
    if (filter.nRun <= 1) {
        while (q + 4 <= qEnd && !(filter.aByte[q[0]] | filter.aByte[q[1]] | filter.aByte[q[2]] | filter.aByte[q[3]]))
            q += 4;
        while (q < qEnd && !filter.aByte[*q])
            ++q;
        return reinterpret_cast<const char*>(q);
    }
    // counted without a branch per byte: class bytes are often frequent and unpredictable
    for (; q < qEnd; ++q) {
        nRun = (nRun + 1) * static_cast<long>(filter.aByte[*q]);
        if (nRun == filter.nRun)
            return reinterpret_cast<const char*>(q - nRun + 1);
    }
    return pEnd;
}

} // namespace

const char* RegexNextCandidate(const CRegexFilter& filter, const char* p, const char* pEnd)
{
    if (p >= pEnd)
        return pEnd;
    if (filter.strLiteral.empty())
        return filter.nRun == 0 ? p : NextRunStart(filter, p, pEnd);
    const std::size_t nLength = filter.strLiteral.size();
    const void* pFound = nLength == 1
                             ? std::memchr(p, filter.strLiteral[0], static_cast<std::size_t>(pEnd - p))
                             : memmem(p, static_cast<std::size_t>(pEnd - p), filter.strLiteral.data(), nLength);
    return pFound != nullptr ? static_cast<const char*>(pFound) : pEnd;
}

CRegexFilter RegexMakeFilter(const unsigned char* pCode, const char* pSample, std::size_t nSample)
{
    CRegexFilter best; // no filter: every line is a candidate
    CMatcher& matcher = Matcher();
    static const char szEmpty[1] = {};
    g_pLinesCode = nullptr;
    if (pCode == nullptr || !matcher.Prepare(pCode, szEmpty))
        return best;
    std::vector<CRegexFilter> vFilters;
    CollectFilters(matcher.Elements(), vFilters);
    CollectPairs(matcher.Elements(), vFilters);
    // cost, then the longer literal (the fewer places beyond the sample), then the order
    std::vector<std::tuple<std::size_t, long, std::size_t>> vCosts;
    for (std::size_t n = 0; n < vFilters.size(); ++n)
        vCosts.emplace_back(FilterCost(vFilters[n], pSample, nSample), -static_cast<long>(vFilters[n].strLiteral.size()), n);
    std::sort(vCosts.begin(), vCosts.end());
    if (vCosts.empty())
        return best;
    best = vFilters[std::get<2>(vCosts[0])];
    // the next rarest parts, looked for in a found line before it is searched
    for (std::size_t n = 1; n < vCosts.size() && best.vAlso.size() < 3; ++n)
        best.vAlso.push_back(vFilters[std::get<2>(vCosts[n])]);
    return best;
}

const char* RegexLineStart(const CRegexFilter& filter, const char* pLine, const char* pEnd)
{
    const char* pStart = pLine;
    for (const CRegexFilter& also : filter.vAlso) {
        const char* pFound = RegexNextCandidate(also, pLine, pEnd);
        if (pFound == pEnd)
            return nullptr;
        if (also.bFirst && pFound > pStart)
            pStart = pFound;
    }
    return pStart;
}
