// Basic regular expressions in the style of the line editors: a compiler into a small byte code
// held in the caller's buffer, and a backtracking matcher (greedy, then back off) that reports
// the leftmost match. No Qt; used by csplit.
//
// The matcher remembers which (element, position) pairs already failed, so stacked stars such as
// a*a*a*b stay polynomial without changing any result. Back-references to groups of varying
// length can still need more work than REGEX_STEP_BUDGET allows; such a search gives up: it
// answers 0 and sets RegexGaveUp, and the caller must not take that for "no match" (csplit says so
// and stops). A pattern without back-references is never held to the budget.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Element codes of the compiled form. A '*' adds RX_STAR to a single-character element's code,
// a \{m,n\} count adds RX_RANGE and appends the minimum and maximum bytes.
enum RegexCode : unsigned char {
    RX_STAR = 1,
    RX_GROUP_OPEN = 2,
    RX_RANGE = 3,
    RX_CHAR = 4,
    RX_ANY = 8,
    RX_CLASS = 12,
    RX_END_OF_LINE = 20,
    RX_END = 22,
    RX_GROUP_CLOSE = 24,
    RX_BACKREF = 36,
};

constexpr int REGEX_MAX_GROUPS = 9;
constexpr int REGEX_CLASS_BYTES = 16;
constexpr unsigned char REGEX_UNBOUNDED = 255; // maximum byte of \{m,\}
// Attempts a search with back-references may make before it gives up.
constexpr long long REGEX_STEP_BUDGET = 1LL << 22;

// Engine state, process-wide as the editors keep it. The compile fields belong to the last
// compiled expression; the positions are valid until the next search.
extern bool RegexAnchored;
extern int RegexGroupsOpened;
extern int RegexGroupsClosed;
// The text after the delimiter (or newline) that ended the last pattern compiled; null after a
// failure. An escaped delimiter or one inside brackets does not end a pattern.
extern const char* RegexPatternEnd;
extern const char* RegexGroupStart[REGEX_MAX_GROUPS];
extern const char* RegexGroupEnd[REGEX_MAX_GROUPS];
extern const char* RegexMatchStart;
extern const char* RegexMatchEnd;
// The work of the last search, in attempts at the rest of the expression after a repeated
// element (a look-up of remembered failures with captured offsets counts 16): what the budget
// counts, and a measure of backtracking that does not depend on the machine.
extern long long RegexSteps;

// Compiles pszPattern up to the first cDelimiter not preceded by '\' (or a newline) into
// [pBuffer, pBufferEnd). Returns the position after the compiled form, pBuffer when an empty
// pattern reuses the expression already in the buffer, or nullptr when the pattern is wrong or
// does not fit. Never writes outside the buffer.
unsigned char* RegexCompile(const char* pszPattern, unsigned char* pBuffer,
                            unsigned char* pBufferEnd, char cDelimiter);

// 1 when the compiled expression matches somewhere in the zero-terminated line (without its line
// end); sets RegexMatchStart and RegexMatchEnd. Else 0.
int RegexSearch(const char* pszLine, const unsigned char* pCode);

// 1 when the compiled expression matches at exactly pszPosition; sets RegexMatchEnd.
int RegexMatchAt(const char* pszPosition, const unsigned char* pCode);

// Set by every search: it ran out of its budget (REGEX_STEP_BUDGET), so its 0 is no answer.
extern bool RegexGaveUp;

// A search of many lines with one compiled form, which must stay as it is meanwhile: decoded once
// here, then each line is searched as RegexSearch would. False when there is no expression.
bool RegexBeginLines(const unsigned char* pCode);
// pszFrom (in the line, or null): no match can begin before it.
int RegexSearchLine(const char* pszLine, const char* pszFrom = nullptr);

// What every match of an expression holds, for finding the lines worth a search in a block of
// text: characters that stand together (strLiteral), else nRun bytes in a row of aByte (one
// element's bytes, folded as the matcher folds them); nothing (every line is worth one) when
// both are empty.
struct CRegexFilter {
    std::string strLiteral;
    bool aByte[256] = {};
    int nRun = 0;
    // aByte as up to four ranges of byte values (nRanges 0: more than four), for testing many
    // bytes at once
    int nRanges = 0;
    unsigned char aLow[4] = {};
    unsigned char aSpan[4] = {}; // high minus low
    bool bFirst = false;         // the part is where a match begins: none begins before it
    // a pair: a byte of aByte right after a byte of aBefore (the elements before it that a match
    // takes the previous byte from); found where the aByte byte stands
    bool bPair = false;
    bool aBefore[256] = {};
    int nBeforeRanges = 0;
    unsigned char aBeforeLow[4] = {};
    unsigned char aBeforeSpan[4] = {};
    std::vector<CRegexFilter> vAlso; // other parts every match holds
};

// The filter for a compiled form: of the parts every match holds, the one that finds the fewest
// places in the sample (text like the lines to come; may be empty).
CRegexFilter RegexMakeFilter(const unsigned char* pCode, const char* pSample, std::size_t nSample);

// The first position in [p, pEnd) where the filtered part of a match can begin, else pEnd. A
// match whose text lies in [p, pEnd) has its filtered part at or after what this returns.
const char* RegexNextCandidate(const CRegexFilter& filter, const char* p, const char* pEnd);

// Null when the line [pLine, pEnd) lacks one of the filter's other parts, so cannot match; else
// the earliest place a match can begin by them.
const char* RegexLineStart(const CRegexFilter& filter, const char* pLine, const char* pEnd);
