// A read-only view over lines it makes on demand, for texts and files of any size: the backend asks
// only for the lines it shows. Lines are named by positions in [0, GetEndPosition()) (byte offsets,
// say); a line is named by the position it starts at. No Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/docview.h"

enum LineMarkKind {
    LINEMARK_SPECIAL, // text that stands for something not printable
    LINEMARK_FOUND,   // the match of the last find
    LINEMARK_SELECTED,
};

// A text byte that stands for no position (a column of its own, padding).
inline constexpr std::uint64_t LINE_NO_POSITION = ~std::uint64_t{0};

struct CLineMark {
    std::size_t nBegin = 0; // byte range of the line's text
    std::size_t nEnd = 0;
    LineMarkKind nKind = LINEMARK_SPECIAL;
};

struct CLine {
    std::string text; // UTF-8, no line end
    std::vector<CLineMark> marks;
    std::vector<std::uint64_t> positions; // of each byte of text (or LINE_NO_POSITION)
};

class CLineView : public CView {
public:
    // Lines of a page while no window tells (unattended runs).
    static constexpr int DEFAULT_PAGE_LINES = 24;

    ViewKind GetViewKind() const override { return VIEW_LINES; }
    // The lines of the page from the top, joined by "\n".
    std::string GetViewText() const override;

    virtual std::uint64_t GetEndPosition() const = 0;
    // Start of the line holding nPosition (of the last line for the end position).
    virtual std::uint64_t GetLineStart(std::uint64_t nPosition) const = 0;
    // Start of the next line (the end position after the last line).
    virtual std::uint64_t GetNextLine(std::uint64_t nStart) const = 0;
    virtual CLine GetLine(std::uint64_t nStart) const = 0;

    // GetLine with the selection marked.
    CLine GetShownLine(std::uint64_t nStart) const;

    // The selection: positions [nStart, nEnd), made with the mouse.
    void SetSelection(std::uint64_t nAnchor, std::uint64_t nEnd);
    void GetSelection(std::uint64_t& nStart, std::uint64_t& nEnd) const;
    bool HasSelection() const { return m_nSelAnchor != m_nSelEnd; }

    std::uint64_t GetTopLine() const { return m_nTop; }
    // Puts the line holding nPosition at the top, but never past the top of the last page.
    void SetTopLine(std::uint64_t nPosition);
    int GetPageLines() const { return m_nPageLines; }
    // The backend tells how many lines its window shows.
    void SetPageLines(int nLines);
    // Starts of the lines on the page, top first.
    std::vector<std::uint64_t> PageLines() const;
    // The top of the last page.
    std::uint64_t BottomTop() const;
    bool IsAtTop() const { return m_nTop == 0; }
    bool IsAtBottom() const { return m_nTop >= BottomTop(); }

    void ScrollLines(int nLines);
    void NextPage() { ScrollLines(m_nPageLines); }
    void PreviousPage() { ScrollLines(-m_nPageLines); }
    void GoToTop() { SetTopLine(0); }
    void GoToBottom() { SetTopLine(BottomTop()); }
    // Scrolls only when nPosition's line is off the page; it then shows a few lines below the top.
    void EnsureVisible(std::uint64_t nPosition);
    // Shows the page again (its lines' marks changed).
    void Refresh();
    // Every line, after the print dialog (or in the preview window).
    void Print(bool bPreview);

    // Up, Down, Page Up, Page Down, Home and End; true when the key was used.
    virtual bool OnKey(int nVirtualKey, unsigned nModifiers);
    // A typed character (no Ctrl or Alt); true when used.
    virtual bool OnChar(char32_t ch) { return false; }
    // The top line changed (status bar texts and the like).
    virtual void OnTopChanged() {}

private:
    std::uint64_t StepBack(std::uint64_t nStart, int nLines) const;
    std::uint64_t StepForward(std::uint64_t nStart, int nLines) const;

    std::uint64_t m_nTop = 0;
    std::uint64_t m_nSelAnchor = 0;
    std::uint64_t m_nSelEnd = 0;
    int m_nPageLines = DEFAULT_PAGE_LINES;
};
