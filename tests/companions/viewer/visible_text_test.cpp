// What the viewer shows for the bytes of a line: printable text as it is, everything else visibly.
#include <gtest/gtest.h>

#include "companions/viewer/line_model.h"

namespace {

// Feeds raw line bytes to ShowTextBytes and checks the shown text, the ranges of it that stand for
// something unprintable, and the map from shown bytes back to source offsets. The ranges are
// half-open and count bytes of the shown text, not of the input.
struct CShowCase {
    std::string bytes;
    std::string shown;
    std::vector<std::pair<std::size_t, std::size_t>> special;
};

TEST(VisibleTextTest, Table)
{
    // A tab fills up to the next multiple of eight columns and is not special. The three-byte euro
    // sign takes one column, so seven blanks follow it. Bytes that are not valid UTF-8 get a range
    // apiece, while U+0085 is valid but a control character and is shown by its code point.
    const CShowCase cases[] = {
        {"plain", "plain", {}},
        {"crlf\r\n", "crlf", {}},
        {"lf\n", "lf", {}},
        {"lone\rcr", "lone^Mcr", {{4, 6}}},
        {std::string("nul\0x", 5), "nul^@x", {{3, 5}}},
        {"esc\x1b[m del\x7f", "esc^[[m del^?", {{3, 5}, {11, 13}}},
        {"a\tb\tc", "a       b       c", {}},
        {"\xe2\x82\xac\tx", "\xe2\x82\xac       x", {}},
        {"bad\xff\xfe", "bad<FF><FE>", {{3, 7}, {7, 11}}},
        {"cut\xe2\x82", "cut<E2><82>", {{3, 7}, {7, 11}}},
        {"overlong\xc0\xaf", "overlong<C0><AF>", {{8, 12}, {12, 16}}},
        {"surrogate\xed\xa0\x80", "surrogate<ED><A0><80>", {{9, 13}, {13, 17}, {17, 21}}},
        {"c1\xc2\x85", "c1<U+0085>", {{2, 10}}},
        {"ok \xc3\xa9\xf0\x9f\x98\x80", "ok \xc3\xa9\xf0\x9f\x98\x80", {}},
    };
    for (const CShowCase& c : cases) {
        viewer::CShownText shown = viewer::ShowTextBytes(c.bytes, 100);
        EXPECT_EQ(shown.text, c.shown) << c.bytes;
        EXPECT_EQ(shown.special, c.special) << c.bytes;
        ASSERT_EQ(shown.sourceOf.size(), shown.text.size());
    }
}

TEST(VisibleTextTest, EachShownByteNamesItsSource)
{
    // The second argument is the source offset of the first byte. ^A takes two shown bytes and
    // <FF> four, so the tab stands at column 7 and gives one blank, and b comes from 1004.
    viewer::CShownText shown = viewer::ShowTextBytes("a\x01\xff\tb", 1000);
    EXPECT_EQ(shown.text, "a^A<FF> b");
    EXPECT_EQ(shown.sourceOf[0], 1000u);
    EXPECT_EQ(shown.sourceOf[1], 1001u);
    EXPECT_EQ(shown.sourceOf[3], 1002u);
    EXPECT_EQ(shown.sourceOf[7], 1003u);
    EXPECT_EQ(shown.sourceOf.back(), 1004u);
}

} // namespace
