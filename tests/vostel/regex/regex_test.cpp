// The regular expression engine: compiled codes, match and compile-failure tables, buffer bounds,
// pathological backtracking, and a differential check against the C library's basic expressions.
#include "vostel/regex/regex.h"

#include <gtest/gtest.h>
#include <regex.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BUFFER_SIZE = 256;

struct CCompiled {
    unsigned char aCode[BUFFER_SIZE] = {};
    bool bOk = false;
};

CCompiled Compile(const std::string& strPattern, char cDelimiter = '/')
{
    CCompiled compiled;
    const std::string strText = strPattern + cDelimiter;
    compiled.bOk = RegexCompile(strText.c_str(), compiled.aCode, compiled.aCode + BUFFER_SIZE,
                                cDelimiter) != nullptr;
    return compiled;
}

int Search(const std::string& strPattern, const std::string& strLine)
{
    CCompiled compiled = Compile(strPattern);
    if (!compiled.bOk)
        return -1;
    return RegexSearch(strLine.c_str(), compiled.aCode);
}

struct CMatchCase {
    const char* pszPattern;
    const char* pszLine;
    int nExpected;
};

TEST(RegexSearch, MatchTable)
{
    const CMatchCase cases[] = {
        {"a*b", "xaaab", 1},
        {"^b", "ab", 0},
        {"b$", "ab", 1},
        {"b$", "ba", 0},
        {"[a-c]x", "bx", 1},
        {"[^a-c]", "abc", 0},
        {"[]a]", "]", 1},
        {"\\(ab\\)\\1", "abab", 1},
        {"\\(ab\\)\\1", "abac", 0},
        {"a\\{2,3\\}b", "aab", 1},
        {"a\\{2,3\\}b", "aaab", 1},
        {"a\\{2,3\\}b", "ab", 0},
        {"^a\\{2,\\}$", "aaaaaaaaaa", 1},
        {"^a\\{2,\\}$", "a", 0},
        {"^a\\{3\\}$", "aaa", 1},
        {"^a\\{3\\}$", "aaaa", 0},
        {"a.c", "ac", 0},
        {"a.c", "abc", 1},
        {"*a", "x*a", 1},         // leading '*' is ordinary
        {"\\(*\\)", "*", 1},      // '*' right after \( is ordinary
        {"a$b", "a$b", 1},        // '$' not last is ordinary
        {"x^", "x^", 1},          // '^' not first is ordinary
        {"\\{", "{", 1},          // \{ with nothing before it is '{'
        {"a\\.b", "axb", 0},
        {"a\\.b", "a.b", 1},
        {"\\t", "a\tb", 1},
        {"[-a]", "-", 1},
        {"[a-]", "-", 1},
        {"[\\]]", "]", 1},
        {"[^a]", "", 0},          // a negated class never matches the end of the line
        {"^$", "", 1},
        {"^$", "x", 0},
        {"\\(a*\\)b\\1", "aabaa", 1},
        {"\\(a*\\)b\\1$", "aaba", 1},    // the group backs off to one a
        {"\\(a\\)\\1*b", "aaaab", 1},
        {"\\(\\)\\1*x", "x", 1},         // an empty group's copies count as none
        {"[z-a]", "m", 0},               // a reversed range sets nothing
        {"x\\{0\\}y", "y", 1},
        // worked by hand: back-references to groups of varying length
        {"[^a]*[^a]\\([ab]\\{1,2\\}\\)\\1*$", "bbbabaa", 1},
        {".*\\(.*\\)\\1a*\\(c*[^a]\\{2,\\}\\)\\1*$", "acbcaa", 0},
    };
    for (const CMatchCase& c : cases)
        EXPECT_EQ(Search(c.pszPattern, c.pszLine), c.nExpected) << c.pszPattern << " on " << c.pszLine;
}

