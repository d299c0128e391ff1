// The viewer's paging model: lines are identified by the byte offset where they start, so the
// first and the last page of any file are found by reading only near them.
//
// Text: a line ends after LF (a CR right before it belongs to the line end). A line longer than
// WRAP_BYTES is cut at multiples of WRAP_BYTES counted from the file's start, wherever none of the
// WRAP_BYTES bytes before the cut is LF and the cut does not fall on the line end; so where any
// offset's line starts is decided by at most 3 * WRAP_BYTES bytes before it.
// Hex: a row is 16 bytes from a multiple of 16.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "companions/viewer/byte_source.h"

namespace viewer {

inline constexpr std::uint64_t NO_SOURCE = ~std::uint64_t{0};

// A line as shown: UTF-8 text, the source offset of each text byte, and the ranges of the text
// that stand for bytes shown visibly (control bytes, invalid UTF-8).
struct CShownText {
    std::string text;
    std::vector<std::uint64_t> sourceOf;                     // one per byte of text, or NO_SOURCE
    std::vector<std::pair<std::size_t, std::size_t>> special; // [begin, end) in text
};

class CLineModel {
public:
    explicit CLineModel(const CByteSource& source) : m_source(source) {}
    virtual ~CLineModel() = default;

    std::uint64_t End() const { return m_source.Size(); }
    const CByteSource& Source() const { return m_source; }
    // The start of the line that holds nOffset (the last line's start for End()).
    virtual std::uint64_t LineStart(std::uint64_t nOffset) const = 0;
    // The start of the line after the one starting at nStart (End() after the last).
    virtual std::uint64_t NextLine(std::uint64_t nStart) const = 0;
    virtual CShownText Show(std::uint64_t nStart) const = 0;
    // Line numbers from 0: of the line holding nOffset, and where line nLine starts (End() past
    // the last line).
    virtual std::uint64_t LineNumberOf(std::uint64_t nOffset) = 0;
    virtual std::uint64_t StartOfLine(std::uint64_t nLine) = 0;

    std::uint64_t PreviousLine(std::uint64_t nStart) const { return nStart == 0 ? 0 : LineStart(nStart - 1); }

protected:
    const CByteSource& m_source;
};

class CTextLines : public CLineModel {
public:
    static constexpr std::uint64_t WRAP_BYTES = 4096;
    // Lines between two remembered line starts of the index.
    static constexpr std::uint64_t INDEX_STEP = 1024;
    // Counting lines reads pieces this long.
    static constexpr std::size_t SCAN_BYTES = 1024 * 1024;

    using CLineModel::CLineModel;
    std::uint64_t LineStart(std::uint64_t nOffset) const override;
    std::uint64_t NextLine(std::uint64_t nStart) const override;
    CShownText Show(std::uint64_t nStart) const override;
    std::uint64_t LineNumberOf(std::uint64_t nOffset) override;
    std::uint64_t StartOfLine(std::uint64_t nLine) override;

private:
    struct CMark {
        std::uint64_t nLine;
        std::uint64_t nOffset; // start of a line after LF (or 0)
    };
    // Walks whole lines (up to LF) from the last mark, adding marks, until pDone says stop.
    template <class Stop> void Walk(Stop stop);

    std::vector<CMark> m_marks{{0, 0}};
    bool m_bIndexComplete = false;
};

class CHexRows : public CLineModel {
public:
    static constexpr std::uint64_t ROW_BYTES = 16;

    using CLineModel::CLineModel;
    std::uint64_t LineStart(std::uint64_t nOffset) const override;
    std::uint64_t NextLine(std::uint64_t nStart) const override;
    CShownText Show(std::uint64_t nStart) const override;
    std::uint64_t LineNumberOf(std::uint64_t nOffset) override { return nOffset / ROW_BYTES; }
    std::uint64_t StartOfLine(std::uint64_t nLine) override;
};

// The canonical dump row: offset (8 hex digits at least), two blanks, 16 bytes in hex with one
// more blank after the eighth, two blanks and the bytes between bars ('.' for what is not
// printable ASCII). A short last row pads the hex part.
std::string HexRow(std::uint64_t nOffset, const std::string& bytes);
std::string HexOffset(std::uint64_t nOffset);

// Visible text of line bytes: the line end is dropped, a tab goes to the next multiple of eight
// columns, control bytes show as ^X (DEL as ^?), C1 controls as <U+0085>, bytes that are not
// UTF-8 as <FF>.
CShownText ShowTextBytes(const std::string& bytes, std::uint64_t nSourceOffset);

} // namespace viewer
