/*
 * Finds where lines start in text and hex views, numbers them, and turns their bytes into visible
 * text with a map back to source offsets. Moving by offset reads a small window around the place,
 * while numbering text lines scans from the start and remembers marks along the way. Both ways
 * must agree on where long lines are cut: IsCutAt decides it from the bytes, FirstCut and CutsIn
 * by arithmetic, and a change to one needs the same change in the other. The line number methods
 * of the text model extend its index and so are not const.
 */
#include "companions/viewer/line_model.h"

#include <algorithm>
#include <cstring>

namespace viewer {

namespace {

constexpr std::uint64_t W = CTextLines::WRAP_BYTES;
constexpr std::uint64_t QUICK_BYTES = 512;

// The first cut a line starting at nStart may have.
std::uint64_t FirstCut(std::uint64_t nStart)
{
    // Rounds nStart + W up to a multiple of W, so a full W bytes of the line lie before the cut. A
    // start at 0 gives 4096, a start at 1 gives 8192.
    return (nStart + W + W - 1) / W * W;
}

// Cuts inside a line starting at nStart whose line end begins at nEnd.
std::uint64_t CutsIn(std::uint64_t nStart, std::uint64_t nEnd)
{
    std::uint64_t first = FirstCut(nStart);
    // A cut must lie before nEnd, hence the less one: from start 0, an end at 8192 gives one cut
    // (4096), an end at 8193 gives two (4096 and 8192).
    return nEnd > first ? (nEnd - 1) / W - first / W + 1 : 0;
}

// The window [nAt, nAt + bytes.size()) of the source, to ask about single bytes.
struct CWindow {
    std::uint64_t nAt = 0;
    std::string bytes;
    bool Has(std::uint64_t nOffset) const { return nOffset >= nAt && nOffset - nAt < bytes.size(); }
    // No range check here: the caller must know that the offset is in the window, or ask Has
    // first.
    char At(std::uint64_t nOffset) const { return bytes[static_cast<std::size_t>(nOffset - nAt)]; }
};

CWindow ReadWindow(const CByteSource& source, std::uint64_t nBegin, std::uint64_t nEnd)
{
    return {nBegin, source.Bytes(nBegin, nEnd)};
}

// A cut at multiple nCut: no LF among the W bytes before it, and it does not start the line end.
bool IsCutAt(const CWindow& window, std::uint64_t nCut, std::uint64_t nSize)
{
    if (nCut == 0 || nCut >= nSize || nCut % W != 0)
        return false;
    // The window must reach from W bytes before the cut to the cut itself.
    for (std::uint64_t i = nCut - W; i < nCut; ++i) {
        if (window.At(i) == '\n')
            return false;
    }
    char c = window.At(nCut);
    if (c == '\n')
        return false;
    // The line end may begin with CR, so the byte after the cut is needed too; callers read their
    // windows two bytes further for this.
    return !(c == '\r' && window.Has(nCut + 1) && window.At(nCut + 1) == '\n');
}

// Calls visit(line number, start, line end, next start, lines) for each LF-ended line from nStart
// (and the last line without LF) until visit answers true; answers false when the file ended.
template <class Visit>
bool ScanLines(const CByteSource& source, std::uint64_t nLine, std::uint64_t nStart, Visit visit)
{
    std::uint64_t nSize = source.Size();
    std::uint64_t nLineStart = nStart;
    std::uint64_t nPos = nStart;
    // Remembers a CR at the end of one chunk, whose LF may be the first byte of the next.
    bool bCrBefore = false;
    std::string chunk;
    while (nPos < nSize) {
        chunk.clear();
        if (source.Read(nPos, CTextLines::SCAN_BYTES, chunk) == 0)
            break;
        const char* data = chunk.data();
        std::size_t nFrom = 0;
        while (nFrom < chunk.size()) {
            const void* lf = std::memchr(data + nFrom, '\n', chunk.size() - nFrom);
            if (lf == nullptr)
                break;
            std::size_t i = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
            bool bCr = i > 0 ? data[i - 1] == '\r' : bCrBefore;
            std::uint64_t nLf = nPos + i;
            std::uint64_t nEnd = bCr && nLf > nLineStart ? nLf - 1 : nLf;
            // One LF-ended line takes as many line numbers as it has segments, one more than its
            // cuts.
            std::uint64_t nCount = 1 + CutsIn(nLineStart, nEnd);
            if (visit(nLine, nLineStart, nEnd, nLf + 1, nCount))
                return true;
            nLine += nCount;
            nLineStart = nLf + 1;
            nFrom = i + 1;
        }
        bCrBefore = chunk.back() == '\r';
        nPos += chunk.size();
    }
    // A file ending in LF has nLineStart equal to nSize here, so no empty line is added after it.
    if (nLineStart < nSize)
        return visit(nLine, nLineStart, nSize, nSize, 1 + CutsIn(nLineStart, nSize));
    return false;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at i (0 when the byte starts none), and its code point.
std::size_t Utf8Length(const std::string& s, std::size_t i, std::uint32_t& code)
{
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    std::size_t n = 0;
    // The second byte's range is narrowed for some lead bytes: E0 and F0 exclude overlong forms,
    // ED excludes surrogates, F4 excludes code points above 10FFFF. C0 and C1 could start only
    // overlong forms and are refused as lead bytes.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        code = c & 0x0F;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        code = c & 0x07;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the other bytes are looked at; a sequence broken off by the end of the
    // string counts as invalid.
    if (i + n > s.size())
        return 0;
    if (b(1) < lo || b(1) > hi)
        return 0;
    // Six bits are added per further byte: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    code = code << 6 | (b(1) & 0x3F);
    for (std::size_t k = 2; k < n; ++k) {
        if (!IsContinuation(b(k)))
            return 0;
        code = code << 6 | (b(k) & 0x3F);
    }
    return n;
}

const char HEX[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned char c)
{
    out += HEX[c >> 4];
    out += HEX[c & 15];
}

std::string UpperHex(unsigned char c)
{
    const char digits[] = "0123456789ABCDEF";
    return {digits[c >> 4], digits[c & 15]};
}

} // namespace

std::uint64_t CTextLines::LineStart(std::uint64_t nOffset) const
{
    std::uint64_t nSize = End();
    if (nSize == 0)
        return 0;
    if (nOffset >= nSize)
        nOffset = nSize - 1;
    // Short lines need only a few bytes: an LF with no multiple of W between it and nOffset.
    std::uint64_t nNear = nOffset > QUICK_BYTES ? nOffset - QUICK_BYTES : 0;
    // The byte at nOffset is left out: if it is an LF, it ends the line being sought and does not
    // start it.
    std::string near = m_source.Bytes(nNear, nOffset);
    std::size_t nLf = near.rfind('\n');
    if (nLf != std::string::npos && (nNear + nLf + 1) / W == nOffset / W)
        return nNear + nLf + 1;
    // Far enough back to judge the multiple of W at or before nOffset and, should that one fall on
    // a line end, the multiple before it, each with its W preceding bytes.
    std::uint64_t nBegin = nOffset > 3 * W + 2 ? nOffset - 3 * W - 2 : 0;
    CWindow window = ReadWindow(m_source, nBegin, nOffset + 2);
    std::uint64_t nLineStart = nBegin; // a lower bound when no LF is in the window
    // The start of the file begins a line just as an LF before it would.
    bool bFoundLf = nBegin == 0;
    for (std::uint64_t i = nOffset; i > nBegin; --i) {
        if (window.At(i - 1) == '\n') {
            nLineStart = i;
            bFoundLf = true;
            break;
        }
    }
    // Goes backwards, as the nearest cut wins. In 10000 bytes without LF, offset 9000 tries 8192
    // first, finds no LF in 4096 to 8191 and returns 8192.
    for (std::uint64_t nCut = nOffset / W * W; nCut > nLineStart && nCut >= nBegin + W; nCut -= W) {
        if (IsCutAt(window, nCut, nSize))
            return nCut;
    }
    return bFoundLf ? nLineStart : nOffset / W * W;
}

std::uint64_t CTextLines::NextLine(std::uint64_t nStart) const
{
    std::uint64_t nSize = End();
    if (nStart >= nSize)
        return nSize;
    std::string near = m_source.Bytes(nStart, nStart + QUICK_BYTES);
    std::size_t nNearLf = near.find('\n');
    // No multiple of W lies after nStart and up to this LF, so no cut can come before it.
    if (nNearLf != std::string::npos && (nStart + nNearLf) / W == nStart / W)
        return nStart + nNearLf + 1;
    // Bytes before nStart count as well: for a long line starting at 101, the LF at 100 rules out
    // a cut at 4096, and 8192 becomes the first. Two multiples ahead are therefore enough.
    std::uint64_t nBegin = nStart > W ? nStart - W : 0;
    std::uint64_t nEnd = std::min(nSize, nStart + 2 * W + 2);
    CWindow window = ReadWindow(m_source, nBegin, nEnd);
    std::uint64_t nLf = nEnd;
    for (std::uint64_t i = nStart; i < nEnd; ++i) {
        if (window.At(i) == '\n') {
            nLf = i;
            break;
        }
    }
    for (std::uint64_t nCut = nStart / W * W + W; nCut < nLf; nCut += W) {
        if (IsCutAt(window, nCut, nSize))
            return nCut;
    }
    // Without LF or cut the line runs to the end of the file.
    return nLf < nEnd ? nLf + 1 : nEnd;
}

CShownText CTextLines::Show(std::uint64_t nStart) const
{
    return ShowTextBytes(m_source.Bytes(nStart, NextLine(nStart)), nStart);
}

// Resumes at the last mark, so a later call does not repeat the scan before it.
template <class Stop> void CTextLines::Walk(Stop stop)
{
    if (m_bIndexComplete)
        return;
    CMark last = m_marks.back();
    bool bStopped = ScanLines(m_source, last.nLine, last.nOffset,
                              [&](std::uint64_t nLine, std::uint64_t nStart, std::uint64_t, std::uint64_t nNext,
                                  std::uint64_t nCount) {
                                  // nLine is the number of a whole line's first segment, so marks
                                  // stand at true line starts and not at cuts; a scan restarted
                                  // there counts segments correctly. A very long line can make the
                                  // gap between marks larger than INDEX_STEP.
                                  if (nLine >= m_marks.back().nLine + INDEX_STEP && nStart > m_marks.back().nOffset)
                                      m_marks.push_back({nLine, nStart});
                                  (void)nNext;
                                  (void)nCount;
                                  // The newest mark is tested, not the current line: the walk goes
                                  // on until a mark lies beyond the target, or the file ends.
                                  return stop(m_marks.back());
                              });
    // The whole file has been passed and no further mark can come, so later walks return at once.
    if (!bStopped)
        m_bIndexComplete = true;
}

std::uint64_t CTextLines::StartOfLine(std::uint64_t nLine)
{
    Walk([nLine](const CMark& mark) { return mark.nLine > nLine; });
    auto it = std::upper_bound(m_marks.begin(), m_marks.end(), nLine,
                               [](std::uint64_t n, const CMark& mark) { return n < mark.nLine; });
    const CMark& from = *(it - 1);
    std::uint64_t nFound = End();
    ScanLines(m_source, from.nLine, from.nOffset,
              [&](std::uint64_t nFirst, std::uint64_t nStart, std::uint64_t, std::uint64_t, std::uint64_t nCount) {
                  if (nLine >= nFirst + nCount)
                      return false;
                  std::uint64_t j = nLine - nFirst;
                  // Segment 0 starts with the line, segment 1 at the first cut, later ones W
                  // apart. For a line starting at 101, segment 2 is at 8192 + 4096 = 12288.
                  nFound = j == 0 ? nStart : FirstCut(nStart) + (j - 1) * W;
                  return true;
              });
    return nFound;
}

std::uint64_t CTextLines::LineNumberOf(std::uint64_t nOffset)
{
    if (End() == 0)
        return 0;
    nOffset = std::min(nOffset, End() - 1);
    Walk([nOffset](const CMark& mark) { return mark.nOffset > nOffset; });
    auto it = std::upper_bound(m_marks.begin(), m_marks.end(), nOffset,
                               [](std::uint64_t n, const CMark& mark) { return n < mark.nOffset; });
    const CMark& from = *(it - 1);
    std::uint64_t nFound = 0;
    ScanLines(m_source, from.nLine, from.nOffset,
              [&](std::uint64_t nFirst, std::uint64_t nStart, std::uint64_t, std::uint64_t nNext, std::uint64_t) {
                  if (nOffset >= nNext)
                      return false;
                  // The scan finds the whole line, LineStart the segment in it. The next step
                  // reverses StartOfLine: with the line at 101, a segment at 12288 gives (12288 -
                  // 8192) / 4096 + 1 = 2.
                  std::uint64_t nSegment = LineStart(nOffset);
                  nFound = nFirst + (nSegment == nStart ? 0 : (nSegment - FirstCut(nStart)) / W + 1);
                  return true;
              });
    return nFound;
}

std::uint64_t CHexRows::LineStart(std::uint64_t nOffset) const
{
    if (End() == 0)
        return 0;
    nOffset = std::min(nOffset, End() - 1);
    return nOffset / ROW_BYTES * ROW_BYTES;
}

std::uint64_t CHexRows::NextLine(std::uint64_t nStart) const
{
    return std::min(End(), nStart / ROW_BYTES * ROW_BYTES + ROW_BYTES);
}

std::uint64_t CHexRows::StartOfLine(std::uint64_t nLine)
{
    return nLine >= (End() + ROW_BYTES - 1) / ROW_BYTES ? End() : nLine * ROW_BYTES;
}

CShownText CHexRows::Show(std::uint64_t nStart) const
{
    CShownText shown;
    std::string bytes = m_source.Bytes(nStart, NextLine(nStart));
    shown.text = HexRow(nStart, bytes);
    // Measured because offsets beyond eight digits widen the row.
    std::size_t nOffsetChars = HexOffset(nStart).size();
    shown.sourceOf.assign(shown.text.size(), NO_SOURCE); // offsets, blanks and bars stand for no byte
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Must follow the layout of HexRow. With eight offset digits, byte 0 is at column 10, byte
        // 8 at 10 + 24 + 1 = 35, and the first character between the bars at 61.
        std::size_t nHex = nOffsetChars + 2 + 3 * i + (i >= 8 ? 1 : 0);
        shown.sourceOf[nHex] = shown.sourceOf[nHex + 1] = nStart + i;
        shown.sourceOf[nOffsetChars + 2 + 3 * 16 + 1 + 2 + i] = nStart + i; // after " |"
    }
    return shown;
}

std::string HexOffset(std::uint64_t nOffset)
{
    std::string digits;
    // The body runs once even for 0, which gives one digit before the padding.
    do {
        digits.insert(digits.begin(), HEX[nOffset & 15]);
        nOffset >>= 4;
    } while (nOffset != 0);
    if (digits.size() < 8)
        digits.insert(0, 8 - digits.size(), '0');
    return digits;
}

std::string HexRow(std::uint64_t nOffset, const std::string& bytes)
{
    std::string row = HexOffset(nOffset);
    row += "  ";
    for (std::size_t i = 0; i < CHexRows::ROW_BYTES; ++i) {
        if (i < bytes.size()) {
            AppendHexByte(row, static_cast<unsigned char>(bytes[i]));
            row += ' ';
        } else {
            row += "   ";
        }
        if (i == 7)
            row += ' ';
    }
    row += " |";
    // Where char is signed, bytes from 0x80 are negative and fail the first test; where it is
    // unsigned, they fail the second.
    for (char c : bytes)
        row += c >= 0x20 && c <= 0x7E ? c : '.';
    row += '|';
    return row;
}

CShownText ShowTextBytes(const std::string& bytes, std::uint64_t nSourceOffset)
{
    CShownText shown;
    std::size_t nLength = bytes.size();
    if (nLength > 0 && bytes[nLength - 1] == '\n') {
        --nLength;
        // Only a CR before the dropped LF goes; any other CR is shown as ^M.
        if (nLength > 0 && bytes[nLength - 1] == '\r')
            --nLength;
    }
    std::size_t nColumn = 0;
    auto put = [&](const std::string& piece, std::size_t nFrom, bool bSpecial) {
        std::size_t nBegin = shown.text.size();
        shown.text += piece;
        // All text bytes of a piece map to the first source byte it stands for, also for a
        // character of several bytes.
        shown.sourceOf.resize(shown.text.size(), nSourceOffset + nFrom);
        if (bSpecial)
            shown.special.emplace_back(nBegin, shown.text.size());
    };
    for (std::size_t i = 0; i < nLength;) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\t') {
            // At column 3 a tab gives 5 blanks, at column 8 a full 8.
            std::size_t nSpaces = 8 - nColumn % 8;
            put(std::string(nSpaces, ' '), i, false);
            nColumn += nSpaces;
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            put(std::string{'^', static_cast<char>(c == 0x7F ? '?' : c + 0x40)}, i, true);
            nColumn += 2;
            ++i;
        } else if (c < 0x80) {
            put(std::string(1, static_cast<char>(c)), i, false);
            ++nColumn;
            ++i;
        } else {
            std::uint32_t code = 0;
            std::size_t n = Utf8Length(bytes, i, code);
            // Just one byte is used up, so decoding starts afresh at the next. A character split
            // by a cut shows as single bytes on both lines.
            if (n == 0) {
                put("<" + UpperHex(c) + ">", i, true);
                nColumn += 4;
                ++i;
            } else if (code < 0xA0) {
                std::string piece = "<U+00" + UpperHex(static_cast<unsigned char>(code)) + ">";
                put(piece, i, true);
                nColumn += piece.size();
                i += n;
            } else {
                put(bytes.substr(i, n), i, false);
                // A character counts as one column whatever its width on screen, which matters for
                // tab stops.
                ++nColumn;
                i += n;
            }
        }
    }
    return shown;
}

} // namespace viewer