TEST(RegexCompile, FailureTable)
{
    const char* patterns[] = {
        "\\(a\\(b\\)\\)",   // nested groups
        "\\(a\\)\\2",       // group 2 not closed
        "\\1",              // no group closed yet
        "\\)",              // closing without opening
        "a\\{3,2\\}",       // maximum below minimum
        "a\\{255\\}",       // count out of range
        "a\\{1,2,3\\}",     // a second ','
        "a\\{x\\}",         // not a number
        "a\\{2",            // unterminated count
        "a\\{2\\)",         // '\' not followed by '}'
        "[abc",             // unterminated list
        "\\(a\\)\\{2\\}",   // count after a group
        "\\(a\\)\\1\\{2\\}", // count after a back-reference
        "a*\\{2\\}",        // count on a starred element
        "a\\{2\\}*",        // star on a counted element
        "a\\{2\\}\\{3\\}",  // two counts
        "abc\\",            // backslash at the end
    };
    for (const char* pszPattern : patterns)
        EXPECT_FALSE(Compile(pszPattern).bOk) << pszPattern;
    // the delimiter missing, and the text ending inside the pattern
    unsigned char aCode[64] = {};
    EXPECT_EQ(RegexCompile("abc", aCode, aCode + sizeof aCode, '/'), nullptr);
    // ten groups
    std::string strTen;
    for (int n = 0; n < 10; ++n)
        strTen += "\\(a\\)";
    EXPECT_FALSE(Compile(strTen).bOk);
    EXPECT_TRUE(Compile(strTen.substr(0, strTen.size() - 5)).bOk);
}

TEST(RegexCompile, CountAfterGroupOpenAppliesToNothing)
{
    // right after \( there is a group element before \{, so the count is rejected
    EXPECT_FALSE(Compile("\\(\\{2\\}a\\)").bOk);
}

TEST(RegexCompile, CodesAndOperands)
{
    CCompiled c = Compile("^a*.\\{2,\\}[b]$");
    ASSERT_TRUE(c.bOk);
    EXPECT_TRUE(RegexAnchored);
    const unsigned char expected[] = {RX_CHAR + RX_STAR, 'a', RX_ANY + RX_RANGE, 2, 255, RX_CLASS};
    EXPECT_EQ(std::memcmp(c.aCode, expected, sizeof expected), 0);
    EXPECT_EQ(c.aCode[6 + ('b' / 8)], 1 << ('b' % 8));
    EXPECT_EQ(c.aCode[6 + 16], RX_END_OF_LINE);
    EXPECT_EQ(c.aCode[6 + 17], RX_END);

    CCompiled g = Compile("\\(x\\)\\1*{");
    ASSERT_TRUE(g.bOk);
    EXPECT_FALSE(RegexAnchored);
    const unsigned char groups[] = {RX_GROUP_OPEN, 0, RX_CHAR, 'x', RX_GROUP_CLOSE, 0,
                                    RX_BACKREF + RX_STAR, 0, RX_CHAR, '{', RX_END};
    EXPECT_EQ(std::memcmp(g.aCode, groups, sizeof groups), 0);

    CCompiled n = Compile("[^a]");
    ASSERT_TRUE(n.bOk);
    EXPECT_EQ(n.aCode[1], 0xfe);                   // code 0 cleared after inverting
    EXPECT_EQ(n.aCode[1 + 'a' / 8] & (1 << ('a' % 8)), 0);
}

TEST(RegexCompile, EmptyPatternReusesThePreviousExpression)
{
    unsigned char aCode[32] = {};
    EXPECT_EQ(RegexCompile("/", aCode, aCode + sizeof aCode, '/'), nullptr);
    ASSERT_NE(RegexCompile("ab/", aCode, aCode + sizeof aCode, '/'), nullptr);
    EXPECT_EQ(RegexCompile("/", aCode, aCode + sizeof aCode, '/'), aCode);
    EXPECT_EQ(RegexSearch("xaby", aCode), 1);
}

