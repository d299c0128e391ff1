// Find in a viewer's source: matches on piece edges, case folding, hex patterns.
#include <gtest/gtest.h>

#include <cstring>

#include "companions/viewer/find.h"

namespace {

using viewer::CFindPattern;
using viewer::FindForward;
using viewer::NOT_FOUND;

TEST(FindTest, MatchesAnywhereIncludingAcrossPieces)
{
    const std::size_t piece = 1024 * 1024;
    std::string data(3 * piece, '.');
    // Starts three bytes before the edge, so "nee" lies in one piece and "dle" in the next.
    data.replace(piece - 3, 6, "needle");      // straddles the first piece edge
    data.replace(2 * piece + 5, 6, "NEEDLE");
    viewer::CTextSource source(data);
    EXPECT_EQ(FindForward(source, 0, {"needle", true}), piece - 3);
    // The search starts one byte after the first match begins, so that match is out. What remains
    // is in capitals and fits only when case is ignored, as the next check shows.
    EXPECT_EQ(FindForward(source, piece - 2, {"needle", true}), NOT_FOUND);
    EXPECT_EQ(FindForward(source, piece - 2, {"needle", false}), 2 * piece + 5);
    EXPECT_EQ(FindForward(source, 0, {"missing", false}), NOT_FOUND);
    EXPECT_EQ(FindForward(source, 0, {"", false}), NOT_FOUND);
}

TEST(FindTest, MatchAtTheVeryEnd)
{
    viewer::CTextSource source("abcxyz");
    EXPECT_EQ(FindForward(source, 0, {"xyz", true}), 3u);
    // From offset 4 only "yz" is left, which is shorter than the pattern.
    EXPECT_EQ(FindForward(source, 4, {"xyz", true}), NOT_FOUND);
}

TEST(FindTest, HexPatterns)
{
    const std::pair<const char*, const char*> good[] = {
        {"0d 0a", "\r\n"}, {"0D0A", "\r\n"}, {"0x41 0x42", "AB"}, {" ff,00 ", "\xff\0"},
    };
    for (const auto& [text, bytes] : good) {
        std::string parsed;
        EXPECT_TRUE(viewer::ParseHexBytes(text, parsed)) << text;
        // The pattern with 00 yields a zero byte, at which strlen would stop after one byte, so
        // its length of 2 is given by hand.
        EXPECT_EQ(parsed, std::string(bytes, text == std::string(" ff,00 ") ? 2 : std::strlen(bytes))) << text;
    }
    // Digits must come in pairs: "0", "abc" and "1 2" leave one without a partner.
    for (const char* bad : {"", "0", "abc", "zz", "0x", "1 2"}) {
        std::string parsed;
        EXPECT_FALSE(viewer::ParseHexBytes(bad, parsed)) << bad;
    }
}

} // namespace
