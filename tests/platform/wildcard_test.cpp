// DOS wildcard matching: name part and extension part, '?', '*', "*.*", "*.", case.
#include "platform/dos_files.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a pattern, a name, and whether the two must match.
struct CWildcardCase {
    const char* m_pszPattern;
    const char* m_pszName;
    bool m_bMatch;
};

// The rows fit a split of pattern and name at the last dot, with each part compared by itself.
// "*.gz" matches "x.tar.gz" because '*' takes "x.tar", while "*.txt" fails on "a.txt.bak", whose
// extension is "bak". A missing dot means an empty extension, so "*" fails on "a.txt".
const CWildcardCase WILDCARD_CASES[] = {
    {"*.*", "a.txt", true},
    {"*.*", "readme", true},
    {"*.*", "archive.tar.gz", true},
    {"*.txt", "a.txt", true},
    {"*.txt", "A.TXT", true},
    {"*.TXT", "notes.txt", true},
    {"*.txt", "a.txt.bak", false},
    {"*.txt", "txt", false},
    {"*.", "readme", true},
    {"*.", "a.txt", false},
    {"*", "readme", true},
    {"*", "a.txt", false},
    {"a?c.txt", "abc.txt", true},
    {"a?c.txt", "ac.txt", false},
    {"a?c.txt", "abbc.txt", false},
    {"?.c", "x.c", true},
    {"?.c", "xy.c", false},
    {"a*.c", "abcdefghijkl.c", true},
    {"a*.c", "b.c", false},
    // '*' takes the rest of its part: what follows it in that part is never compared.
    {"a*z.c", "abc.c", true},
    {"*.t*", "a.tar", true},
    {"*.t*", "a.c", false},
    {"*.?", "a.c", true},
    {"*.?", "a.cc", false},
    {"a.b.*", "a.b.c", true},
    {"a.b.*", "a.c.c", false},
    {"report.txt", "REPORT.TXT", true},
    {"report.txt", "report.txx", false},
    {"*.tar.gz", "x.tar.gz", true},
    {"*.gz", "x.tar.gz", true},
    {"\xc3\xa9*.txt", "\xc3\xa9t\xc3\xa9.txt", true},
    {"", "a", false},
    {"*.*", "", false},
};

TEST(MatchDosWildcard, Table)
{
    for (const CWildcardCase& c : WILDCARD_CASES)
        EXPECT_EQ(platform::MatchDosWildcard(c.m_pszPattern, c.m_pszName), c.m_bMatch)
            << "pattern \"" << c.m_pszPattern << "\" name \"" << c.m_pszName << "\"";
}

TEST(MatchDosWildcard, PathologicalPatternIsQuick)
{
    // A matcher that tried every length for each star would not finish on this input in reasonable
    // time.
    std::string pattern(100000, '*');
    std::string name(100000, 'a');
    EXPECT_TRUE(platform::MatchDosWildcard(pattern, name));
    // The 50,000 '?' cover half of the name's 100,000 letters, and the extensions differ as well.
    EXPECT_FALSE(platform::MatchDosWildcard(std::string(50000, '?') + ".x", name + ".y"));
}

} // namespace