// The matcher keeps the form it decoded last; a pattern compiled into the same buffer that
// differs in one class bit, count or character must be decoded again.
TEST(RegexCompile, RecompiledBufferIsDecodedAgain)
{
    const struct {
        const char* pszFirst;
        const char* pszSecond;
        const char* pszLine;
        int nFirst;
        int nSecond;
    } cases[] = {
        {"[ab]y/", "[ac]y/", "xcy", 0, 1},
        {"[a]\\{3\\}/", "[a]\\{2\\}/", "aa", 0, 1},
        {"ab/", "ac/", "ac", 0, 1},
        {"^a[b]*$/", "^a[b]$/", "abb", 1, 0},
    };
    for (const auto& c : cases) {
        unsigned char aCode[64] = {};
        ASSERT_NE(RegexCompile(c.pszFirst, aCode, aCode + sizeof aCode, '/'), nullptr);
        EXPECT_EQ(RegexSearch(c.pszLine, aCode), c.nFirst) << c.pszFirst;
        ASSERT_NE(RegexCompile(c.pszSecond, aCode, aCode + sizeof aCode, '/'), nullptr);
        EXPECT_EQ(RegexSearch(c.pszLine, aCode), c.nSecond) << c.pszSecond;
    }
}

TEST(RegexCompile, EscapedDelimiterAndNewlineEnd)
{
    unsigned char aCode[32] = {};
    const char* pszText = "a\\/b[/]/rest";
    ASSERT_NE(RegexCompile(pszText, aCode, aCode + sizeof aCode, '/'), nullptr);
    EXPECT_STREQ(RegexPatternEnd, "rest");
    EXPECT_EQ(RegexSearch("a/b/", aCode), 1);
    ASSERT_NE(RegexCompile("ab\nzz", aCode, aCode + sizeof aCode, '%'), nullptr);
    EXPECT_EQ(RegexSearch("xab", aCode), 1);
}

// A character of 128 or more in brackets is folded the way the matcher folds the line.
TEST(RegexCompile, HighCharactersInBracketsFold)
{
    const std::string strHigh = "\xe9";
    EXPECT_EQ(Search("[" + strHigh + "]", "x" + strHigh), 1);
    EXPECT_EQ(Search("[" + strHigh + "]", "i"), 1);   // 0xe9 - 128 is 'i'
    EXPECT_EQ(Search("[i]", "x" + strHigh), 1);
    EXPECT_EQ(Search("[\x80]", ""), 0);              // folds to bit 0, still never the end
    EXPECT_EQ(Search("[\x80-\xff]*$", "abc"), 1);
}

// Every buffer size from 1 up: compile either fails or fits, and never writes past the end.
TEST(RegexCompile, NeverWritesOutsideTheBuffer)
{
    const char* patterns[] = {"abc[a-z]*\\(x\\)\\1.\\{2,5\\}$/", "[^]]\\{3\\}[abc]/",
                              "^\\(a\\)\\(b\\)\\(c\\)\\3\\2\\1/"};
    for (const char* pszPattern : patterns) {
        std::size_t nNeeded = 0;
        for (std::size_t nSize = 1; nSize < 80; ++nSize) {
            std::vector<unsigned char> buffer(nSize + 8, 0xAA);
            unsigned char* pEnd = RegexCompile(pszPattern, buffer.data() + 4,
                                               buffer.data() + 4 + nSize, '/');
            for (std::size_t n = 0; n < 4; ++n) {
                ASSERT_EQ(buffer[n], 0xAA) << pszPattern << " size " << nSize;
                ASSERT_EQ(buffer[4 + nSize + n], 0xAA) << pszPattern << " size " << nSize;
            }
            if (pEnd != nullptr && nNeeded == 0)
                nNeeded = nSize;
            if (nNeeded != 0) {
                EXPECT_NE(pEnd, nullptr) << pszPattern << " size " << nSize;
            }
        }
        EXPECT_NE(nNeeded, 0u) << pszPattern;
    }
}

TEST(RegexMatchAt, OnlyAtThatPosition)
{
    CCompiled c = Compile("ab*c");
    ASSERT_TRUE(c.bOk);
    EXPECT_EQ(RegexMatchAt("abbcx", c.aCode), 1);
    EXPECT_EQ(RegexMatchAt("xabbc", c.aCode), 0);
    const char* pszText = "abbbcz";
    ASSERT_EQ(RegexMatchAt(pszText, c.aCode), 1);
    EXPECT_EQ(RegexMatchEnd - pszText, 5);
}

