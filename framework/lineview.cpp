// The line view's paging: everything is counted from the top line, so nothing but the lines near
// the page is ever asked for.
#include "framework/lineview.h"

#include <algorithm>

#include "framework/backend.h"
#include "framework/resources.h"

// Pages through lines that the derived class finds and makes, keeping only the top position, the
// page size and the two selection ends. Scrolling, paging and EnsureVisible all work out a line
// start and pass it to SetTopLine, which limits it to the last page and tells the backend.
// PageLines walks forward from the top afresh at each call.
std::string CLineView::GetViewText() const
{
    std::string text;
    bool bFirst = true;
    for (std::uint64_t nStart : PageLines()) {
        if (!bFirst)
            text += '\n';
        text += GetLine(nStart).text;
        bFirst = false;
    }
    return text;
}

CLine CLineView::GetShownLine(std::uint64_t nStart) const
{
    CLine line = GetLine(nStart);
    // Marks need one position per byte of text; without that the line is returned unmarked.
    if (!HasSelection() || line.positions.size() != line.text.size())
        return line;
    std::uint64_t nFrom = 0, nTo = 0;
    GetSelection(nFrom, nTo);
    auto selected = [&](std::size_t i) {
        return line.positions[i] != LINE_NO_POSITION && line.positions[i] >= nFrom && line.positions[i] < nTo;
    };
    for (std::size_t i = 0; i < line.text.size();) {
        if (!selected(i)) {
            ++i;
            continue;
        }
        // Neighbouring selected bytes share one mark: with positions 10 to 13 and selection [10,
        // 13) the mark is {0, 3}. A byte without a position splits it.
        std::size_t j = i;
        while (j < line.text.size() && selected(j))
            ++j;
        line.marks.push_back({i, j, LINEMARK_SELECTED});
        i = j;
    }
    return line;
}

void CLineView::SetSelection(std::uint64_t nAnchor, std::uint64_t nEnd)
{
    if (nAnchor == m_nSelAnchor && nEnd == m_nSelEnd)
        return;
    m_nSelAnchor = nAnchor;
    m_nSelEnd = nEnd;
    GetBackend().ViewSelectionChanged(*this);
}

void CLineView::GetSelection(std::uint64_t& nStart, std::uint64_t& nEnd) const
{
    // Dragging backwards puts the anchor last: anchor 40 and end 25 select [25, 40).
    nStart = std::min(m_nSelAnchor, m_nSelEnd);
    nEnd = std::max(m_nSelAnchor, m_nSelEnd);
}

std::uint64_t CLineView::StepForward(std::uint64_t nStart, int nLines) const
{
    std::uint64_t nEnd = GetEndPosition();
    for (int i = 0; i < nLines; ++i) {
        std::uint64_t nNext = GetNextLine(nStart);
        // Stops on the last line, or when GetNextLine makes no progress.
        if (nNext >= nEnd || nNext <= nStart)
            break;
        nStart = nNext;
    }
    return nStart;
}

std::uint64_t CLineView::StepBack(std::uint64_t nStart, int nLines) const
{
    // The position just before a line's start lies in the line above. Stopping at 0 keeps the
    // subtraction from wrapping.
    for (int i = 0; i < nLines && nStart > 0; ++i)
        nStart = GetLineStart(nStart - 1);
    return nStart;
}

std::vector<std::uint64_t> CLineView::PageLines() const
{
    std::vector<std::uint64_t> lines;
    std::uint64_t nEnd = GetEndPosition();
    for (std::uint64_t nStart = m_nTop; nStart < nEnd && static_cast<int>(lines.size()) < m_nPageLines;) {
        lines.push_back(nStart);
        std::uint64_t nNext = GetNextLine(nStart);
        if (nNext <= nStart)
            break;
        nStart = nNext;
    }
    return lines;
}

std::uint64_t CLineView::BottomTop() const
{
    std::uint64_t nEnd = GetEndPosition();
    if (nEnd == 0)
        return 0;
    return StepBack(GetLineStart(nEnd), m_nPageLines - 1);
}

void CLineView::SetTopLine(std::uint64_t nPosition)
{
    std::uint64_t nTop = GetLineStart(nPosition);
    std::uint64_t nBottom = BottomTop();
    if (nTop > nBottom)
        nTop = nBottom;
    if (nTop == m_nTop)
        return;
    // Stored before the two notifications, so that both see the new top.
    m_nTop = nTop;
    OnTopChanged();
    GetBackend().ViewChanged(*this);
}

void CLineView::SetPageLines(int nLines)
{
    // At least one line, or PageLines would be empty and paging would not move.
    m_nPageLines = nLines > 0 ? nLines : 1;
}

void CLineView::ScrollLines(int nLines)
{
    SetTopLine(nLines >= 0 ? StepForward(m_nTop, nLines) : StepBack(m_nTop, -nLines));
}

void CLineView::EnsureVisible(std::uint64_t nPosition)
{
    std::uint64_t nLine = GetLineStart(nPosition);
    std::vector<std::uint64_t> page = PageLines();
    if (!page.empty() && nLine >= page.front() && nLine <= page.back())
        return;
    // Pages of more than six lines show three lines of context above the target; smaller ones put
    // it at the top.
    SetTopLine(StepBack(nLine, m_nPageLines > 6 ? 3 : 0));
}

void CLineView::Print(bool bPreview)
{
    GetBackend().PrintLines(*this, bPreview);
}

void CLineView::Refresh()
{
    GetBackend().ViewChanged(*this);
}

bool CLineView::OnKey(int nVirtualKey, unsigned nModifiers)
{
    // The keys listed count as used even when the view is already at its limit and does not move.
    switch (nVirtualKey) {
    case VKEY_UP: ScrollLines(-1); return true;
    case VKEY_DOWN: ScrollLines(1); return true;
    case VKEY_PRIOR: PreviousPage(); return true;
    case VKEY_NEXT: NextPage(); return true;
    case VKEY_HOME: GoToTop(); return true;
    case VKEY_END: GoToBottom(); return true;
    default: return false;
    }
}
