/*
 * Draws one page of text lines in a Qt scroll area and prints the same lines, leaving top line,
 * selection and key commands to the CLineView. Keys, mouse, wheel and the vertical bar become
 * calls on the view; painting then asks it for the page's line starts and each line's text and
 * marks. SyncLineWidget finds the widget through the peer that the view owns, places the bar and
 * requests a repaint, so it has an effect only after BuildLineWidget. Screen and paper share
 * DrawLine, which splits a line by its marks.
 */
#include "framework/qt/qt_lineview.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "framework/frame.h"
#include "framework/lineview.h"
#include "framework/resources.h"

namespace {

// Fixed range of the vertical bar. Positions are 64-bit while a bar holds an int, so the bar shows
// the top line's share of the end position, scaled to 0..10000.
constexpr int SCROLL_STEPS = 10000;

// Decodes the bytes from nBegin up to but not including nEnd. Both should fall on character
// boundaries, since a sequence cut in half decodes to replacement characters.
QString FromUtf8(const std::string& text, std::size_t nBegin, std::size_t nEnd)
{
    return QString::fromUtf8(text.data() + nBegin, static_cast<int>(nEnd - nBegin));
}

// Pieces of a line with their marks, in order.
struct CPiece {
    QString text;
    bool bSpecial = false;
    bool bFound = false;
    bool bSelected = false;
};

// Cuts the text at the ends of its marks, so a mark covers a piece wholly or not at all. For
// "abcdef" with found 1-3 and selected 2-5 the cuts are 0, 1, 2, 3, 5, 6 and the pieces a, b
// (found), c (both), de (selected), f. Empty text leaves a single cut and so no pieces.
std::vector<CPiece> PiecesOf(const CLine& line)
{
    std::vector<std::size_t> cuts{0, line.text.size()};
    for (const CLineMark& mark : line.marks) {
        // Clamped so that a mark reaching past the text cuts at its end instead of reading beyond
        // it.
        cuts.push_back(std::min(mark.nBegin, line.text.size()));
        cuts.push_back(std::min(mark.nEnd, line.text.size()));
    }
    std::sort(cuts.begin(), cuts.end());
    // Without this, marks that share an end would produce empty pieces.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<CPiece> pieces;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        CPiece piece{FromUtf8(line.text, cuts[i], cuts[i + 1])};
        for (const CLineMark& mark : line.marks) {
            // Flags add up where marks overlap; a kind other than found or selected counts as
            // special.
            if (mark.nBegin <= cuts[i] && cuts[i + 1] <= mark.nEnd)
                (mark.nKind == LINEMARK_FOUND      ? piece.bFound
                 : mark.nKind == LINEMARK_SELECTED ? piece.bSelected
                                                   : piece.bSpecial) = true;
        }
        pieces.push_back(piece);
    }
    return pieces;
}

// Draws one line at baseline y from x; answers its width.
int DrawLine(QPainter& painter, const QFontMetrics& metrics, const CLine& line, int x, int y,
             const QPalette& palette)
{
    int nStart = x;
    for (const CPiece& piece : PiecesOf(line)) {
        int width = metrics.horizontalAdvance(piece.text);
        // Found wins over selected, and either one hides the special colour. The selection's
        // background comes from the palette's inactive group, the found one from the current
        // group.
        if (piece.bFound || piece.bSelected) {
            painter.fillRect(QRect(x, y - metrics.ascent(), width, metrics.height()),
                             piece.bFound ? palette.highlight() : palette.brush(QPalette::Inactive, QPalette::Highlight));
            painter.setPen(palette.highlightedText().color());
        } else {
            painter.setPen(piece.bSpecial ? QColor(0, 0, 192) : palette.text().color());
        }
        painter.drawText(x, y, piece.text);
        x += width;
    }
    return x - nStart;
}