TEST(RegexSearch, MatchPositionsAreLeftmostAndGreedy)
{
    CCompiled c = Compile("a*b");
    ASSERT_TRUE(c.bOk);
    const char* pszLine = "xxaabab";
    ASSERT_EQ(RegexSearch(pszLine, c.aCode), 1);
    EXPECT_EQ(RegexMatchStart - pszLine, 2);
    EXPECT_EQ(RegexMatchEnd - pszLine, 5);

    // starts inside a run too short for the count are passed over, the later ones in a long
    // enough run are still tried
    CCompiled n = Compile("[0-9]\\{3\\}x");
    ASSERT_TRUE(n.bOk);
    const char* pszDigits = "12 1234x";
    ASSERT_EQ(RegexSearch(pszDigits, n.aCode), 1);
    EXPECT_EQ(RegexMatchStart - pszDigits, 4);
    EXPECT_EQ(RegexSearch("12 12x 1x", n.aCode), 0);

    CCompiled g = Compile("\\(a*\\)\\(a*\\)b");
    ASSERT_TRUE(g.bOk);
    const char* pszGroups = "aaab";
    ASSERT_EQ(RegexSearch(pszGroups, g.aCode), 1);
    EXPECT_EQ(RegexGroupEnd[0] - RegexGroupStart[0], 3);   // the first star takes everything
    EXPECT_EQ(RegexGroupEnd[1] - RegexGroupStart[1], 0);
}

struct CPathologicalCase {
    const char* pszPattern;
    char cFill;
    std::size_t nLength;
    int nExpected;
    long long nMaxSteps; // attempts allowed; exponential (or quadratic) work goes far past them
    const char* pszTail = ""; // after the fill
};

#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr double PATHOLOGICAL_SECONDS = 20.0; // instrumented builds on a loaded machine
#else
constexpr double PATHOLOGICAL_SECONDS = 2.0;
#endif

// The work is counted in attempts, which no machine load changes; the clock only guards against
// attempts that became expensive.
TEST(RegexSearch, StackedStarsEndQuickly)
{
    const CPathologicalCase cases[] = {
        {"a*a*a*a*a*a*b", 'a', 20000, 0, 7 * 20000},
        {"a*a*a*a*a*a*$", 'a', 20000, 1, 10},
        {".*.*.*.*.*x", 'a', 20000, 0, 6 * 20000},
        {"[a]*a\\{1,200\\}a*[ab]*c", 'a', 20000, 0, 5 * 20000},
        {"^\\(a*\\)*b", 'a', 20000, 0, 2 * 20000},
        // back-references: a line without the b cannot match; with it, the budget ends the search
        {"\\(a*\\)a*a*a*a*a*\\1b", 'a', 511, 0, 0},
        {"\\(a*\\)a*a*a*a*a*\\1bb", 'a', 510, 0, REGEX_STEP_BUDGET + 16, "b"},
        // stars before the group: positions decide, so the budget is never reached
        {"a*a*a*a*a*a*a*\\(a*\\)\\1bb", 'a', 80, 0, REGEX_STEP_BUDGET - 1, "b"},
    };
    for (const CPathologicalCase& c : cases) {
        const std::string strLine = std::string(c.nLength, c.cFill) + c.pszTail;
        const auto tStart = std::chrono::steady_clock::now();
        EXPECT_EQ(Search(c.pszPattern, strLine), c.nExpected) << c.pszPattern;
        const auto tElapsed = std::chrono::steady_clock::now() - tStart;
        EXPECT_LE(RegexSteps, c.nMaxSteps) << c.pszPattern;
        const double dSeconds = std::chrono::duration<double>(tElapsed).count();
        EXPECT_LT(dSeconds, PATHOLOGICAL_SECONDS) << c.pszPattern;
        std::printf("%s: %lld attempts, %.3fs\n", c.pszPattern, RegexSteps, dSeconds);
    }
}

