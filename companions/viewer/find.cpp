/*
 * Turns typed hex digits into bytes and searches a source forward for a byte string. The search
 * reads about 1 MB at a time, so memory use does not grow with the file. Without case matching,
 * pattern and piece are both folded byte for byte, which keeps lengths and therefore offsets
 * unchanged.
 */
#include "companions/viewer/find.h"

#include <algorithm>
#include <functional>

namespace viewer {

namespace {

constexpr std::size_t PIECE_BYTES = 1024 * 1024;

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = FoldCase(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

bool ParseHexBytes(const std::string& text, std::string& bytes)
{
    bytes.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == ',') {
            ++i;
            continue;
        }
        // The prefix is skipped and the pair after it read as usual: "0x48" gives one byte, while
        // "0x" or "0x4" fails for want of two digits.
        if (text[i] == '0' && i + 1 < text.size() && FoldCase(text[i + 1]) == 'x')
            i += 2;
        if (i + 1 >= text.size() || HexValue(text[i]) < 0 || HexValue(text[i + 1]) < 0)
            return false;
        bytes += static_cast<char>(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
        i += 2;
    }
    return !bytes.empty();
}

std::uint64_t FindForward(const CByteSource& source, std::uint64_t nFrom, const CFindPattern& pattern)
{
    const std::string& needle = pattern.bytes;
    if (needle.empty())
        return NOT_FOUND;
    std::string folded = needle;
    if (!pattern.bMatchCase)
        std::transform(folded.begin(), folded.end(), folded.begin(), FoldCase);
    // The searcher keeps iterators into folded, which must stay alive and unchanged while it is
    // used.
    std::boyer_moore_horspool_searcher searcher(folded.begin(), folded.end());
    std::string piece;
    for (std::uint64_t nAt = nFrom; nAt < source.Size();) {
        piece.clear();
        // Each piece overlaps the next by the pattern's length less one, so no match is missed.
        if (source.Read(nAt, PIECE_BYTES + needle.size() - 1, piece) < needle.size())
            return NOT_FOUND;
        if (!pattern.bMatchCase)
            std::transform(piece.begin(), piece.end(), piece.begin(), FoldCase);
        auto it = std::search(piece.begin(), piece.end(), searcher);
        if (it != piece.end())
            return nAt + static_cast<std::uint64_t>(it - piece.begin());
        // For a 3-byte pattern the piece was up to 1 MB + 2 bytes long, so starts in its first 1
        // MB are now ruled out and later ones are not.
        nAt += PIECE_BYTES;
    }
    return NOT_FOUND;
}

} // namespace viewer
