// The viewer's line model and visible text on any bytes: walking forward meets every line start,
// each offset's line start agrees with the walk, line numbers agree both ways, and every line shows
// as valid UTF-8 with one source offset per shown byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "companions/viewer/line_model.h"

namespace {

void Check(bool bOk)
{
    if (!bOk)
        __builtin_trap();
}

bool IsValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Short inputs are stretched so lines longer than the wrap width are reached too.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty() && bytes[0] == 'W') {
        std::string stretched;
        for (char c : bytes.substr(1))
            stretched += c == 'L' ? std::string(viewer::CTextLines::WRAP_BYTES - 1, 'x') : std::string(1, c);
        bytes = stretched;
    }
    viewer::CTextSource source(bytes);
    viewer::CTextLines lines(source);
    std::vector<std::uint64_t> starts;
    for (std::uint64_t s = 0; s < lines.End(); s = lines.NextLine(s)) {
        Check(starts.empty() || s > starts.back());
        starts.push_back(s);
        viewer::CShownText shown = lines.Show(s);
        Check(IsValidUtf8(shown.text));
        Check(shown.sourceOf.size() == shown.text.size());
    }
    // Every offset of a short input; around line starts, cuts and a spread of others in a long one.
    auto probe = [&](std::uint64_t p) {
        if (bytes.size() < 2048)
            return true;
        std::uint64_t w = viewer::CTextLines::WRAP_BYTES;
        return p % 97 == 0 || p % w < 3 || p % w > w - 3 ||
               std::binary_search(starts.begin(), starts.end(), p) ||
               std::binary_search(starts.begin(), starts.end(), p + 1);
    };
    std::size_t line = 0;
    for (std::uint64_t p = 0; p < bytes.size(); ++p) {
        while (line + 1 < starts.size() && starts[line + 1] <= p)
            ++line;
        if (!probe(p))
            continue;
        Check(lines.LineStart(p) == starts[line]);
        if (p % 61 == 0)
            Check(lines.LineNumberOf(p) == line);
    }
    for (std::size_t n = 0; n < starts.size(); n += 7)
        Check(lines.StartOfLine(n) == starts[n]);
    viewer::CHexRows rows(source);
    for (std::uint64_t s = 0; s < rows.End(); s = rows.NextLine(s))
        Check(rows.Show(s).text.size() >= 10);
    return 0;
}