// A line too long for any fixed table needs no budget either: without back-references the
// match after three million a's is found, with linear work.
TEST(RegexSearch, LongLineWithoutBackReferencesIsExact)
{
    const std::string strLine = std::string(3000000, 'a') + "bc";
    ASSERT_EQ(Search("a*a*c", strLine), 1);
    EXPECT_EQ(RegexMatchStart - strLine.c_str(), 3000001);
    EXPECT_LE(RegexSteps, 3 * 3000000);
    EXPECT_EQ(Search("^a*a*b", strLine), 1);
    EXPECT_EQ(RegexMatchEnd - strLine.c_str(), 3000001);
    EXPECT_EQ(Search("^a\\{2,\\}bc$", strLine), 1); // "at least 2" has no cap on the run
}

// The remembered failures must not change where a match ends or what its groups hold.
// The stars before a group cost nothing extra, so the answer is found rather than given up.
TEST(RegexSearch, BackReferenceAfterStackedStarsIsFound)
{
    // every start before the b fails after trying all ways to share the a's among the stars
    const std::string strLine = std::string(100, 'a') + "bxaxac";
    EXPECT_EQ(Search("a*a*a*a*a*a*a*a*\\(x.\\)\\1c", strLine), 1);
    EXPECT_EQ(RegexMatchStart - strLine.c_str(), 101);
    EXPECT_EQ(RegexGroupEnd[0] - RegexGroupStart[0], 2);
    EXPECT_EQ(Search("a*a*a*a*a*a*a*a*\\(x.\\)\\1d", strLine), 0);
}

TEST(RegexSearch, MemoKeepsResults)
{
    CCompiled c = Compile("\\(a*\\)\\(a*\\)\\(a*\\)b");
    ASSERT_TRUE(c.bOk);
    const std::string strLine = std::string(300, 'a') + "c" + std::string(5, 'a') + "b";
    ASSERT_EQ(RegexSearch(strLine.c_str(), c.aCode), 1);
    EXPECT_EQ(RegexMatchStart - strLine.c_str(), 301);
    EXPECT_EQ(RegexGroupEnd[0] - RegexGroupStart[0], 5);
    EXPECT_EQ(RegexGroupEnd[1] - RegexGroupStart[1], 0);
    EXPECT_EQ(RegexMatchEnd - strLine.c_str(), static_cast<long>(strLine.size()));
}

// The matcher read straight from the rules, without remembered failures, start filter or run
// cache: plain greedy back-off over the byte code. The engine must give exactly its results.
class CModelMatcher {
public:
    const char* aStart[REGEX_MAX_GROUPS] = {};
    const char* aEnd[REGEX_MAX_GROUPS] = {};
    const char* pMatchEnd = nullptr;