// Keeps a plain reference to the view, which therefore has to outlive the widget.
class CLineWidget : public QAbstractScrollArea {
public:
    CLineWidget(CLineView& view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view)
    {
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setBackgroundRole(QPalette::Base);
        // Lines are measured only as they are drawn: a bar that came and went would move the page.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        verticalScrollBar()->setRange(0, SCROLL_STEPS);
        // Qt emits this before it sets the bar's value, so its own step lands on the bar after the
        // handler returns. The queued Sync runs later and puts the bar back where the view's top
        // line is.
        connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
            if (action == QAbstractSlider::SliderMove)
                return; // sliderMoved handles dragging
            // A Sync that runs while the view moves then leaves the bar alone.
            m_bActing = true;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: m_view.ScrollLines(1); break;
            case QAbstractSlider::SliderSingleStepSub: m_view.ScrollLines(-1); break;
            case QAbstractSlider::SliderPageStepAdd: m_view.NextPage(); break;
            case QAbstractSlider::SliderPageStepSub: m_view.PreviousPage(); break;
            case QAbstractSlider::SliderToMinimum: m_view.GoToTop(); break;
            case QAbstractSlider::SliderToMaximum: m_view.GoToBottom(); break;
            default: break;
            }
            m_bActing = false;
            QMetaObject::invokeMethod(this, [this] { Sync(); }, Qt::QueuedConnection);
        });
        // The dragged value is a share of the end position: with an end of 4,000,000, value 2500
        // gives 1,000,000. The product is taken in long double because it could overflow 64 bits.
        // No Sync is queued here, so the bar stays where the user drags it.
        connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int value) {
            std::uint64_t nEnd = m_view.GetEndPosition();
            m_bActing = true;
            if (value >= SCROLL_STEPS)
                m_view.GoToBottom();
            else
                m_view.SetTopLine(static_cast<std::uint64_t>(static_cast<long double>(nEnd) * value / SCROLL_STEPS));
            m_bActing = false;
            viewport()->update();
        });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewport()->update(); });
    }

    void Sync()
    {
        UpdatePageLines();
        if (!m_bActing) {
            std::uint64_t nEnd = m_view.GetEndPosition();
            QScrollBar* bar = verticalScrollBar();
            // The bar only reflects the view here, so its listeners must not take the new value
            // for a scroll.
            QSignalBlocker block(bar);
            int value = 0;
            // Both ends are handled apart: the last page's top line lies before the end, so its
            // share alone would stop short of 10000. The nEnd test also prevents a division by
            // zero.
            if (nEnd > 0 && !m_view.IsAtTop())
                value = m_view.IsAtBottom() ? SCROLL_STEPS
                                            : static_cast<int>(static_cast<long double>(m_view.GetTopLine()) *
                                                               SCROLL_STEPS / nEnd);
            bar->setValue(value);
        }
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        painter.setFont(font());
        QFontMetrics metrics(font());
        int y = metrics.ascent();
        // PositionAt undoes this scroll offset and 2 pixel margin, so the two must change
        // together.
        int x = -horizontalScrollBar()->value() + 2;
        int widest = 0;
        for (std::uint64_t nStart : m_view.PageLines()) {
            widest = std::max(widest, DrawLine(painter, metrics, m_view.GetShownLine(nStart), x, y, palette()));
            y += metrics.lineSpacing();
        }
        if (widest + 4 > m_nWidest) { // the bar only grows, so it does not jump while paging
            m_nWidest = widest + 4;
            // Queued so that the bar's range does not change in the middle of painting.
            QMetaObject::invokeMethod(this, [this] { UpdateWidth(); }, Qt::QueuedConnection);
        }
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        UpdatePageLines();
        UpdateWidth();
    }
    // Offers the key to the view as a command, then as a character, and only then uses Left and
    // Right to scroll sideways. What is still unused goes to the base class.
    void keyPressEvent(QKeyEvent* event) override
    {
        unsigned modifiers = 0;
        if (event->modifiers() & Qt::ShiftModifier)
            modifiers |= ACCEL_SHIFT;
        if (event->modifiers() & Qt::ControlModifier)
            modifiers |= ACCEL_CTRL;
        if (event->modifiers() & Qt::AltModifier)
            modifiers |= ACCEL_ALT;
        int vkey = VirtualKeyOf(event->key());
        bool bUsed = vkey != 0 && m_view.OnKey(vkey, modifiers);
        // Ctrl and Alt combinations are not typed text. Converting to UCS-4 first keeps a
        // character outside the basic plane whole instead of passing half a surrogate pair.
        if (!bUsed && !(modifiers & (ACCEL_CTRL | ACCEL_ALT)) && !event->text().isEmpty())
            bUsed = m_view.OnChar(event->text().toUcs4().value(0));
        if (!bUsed && event->key() == Qt::Key_Left)
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub), bUsed = true;
        if (!bUsed && event->key() == Qt::Key_Right)
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd), bUsed = true;
        if (bUsed)
            event->accept();
        else
            QAbstractScrollArea::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QAbstractScrollArea::mousePressEvent(event);
        // Must run before m_bSelecting is set, because PositionAt stores the anchor only while no
        // drag is under way.
        std::uint64_t nAt = PositionAt(event->position().toPoint());
        m_view.SetSelection(nAt, nAt);
        m_bSelecting = true;
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_bSelecting)
            return;
        m_view.SetSelection(m_nAnchor, PositionAt(event->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_bSelecting = false; }
    void wheelEvent(QWheelEvent* event) override
    {
        // A usual wheel notch is 120, so it scrolls 3 lines; turning away from the user is
        // positive and moves towards the top.
        int steps = event->angleDelta().y() / 40;
        if (steps != 0)
            m_view.ScrollLines(-steps);
        event->accept();
    }

private:
    // Answers 0 for a key without a counterpart, which makes keyPressEvent skip OnKey.
    static int VirtualKeyOf(int key)
    {
        switch (key) {
        case Qt::Key_Up: return VKEY_UP;
        case Qt::Key_Down: return VKEY_DOWN;
        case Qt::Key_PageUp: return VKEY_PRIOR;
        case Qt::Key_PageDown: return VKEY_NEXT;
        case Qt::Key_Home: return VKEY_HOME;
        case Qt::Key_End: return VKEY_END;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VKEY_RETURN;
        case Qt::Key_Escape: return VKEY_ESCAPE;
        case Qt::Key_Space: return VKEY_SPACE;
        default: return 0;
        }
    }
    // The position of the character boundary nearest to point (a line's end: the next line's start).
    std::uint64_t PositionAt(const QPoint& point)
    {
        QFontMetrics metrics(font());
        std::vector<std::uint64_t> page = m_view.PageLines();
        // Stays the result when the page is empty or the point is below its last row.
        std::uint64_t nPosition = m_view.GetEndPosition();
        int row = point.y() / std::max(1, metrics.lineSpacing());
        if (!page.empty() && row >= 0 && row < static_cast<int>(page.size())) {
            std::uint64_t nStart = page[static_cast<std::size_t>(row)];
            CLine line = m_view.GetLine(nStart);
            // Stays the result when the point is right of the last character's middle.
            nPosition = m_view.GetNextLine(nStart);
            int x = point.x() + horizontalScrollBar()->value() - 2;
            int left = 0;
            for (std::size_t i = 0; i < line.text.size();) {
                // Takes in the UTF-8 continuation bytes (10xxxxxx), so a two-byte character is
                // measured and stepped over as one.
                std::size_t n = 1;
                while (i + n < line.text.size() && (static_cast<unsigned char>(line.text[i + n]) & 0xC0) == 0x80)
                    ++n;
                int width = metrics.horizontalAdvance(FromUtf8(line.text, i, i + n));
                // The left half of a character picks its start, the right half falls through to
                // the next. With 8 pixel characters, x = 11 fails 11 < 4, then meets 11 < 12 and
                // picks the second.
                if (x < left + width / 2) {
                    std::size_t k = i;
                    // Text without a position of its own takes the next one found in the line, or
                    // the next line's start if none follows.
                    while (k < line.positions.size() && line.positions[k] == LINE_NO_POSITION)
                        ++k;
                    nPosition = k < line.positions.size() ? line.positions[k] : m_view.GetNextLine(nStart);
                    break;
                }
                left += width;
                i += n;
            }
        } else if (row < 0 && !page.empty()) {
            nPosition = page.front();
        }
        // Outside a drag each call moves the anchor; during one it stays where the button went
        // down.
        if (!m_bSelecting)
            m_nAnchor = nPosition;
        return nPosition;
    }
    void UpdatePageLines()
    {
        // Only whole rows count. A viewport lower than one row leaves the view's page size as it
        // was.
        int lines = viewport()->height() / std::max(1, QFontMetrics(font()).lineSpacing());
        if (lines > 0)
            m_view.SetPageLines(lines);
    }
    void UpdateWidth()
    {
        QScrollBar* bar = horizontalScrollBar();
        bar->setRange(0, std::max(0, m_nWidest - viewport()->width()));
        bar->setPageStep(viewport()->width());
        bar->setSingleStep(QFontMetrics(font()).horizontalAdvance('x') * 4);
    }

    CLineView& m_view;
    // Widest line painted so far plus margins, in pixels; UpdateWidth turns it into the horizontal
    // range.
    int m_nWidest = 0;
    bool m_bActing = false;
    bool m_bSelecting = false;
    std::uint64_t m_nAnchor = 0;
};

