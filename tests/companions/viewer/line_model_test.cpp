// The viewer's paging model against a plain model of its line rule, on texts built to put line
// ends, CR LF pairs and long lines on the edges of cuts and of the blocks files are read in.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include "companions/viewer/line_model.h"
#include "tests/support/temp_dir.h"

namespace {

using viewer::CTextLines;
constexpr std::uint64_t W = CTextLines::WRAP_BYTES;

// Line starts by the rule as stated: after each LF, and at each multiple of W at least W past the
// line's start and before its line end (the LF, or the CR right before it).
std::vector<std::uint64_t> ReferenceStarts(const std::string& data)
{
    std::vector<std::uint64_t> starts;
    std::uint64_t s = 0;
    while (s < data.size()) {
        starts.push_back(s);
        std::size_t lf = data.find('\n', s);
        // Without an LF the line runs to the end of the data, and a CR in last place counts as
        // text.
        std::uint64_t end = lf == std::string::npos ? data.size() : lf;
        // The test lf > s keeps the look back inside this line; an LF at the line's own start has
        // no CR of its own before it.
        if (lf != std::string::npos && lf > s && data[lf - 1] == '\r')
            end = lf - 1;
        // Rounds s + W up to a multiple of W: a line starting at 0 is first cut at W, one starting
        // at 1 at 2W. The first part is thus W to 2W - 1 bytes long, and a line of exactly W bytes
        // is not cut.
        for (std::uint64_t m = (s + W + W - 1) / W * W; m < end; m += W)
            starts.push_back(m);
        s = lf == std::string::npos ? data.size() : lf + 1;
    }
    return starts;
}

struct CTextCase {
    const char* pszName;
    std::string data;
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

std::vector<CTextCase> Cases()
{
    // The fixed seed gives the same text on each run, so a failing offset can be found again.
    std::mt19937 random(7);
    std::string mixed;
    while (mixed.size() < 300000) {
        // Six kinds in ten are LF lines and two are CR LF lines. One is a long run ended by a lone
        // CR, which joins the text after it, and one has a length of W - 1 to W + 1.
        int kind = random() % 10;
        if (kind < 6)
            mixed += Repeat('a', random() % 120) + "\n";
        else if (kind < 8)
            mixed += Repeat('b', random() % 90) + "\r\n";
        else if (kind == 8)
            mixed += Repeat('c', random() % (3 * W)) + "\r";
        else
            mixed += Repeat('d', W - 1 + random() % 3) + "\n";
    }
    // The first CR is the last byte of a scan piece and its LF is the first byte of the next.
    std::string blockEdge = Repeat('x', CTextLines::SCAN_BYTES - 1) + "\r\n" + "tail\n" +
                            Repeat('\n', viewer::CFileSource::BLOCK_SIZE - 5) + "\r\n";
    // The first CR is at 2W - 1 and its LF at 2W, so the line ends before 2W and no cut may part
    // the pair. The second line starts at 2W + 1 and is cut at 4W, which leaves a last part of one
    // byte.
    std::string cutEdge = Repeat('y', 2 * W - 1) + "\r\n" + Repeat('z', 2 * W) + "\n" + Repeat('w', W) + "\r";
    return {
        {"empty", ""},
        {"one short line without end", "abc"},
        {"only line ends", "\n\n\r\n\n"},
        {"lone CR is no line end", "a\rb\rc\n"},
        {"line of exactly W bytes", Repeat('q', W) + "\n" + Repeat('q', W)},
        {"CR LF across a cut", cutEdge},
        {"CR LF across a read piece and a cached block", blockEdge},
        {"one line far longer than W", Repeat('l', 10 * W + 17)},
        {"mixed", mixed},
    };
}

class TextLinesTest : public ::testing::TestWithParam<CTextCase> {};

// Picks offsets from two before to one after each line start, and around the multiples of W that
// are not starts, where a wrong cut would show.
std::vector<std::uint64_t> Probes(const std::string& data, const std::vector<std::uint64_t>& starts)
{
    std::set<std::uint64_t> probes;
    for (std::uint64_t s : starts) {
        // The offsets are unsigned, so the test s >= d keeps those near 0 from wrapping round.
        for (std::uint64_t d : {0, 1, 2})
            if (s >= d)
                probes.insert(s - d);
        probes.insert(s + 1);
    }
    for (std::uint64_t m = 0; m <= data.size() + W; m += W)
        for (std::uint64_t d : {0, 1, 2})
            if (m >= d)
                probes.insert(m - d);
    std::vector<std::uint64_t> out;
    // The end offset is left out because CheckModel tests it by itself; what remains lies inside a
    // line.
    for (std::uint64_t p : probes)
        if (p < data.size())
            out.push_back(p);
    if (out.size() > 6000) { // keep a spread sample of the big cases
        std::vector<std::uint64_t> sample;
        // For 15000 probes the step is 15000 / 6000 + 1 = 3, which keeps 5000 of them, spread over
        // the whole text.
        for (std::size_t i = 0; i < out.size(); i += out.size() / 6000 + 1)
            sample.push_back(out[i]);
        out = sample;
    }
    return out;
}

void CheckModel(const std::string& data, viewer::CLineModel& lines)
{
    std::vector<std::uint64_t> starts = ReferenceStarts(data);
    ASSERT_EQ(lines.End(), data.size());
    // Walking forward from the top meets exactly the reference starts.
    std::vector<std::uint64_t> walked;
    for (std::uint64_t s = 0; s < lines.End(); s = lines.NextLine(s))
        walked.push_back(s);
    ASSERT_EQ(walked, starts);
    for (std::uint64_t p : Probes(data, starts)) {
        // upper_bound finds the first start after p, and the one before it begins p's line.
        // Stepping back is valid because a probe exists only for non-empty data, whose first start
        // is 0. The distance from the beginning is the line number, counted from 0.
        auto it = std::upper_bound(starts.begin(), starts.end(), p) - 1;
        ASSERT_EQ(lines.LineStart(p), *it) << "offset " << p;
        ASSERT_EQ(lines.LineNumberOf(p), static_cast<std::uint64_t>(it - starts.begin())) << "offset " << p;
    }
    // Checks about 500 lines at most; the last line is checked separately below, as the step may
    // pass over it.
    for (std::size_t n = 0; n < starts.size(); n += starts.size() / 500 + 1)
        ASSERT_EQ(lines.StartOfLine(n), starts[n]) << "line " << n;
    if (!starts.empty()) {
        EXPECT_EQ(lines.StartOfLine(starts.size() - 1), starts.back());
        EXPECT_EQ(lines.LineStart(data.size()), starts.back()); // the end belongs to the last line
    }
    EXPECT_EQ(lines.StartOfLine(starts.size()), data.size());
}

TEST_P(TextLinesTest, MemoryTextFollowsTheLineRule)
{
    viewer::CTextSource source(GetParam().data);
    CTextLines lines(source);
    CheckModel(GetParam().data, lines);
}

TEST_P(TextLinesTest, FileFollowsTheLineRule)
{
    CTempDir dir;
    std::string path = dir.Path() + "/data";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(GetParam().data.data(), 1, GetParam().data.size(), file);
    // Closing writes out what is still buffered, so it must come before the source opens the file.
    std::fclose(file);
    viewer::CFileSource source;
    ASSERT_TRUE(source.Open(path));
    CTextLines lines(source);
    CheckModel(GetParam().data, lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextLinesTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores here, and the
                             // names must stay distinct after the replacement.
                             std::string name;
                             for (const char* p = info.param.pszName; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(TextLinesShowTest, LineEndsAreDroppedAndOnlyThemselves)
{
    viewer::CTextSource source("dos\r\nunix\nlone\rcr\r\n\r\nlast");
    CTextLines lines(source);
    std::vector<std::string> shown;
    for (std::uint64_t s = 0; s < lines.End(); s = lines.NextLine(s))
        shown.push_back(lines.Show(s).text);
    // A CR is dropped only as part of CR LF; the lone one stays in the text and is shown as ^M.
    EXPECT_EQ(shown, (std::vector<std::string>{"dos", "unix", "lone^Mcr", "", "last"}));
}

TEST(HexRowsTest, RowsOfSixteenBytes)
{
    // Forty bytes make rows at 0, 16 and 32, the last one holding 8 bytes. The end offset 40
    // belongs to that last row, and row 3, which does not exist, gives 40.
    viewer::CTextSource source(std::string(40, 'a'));
    viewer::CHexRows rows(source);
    EXPECT_EQ(rows.LineStart(17), 16u);
    EXPECT_EQ(rows.NextLine(32), 40u);
    EXPECT_EQ(rows.LineStart(40), 32u);
    EXPECT_EQ(rows.StartOfLine(2), 32u);
    EXPECT_EQ(rows.StartOfLine(3), 40u);
    EXPECT_EQ(rows.LineNumberOf(39), 2u);
}

TEST(HexRowsTest, CanonicalRowLayout)
{
    EXPECT_EQ(viewer::HexRow(0, "0123456789abcdef"),
              "00000000  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  |0123456789abcdef|");
    EXPECT_EQ(viewer::HexRow(0x20, std::string("\tTab\n", 5)),
              "00000020  09 54 61 62 0a                                    |.Tab.|");
    // The length is given because the text begins with a zero byte. An offset of nine digits
    // widens its column instead of being cut to eight.
    EXPECT_EQ(viewer::HexRow(0x123456789, std::string("\x00\xff\x7f ", 4)),
              "123456789  00 ff 7f 20                                       |... |");
}

TEST(HexRowsTest, ShownBytesMapToTheirOffsets)
{
    viewer::CTextSource source("0123456789abcdefXY");
    viewer::CHexRows rows(source);
    viewer::CShownText row = rows.Show(16);
    std::size_t y = row.text.find("59"); // 'Y' in hex
    ASSERT_NE(y, std::string::npos);
    // The hex digits and the character at the right both lead back to byte 17, the second byte of
    // the row that starts at 16.
    EXPECT_EQ(row.sourceOf[y], 17u);
    EXPECT_EQ(row.sourceOf[row.text.rfind('Y')], 17u);
}

} // namespace