    bool MatchAt(const unsigned char* pCode, const char* p)
    {
        for (;;) {
            const unsigned char nCode = *pCode;
            const unsigned char nBase = nCode >= RX_CHAR && nCode < RX_END_OF_LINE ? nCode & ~3 : nCode;
            if (nCode == RX_END) {
                pMatchEnd = p;
                return true;
            }
            if (nCode == RX_END_OF_LINE) {
                if (*p != '\0')
                    return false;
                ++pCode;
            } else if (nCode == RX_GROUP_OPEN || nCode == RX_GROUP_CLOSE) {
                (nCode == RX_GROUP_OPEN ? aStart : aEnd)[pCode[1]] = p;
                pCode += 2;
            } else if (nCode == RX_BACKREF || nCode == RX_BACKREF + RX_STAR) {
                const std::size_t nLength = aEnd[pCode[1]] - aStart[pCode[1]];
                long nCopies = 0;
                while (std::strncmp(p + nCopies * nLength, aStart[pCode[1]], nLength) == 0 &&
                       (nCode == RX_BACKREF + RX_STAR ? nLength > 0 : nCopies == 0))
                    ++nCopies;
                if (nCode == RX_BACKREF) {
                    if (nCopies == 0)
                        return false;
                    p += nLength;
                    pCode += 2;
                    continue;
                }
                for (long n = nCopies; n >= 0; --n) {
                    if (MatchAt(pCode + 2, p + n * nLength))
                        return true;
                }
                return false;
            } else {
                const std::size_t nOperand = nBase == RX_CHAR ? 1 : nBase == RX_CLASS ? 16 : 0;
                const unsigned char* pNext = pCode + 1 + nOperand + (nCode == nBase + RX_RANGE ? 2 : 0);
                long nMin = 1, nMax = 1;
                if (nCode == nBase + RX_STAR) {
                    nMin = 0;
                    nMax = LONG_MAX;
                } else if (nCode == nBase + RX_RANGE) {
                    nMin = pCode[1 + nOperand];
                    nMax = pCode[2 + nOperand] == 255 ? LONG_MAX : pCode[2 + nOperand];
                }
                long nRun = 0;
                while (nRun < nMax && Matches(pCode, nBase, static_cast<unsigned char>(p[nRun])))
                    ++nRun;
                if (nRun < nMin)
                    return false;
                if (nMin == 1 && nMax == 1) {
                    ++p;
                    pCode = pNext;
                    continue;
                }
                for (long n = nRun; n >= nMin; --n) {
                    if (MatchAt(pNext, p + n))
                        return true;
                }
                return false;
            }
        }
    }

private:
    static bool Matches(const unsigned char* pCode, unsigned char nBase, unsigned char c)
    {
        if (c == 0)
            return false;
        if (nBase == RX_CHAR)
            return c == pCode[1];
        if (nBase == RX_ANY)
            return true;
        return (pCode[1 + ((c & 0x7f) >> 3)] >> (c & 7) & 1) != 0;
    }
};

// Generated patterns inside the syntax both engines share: literals, '.', simple classes,
// '*' and counts on single characters, '^' first, '$' last, flat groups and closed back-references.
class CPatternMaker {
public:
    explicit CPatternMaker(unsigned nSeed) : m_random(nSeed) {}

    // bVaryingGroups: groups may hold repeated elements (outside what the C library gets right)
    std::string Make(bool bVaryingGroups = false)
    {
        std::string strPattern;
        if (Pick(5) == 0)
            strPattern += '^';
        const int nElements = 1 + Pick(5);
        int nClosed = 0;
        for (int n = 0; n < nElements; ++n) {
            if (nClosed < 3 && Pick(5) == 0) {
                // groups of fixed length: the C library is not reliable on back-references to
                // groups whose length varies
                strPattern += "\\(" + MakeAtoms(1 + Pick(2), bVaryingGroups) + "\\)";
                ++nClosed;
                if (Pick(2) == 0)
                    strPattern += "\\" + std::to_string(1 + Pick(nClosed)) + (Pick(2) ? "*" : "");
                continue;
            }
            strPattern += MakeAtoms(1, true);
        }
        if (Pick(5) == 0)
            strPattern += '$';
        return strPattern;
    }

    std::string MakeLine()
    {
        std::string strLine;
        const int nLength = Pick(10);
        for (int n = 0; n < nLength; ++n)
            strLine += "abca.*["[Pick(7)];
        return strLine;
    }

private:
    int Pick(int nLimit) { return static_cast<int>(m_random() % static_cast<unsigned>(nLimit)); }

    std::string MakeAtoms(int nCount, bool bRepeat)
    {
        static const char* const atoms[] = {"a", "b", "c", ".", "[ab]", "[^a]", "[a-b]", "[]a]",
                                            "\\.", "\\*", "\\[", "[.*]"};
        std::string strText;
        for (int n = 0; n < nCount; ++n) {
            strText += atoms[Pick(12)];
            const int nRepeat = bRepeat ? Pick(8) : 8;
            if (nRepeat < 2)
                strText += '*';
            else if (nRepeat == 2)
                strText += "\\{" + std::to_string(Pick(3)) + "\\}";
            else if (nRepeat == 3)
                strText += "\\{" + std::to_string(Pick(2)) + "," + std::to_string(2 + Pick(2)) + "\\}";
            else if (nRepeat == 4)
                strText += "\\{" + std::to_string(Pick(3)) + ",\\}";
        }
        return strText;
    }