class CLineWidgetPeer : public CWindowPeer {
public:
    // Becomes null when Qt deletes the widget, so a later SyncLineWidget does nothing although the
    // view still holds the peer.
    QPointer<CLineWidget> m_pWidget;
};

} // namespace

QWidget* BuildLineWidget(CLineView& view, QWidget* parent)
{
    auto* widget = new CLineWidget(view, parent);
    auto peer = std::make_unique<CLineWidgetPeer>();
    peer->m_pWidget = widget;
    view.m_pPeer = std::move(peer);
    widget->setFocus();
    return widget;
}

void SyncLineWidget(CLineView& view)
{
    auto* peer = dynamic_cast<CLineWidgetPeer*>(view.m_pPeer.get());
    if (peer != nullptr && peer->m_pWidget)
        peer->m_pWidget->Sync();
}

int PrintLinePages(CLineView& view, QPrinter& printer, int nMaxPages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    QFont font; // the device's default font, not the screen's fixed pitch
    font.setStyleHint(QFont::TypeWriter);
    font.setFamily("Monospace");
    painter.setFont(font);
    // Measured for the printer, so that line spacing is in the same device pixels as the page
    // height it divides.
    QFontMetrics metrics(font, &printer);
    QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    int perPage = std::max(1, page.height() / metrics.lineSpacing());
    std::uint64_t nEnd = view.GetEndPosition();
    int row = 0;
    // Beginning the painter already opens the first page, so a view without lines still counts as
    // one.
    int pages = 1;
    QPalette palette;
    palette.setColor(QPalette::Text, Qt::black);
    // Setting a role without a group changes every group, including the inactive one DrawLine
    // uses, so a selection prints as black on white.
    palette.setColor(QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    for (std::uint64_t nStart = 0; nStart < nEnd;) {
        // Checked before a line is drawn, so a page starts only when a line needs it: 120 lines at
        // 60 per page give 2 pages, with no blank third.
        if (row == perPage) {
            if (nMaxPages > 0 && pages == nMaxPages)
                break;
            printer.newPage();
            ++pages;
            row = 0;
        }
        CLine line = view.GetLine(nStart);
        // Drops search hits from this copy, so special text inside a hit keeps its colour on
        // paper.
        line.marks.erase(std::remove_if(line.marks.begin(), line.marks.end(),
                                        [](const CLineMark& m) { return m.nKind == LINEMARK_FOUND; }),
                         line.marks.end());
        DrawLine(painter, metrics, line, 0, metrics.ascent() + row * metrics.lineSpacing(), palette);
        ++row;
        std::uint64_t nNext = view.GetNextLine(nStart);
        // Ends the loop if the view does not advance, which would otherwise repeat the same line
        // forever.
        if (nNext <= nStart)
            break;
        nStart = nNext;
    }
    painter.end();
    return pages;
}

void PrintLineView(CLineView& view, QPrinter& printer, QWidget* parent, bool bPreview)
{
    if (bPreview) {
        QPrintPreviewDialog preview(&printer, parent);
        // The preview can ask for painting again, for instance after a change of page setup; each
        // request paints from the first line onto the printer it passes.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&view](QPrinter* target) { PrintLinePages(view, *target, PREVIEW_PAGES); });
        preview.exec();
        return;
    }
    QPrintDialog dialog(&printer, parent);
    // Cancelling prints nothing; accepting prints with the settings the dialog stored in printer,
    // without a page limit.
    if (dialog.exec() == QDialog::Accepted)
        PrintLinePages(view, printer, 0);
}
