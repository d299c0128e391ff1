// The listing: the line format, the walks over archives of each format, and where they stop
// (end, trailer, corrupt name, full list, unopenable file, unknown format).
#include "ostrel/cpio/cpio_format.h"
#include "tests/ostrel/walk_fixture.h"

using ostrel_test::CMessageRecorder;
using ostrel_test::CWalkTest;
using ostrel_test::FileStatus;

namespace {

TEST(ListLine, ShortAndVerbose)
{
    std::string strName = "Doc/README.txt";
    CMemberStatus status = FileStatus(0644, 1234, 825984000); // 5 March 1996, UTC
    // FileStatus adds the regular-file bit 0100000 to 0644, which gives the leading 100644 in the
    // line.
    EXPECT_EQ(FormatListLine(strName, status, true), "100644 1     0     0      1234  05/03/1996  doc/readme.txt");
    EXPECT_EQ(strName, "doc/readme.txt") << "lower-cased in place";
    // Without the verbose flag the status is left out and the line is the name alone.
    EXPECT_EQ(FormatListLine(strName, status, false), "doc/readme.txt");

    // This is 1800 seconds before 1996 begins in UTC, so a local date in a zone an hour to the
    // east would read 01/01/1996.
    status.tModified = 820452600; // 31 December 1995 23:30 UTC: the date is never local
    status.nUid = 1000;
    status.nLinks = 2;
    EXPECT_EQ(FormatListLine(strName, status, true), "100644 2  1000     0      1234  31/12/1995  doc/readme.txt");

    std::string strLong(600, 'n');
    // A 600-byte name does not fit, and the line is cut to exactly LIST_LINE_MAX bytes.
    EXPECT_EQ(FormatListLine(strLong, status, false).size(), LIST_LINE_MAX);
}

// The verbose line against the printf format it stands for, at the edges of every field.
TEST(ListLine, VerboseFieldsAsPrintfWritesThem)
{
    // Field widths are minimums: a uid of 123456 takes six places and pushes the rest along. The
    // counts are unsigned here but print as signed ints, so a uid of 0xffffffff must come out as
    // -1 padded to five places.
    const struct {
        std::uint32_t nMode, nLinks, nUid, nGid;
        std::uint64_t nSize;
        std::int64_t tModified;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        {0100644, 1, 1000, 1000, 123456789, 825984000},
        {0xffffffffu, 0x80000000u, 0xffffffffu, 99999, 1234567890123ull, -1},
        {07, 123456, 100000, 7, ~0ull, -62167219200}, // year 0
        {040755, 3, 12345, 54321, 999999999, 253402300799},  // 31/12/9999
        {0100600, 2, 65534, 65534, 1000000000, 253402300800}, // year 10000
        {0100600, 2, 0, 0, 5, -70000000000},                  // a negative year
        {0100600, 2, 0, 0, 5, 0x7fffffffffffffffll},          // no date at all
        {0100600, 2, 0, 0, 5, 0x7fffffffffffffffll - 1},      // the same day, still no date
        {0100644, 1, 0, 0, 5, 825983999},                     // the second before a midnight
        {0100644, 1, 0, 0, 5, 825984000},                     // and the one after it
        {0100644, 1, 0, 0, 5, 825984000 + 86399},             // the last second of that day
        {0100644, 1, 0, 0, 5, -86400},                        // the first second of 31/12/1969
        {0100644, 1, 0, 0, 5, -86401},                        // the last of the day before
        {0100644, 1, 0, 0, 5, -1},                            // back on 31/12/1969
    };
    for (const auto& c : cases) {
        CMemberStatus status {};
        status.nMode = c.nMode;
        status.nLinks = c.nLinks;
        status.nUid = c.nUid;
        status.nGid = c.nGid;
        status.nSize = c.nSize;
        status.tModified = c.tModified;
        std::time_t tWhen = static_cast<std::time_t>(c.tModified);
        // Zeroed first, because gmtime_r can fail on the extreme times in the table and any field
        // it then leaves unset must not be indeterminate.
        std::tm when {};
        gmtime_r(&tWhen, &when);
        char szExpected[160];
        // tm_mon counts from 0 and tm_year from 1900, hence the two additions: a time of -1 gives
        // month 11 and year 69, printed as 31/12/1969.
        std::snprintf(szExpected, sizeof szExpected, "%06o %d %5d %5d %9llu  %02d/%02d/%04d  name", c.nMode,
                      static_cast<int>(c.nLinks), static_cast<int>(c.nUid), static_cast<int>(c.nGid),
                      static_cast<unsigned long long>(c.nSize), when.tm_mday, when.tm_mon + 1, when.tm_year + 1900);
        // Set afresh in each round, since the call rewrites the name to lower case.
        std::string strName = "NAME";
        EXPECT_EQ(FormatListLine(strName, status, true), szExpected) << c.tModified;
    }
}

class CListing : public CWalkTest {};

TEST_F(CListing, EachFormatInArchiveOrder)
{
    // The files are given as b before A, so the expected order cannot come from the order of
    // creation. A path ending in '/' makes a directory.
    MakeTree({{"src/b.txt", "bb"}, {"src/A.TXT", "a"}, {"src/sub/", ""}, {"src/sub/c.txt", "ccc"}});
    // The tar formats store a directory's name with a trailing '/', and the listing shows it as
    // stored; cpio has the bare name.
    const std::pair<ArchiveFormat, std::vector<std::string>> cases[] = {
        {FMT_CPIO, {"a.txt", "b.txt", "sub", "sub/c.txt"}},
        {FMT_USTAR, {"a.txt", "b.txt", "sub/", "sub/c.txt"}},
        {FMT_TAR, {"a.txt", "b.txt", "sub/", "sub/c.txt"}},
    };
    for (const auto& [eFormat, vecExpected] : cases) {
        ASSERT_EQ(WriteFrom("src", "out.a", eFormat), 1);
        EXPECT_EQ(ListLines("out.a", eFormat), vecExpected) << ArchiveFormatName(eFormat);
    }
}

TEST_F(CListing, WhereItStops)
{
    MakeTree({{"src/a.txt", "a"}, {"src/b.txt", "b"}, {"empty.a", ""}});
    ASSERT_EQ(WriteFrom("src", "two.cpio", FMT_CPIO), 1);
    std::string strArchive = m_dir.ReadFile("two.cpio");
    // Each member takes a 76-byte header, 6 bytes for the name with its NUL and 1 data byte, so
    // two members are 166 bytes. The file then ends exactly where a third header would start,
    // which counts as a plain end without a message.
    m_dir.WriteFile("noend.cpio", strArchive.substr(0, 2 * (76 + 6 + 1)));  // no trailer
    // At 162 bytes the second header is whole but only 3 of its name's 6 bytes are there. The
    // first member is still listed before the message.
    m_dir.WriteFile("cut.cpio", strArchive.substr(0, 76 + 6 + 1 + 76 + 3)); // second name cut short
    const struct {
        std::string strArchive;
        // Kept as an int so that a row can hold 7, a value outside the known formats; the cast
        // happens at the call.
        int nFormat;
        std::size_t nLines;
        std::vector<std::string> vecMessages;
    } cases[] = {
        {"empty.a", FMT_USTAR, 0, {}},
        {"noend.cpio", FMT_CPIO, 2, {}},
        {"cut.cpio", FMT_CPIO, 1, {"Corrupt archive - sorry"}},
        {"missing.a", FMT_TAR, 0, {"cant open " + m_dir.Join("missing.a")}},
        {"two.cpio", 7, 0, {"Unknown archive type"}},
    };
    for (const auto& c : cases) {
        // A new recorder for each case starts with no messages, and it must exist before the
        // listing runs to catch them.
        CMessageRecorder recorder;
        EXPECT_EQ(ListLines(c.strArchive, static_cast<ArchiveFormat>(c.nFormat)).size(), c.nLines) << c.strArchive;
        EXPECT_EQ(recorder.Messages(), c.vecMessages) << c.strArchive;
    }
}

TEST_F(CListing, FullListStopsWithItsMessage)
{
    MakeTree({{"src/a.txt", "a"}, {"src/b.txt", "b"}, {"src/c.txt", "c"}});
    const std::pair<ArchiveFormat, const char*> cases[] = {
        {FMT_CPIO, "Listbox full - try unchecking Verbose"},
        {FMT_USTAR, "Listbox full - try unchecking verbose"},
    };
    for (const auto& [eFormat, pszMessage] : cases) {
        ASSERT_EQ(WriteFrom("src", "out.a", eFormat), 1);
        CMessageRecorder recorder;
        int nLines = 0;
        // The callback answers with the index of the line it added, 0 and then 1. On the third
        // member it returns LIST_FULL without counting, so nLines stays at 2.
        int nResult = ListArchiveFile(m_dir.Join("out.a"), eFormat, [&](std::string&, const CMemberStatus&) {
            return nLines < 2 ? nLines++ : LIST_FULL;
        });
        EXPECT_EQ(nResult, 0);
        EXPECT_EQ(nLines, 2);
        // The two walks word their message differently in one letter's case, and each must show
        // its own exactly once.
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>{pszMessage});
    }
}

} // namespace