    std::mt19937 m_random;
};

TEST(RegexSearch, AgreesWithTheCLibrary)
{
    CPatternMaker maker(20261222);
    int nCompared = 0;
    for (int nPattern = 0; nPattern < 10000; ++nPattern) {
        const std::string strPattern = maker.Make();
        CCompiled compiled = Compile(strPattern);
        ASSERT_TRUE(compiled.bOk) << strPattern;
        regex_t reference;
        ASSERT_EQ(regcomp(&reference, strPattern.c_str(), 0), 0) << strPattern;
        for (int nLine = 0; nLine < 10; ++nLine) {
            const std::string strLine = maker.MakeLine();
            const int nOurs = RegexSearch(strLine.c_str(), compiled.aCode);
            regmatch_t match[1] = {};
            const int nTheirs = regexec(&reference, strLine.c_str(), 1, match, 0) == 0 ? 1 : 0;
            EXPECT_EQ(nOurs, nTheirs) << "pattern " << strPattern << " line " << strLine;
            // both report the leftmost match; where it ends may differ (longest against greedy).
            // With back-references the C library is not always right about where it starts.
            const bool bBackref = strPattern.find("\\1") != std::string::npos ||
                                  strPattern.find("\\2") != std::string::npos ||
                                  strPattern.find("\\3") != std::string::npos;
            if (nOurs == 1 && nTheirs == 1 && !bBackref) {
                EXPECT_EQ(RegexMatchStart - strLine.c_str(), match[0].rm_so)
                    << "pattern " << strPattern << " line " << strLine;
            }
            ++nCompared;
        }
        regfree(&reference);
    }
    EXPECT_EQ(nCompared, 100000);
}


TEST(RegexSearch, SameResultsAsThePlainRules)
{
    CPatternMaker maker(77);
    std::mt19937 random(5);
    for (int nPattern = 0; nPattern < 3000; ++nPattern) {
        const std::string strPattern = maker.Make(true);
        CCompiled compiled = Compile(strPattern);
        ASSERT_TRUE(compiled.bOk) << strPattern;
        const bool bAnchored = RegexAnchored;
        for (int nLine = 0; nLine < 5; ++nLine) {
            std::string strLine;
            for (int n = static_cast<int>(random() % 40); n > 0; --n)
                strLine += static_cast<char>('a' + random() % 3);
            const char* pszLine = strLine.c_str();
            CModelMatcher model;
            long nModelStart = -1;
            for (const char* p = pszLine; nModelStart < 0 && p <= pszLine + strLine.size(); ++p) {
                if (model.MatchAt(compiled.aCode, p))
                    nModelStart = p - pszLine;
                if (bAnchored)
                    break;
            }
            const int nOurs = RegexSearch(pszLine, compiled.aCode);
            ASSERT_EQ(nOurs, nModelStart >= 0 ? 1 : 0) << strPattern << " on " << strLine;
            if (nOurs == 0)
                continue;
            EXPECT_EQ(RegexMatchStart - pszLine, nModelStart) << strPattern << " on " << strLine;
            EXPECT_EQ(RegexMatchEnd, model.pMatchEnd) << strPattern << " on " << strLine;
            for (int n = 0; n < RegexGroupsClosed; ++n) {
                EXPECT_EQ(RegexGroupStart[n], model.aStart[n]) << strPattern << " on " << strLine;
                EXPECT_EQ(RegexGroupEnd[n], model.aEnd[n]) << strPattern << " on " << strLine;
            }
        }
    }
}

} // namespace

namespace {

// The block search keeps only the lines its filter finds, and searches them from where the
// filter says a match can begin: every line that matches must survive both, for generated
// patterns over text like theirs (the filter is chosen on that text).
TEST(RegexFilter, KeepsEveryMatchingLine)
{
    CPatternMaker maker(4242);
    std::mt19937 random(8);
    for (int nPattern = 0; nPattern < 3000; ++nPattern) {
        const std::string strPattern = maker.Make(true);
        CCompiled compiled = Compile(strPattern);
        ASSERT_TRUE(compiled.bOk) << strPattern;
        std::vector<std::string> lines;
        std::string strSample;
        for (int nLine = 0; nLine < 8; ++nLine) {
            lines.push_back(nLine % 2 ? maker.MakeLine() : std::string());
            for (int n = static_cast<int>(random() % 30); n > 0; --n)
                lines.back() += "abc.*["[random() % 6];
            strSample += lines.back() + "\n";
        }
        const CRegexFilter filter = RegexMakeFilter(compiled.aCode, strSample.data(), strSample.size());
        const bool bFiltered = !filter.strLiteral.empty() || filter.nRun > 0;
        for (const std::string& strLine : lines) {
            if (RegexSearch(strLine.c_str(), compiled.aCode) != 1)
                continue;
            const char* pLine = strLine.c_str();
            const char* pEnd = pLine + strLine.size();
            const char* pCandidate = RegexNextCandidate(filter, pLine, pEnd);
            EXPECT_TRUE(!bFiltered || pCandidate < pEnd) << strPattern << " on " << strLine;
            const char* pStart = RegexLineStart(filter, pLine, pEnd);
            ASSERT_NE(pStart, nullptr) << strPattern << " on " << strLine;
            if (filter.bFirst && pCandidate > pStart)
                pStart = pCandidate;
            ASSERT_TRUE(RegexBeginLines(compiled.aCode));
            EXPECT_EQ(RegexSearchLine(pLine, pStart), 1) << strPattern << " on " << strLine;
        }
    }
}

// A filter built from the parts: a literal that stands together, a class run of a counted class,
// or nothing for a pattern that holds no character for sure.
TEST(RegexFilter, TakesTheRarestPart)
{
    const std::string strSample = "aaaa bbbb MARK 12\nzzzz\n";
    const struct {
        const char* pszPattern;
        const char* pszLiteral;
        int nRun;
    } cases[] = {
        {"MARK", "MARK", 0},
        {"a*MA[Q-S]K", "MA", 0},
        {"[0-9]\\{2,3\\}", "", 2},
        {"x*", "", 0},
    };
    for (const auto& c : cases) {
        CCompiled compiled = Compile(c.pszPattern);
        ASSERT_TRUE(compiled.bOk) << c.pszPattern;
        const CRegexFilter filter = RegexMakeFilter(compiled.aCode, strSample.data(), strSample.size());
        EXPECT_EQ(filter.strLiteral, c.pszLiteral) << c.pszPattern;
        EXPECT_EQ(filter.nRun, c.nRun) << c.pszPattern;
    }
}

} // namespace

namespace {

// Letters and digits both common but never touching: the pair of a letter then a digit is found
// wherever it stands against the 64-byte steps of the scan, and never from a byte before the text.
TEST(RegexFilter, FindsAPairAcrossScanSteps)
{
    std::string strSample;
    for (int n = 0; n < 200; ++n)
        strSample += "abc 123 Def 45\n";
    CCompiled compiled = Compile("[A-Z][a-z]*[0-9][0-9]*");
    ASSERT_TRUE(compiled.bOk);
    const CRegexFilter filter = RegexMakeFilter(compiled.aCode, strSample.data(), strSample.size());
    ASSERT_TRUE(filter.bPair);
    for (std::size_t nAt = 0; nAt < 200; ++nAt) {
        std::string strText(300, ' ');
        strText[nAt] = 'x';
        strText[nAt + 1] = '7';
        const char* p = strText.data();
        EXPECT_EQ(RegexNextCandidate(filter, p, p + strText.size()), p + nAt + 1) << nAt;
        EXPECT_EQ(RegexNextCandidate(filter, p, p + nAt + 1), p + nAt + 1) << nAt; // pair cut off
        EXPECT_EQ(RegexNextCandidate(filter, p + nAt + 1, p + strText.size()), p + strText.size()) << nAt;
    }
}

} // namespace
