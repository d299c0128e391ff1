/*
 * Paints the icons of toolbar buttons and programs with QPainter, in units of a fixed grid: 24 for
 * buttons, 48 for programs. ToolButtonIcon and ProgramIcon choose what to draw, and Painted runs
 * that drawing once per icon size on a fresh, scaled pixmap and gathers the results in one QIcon.
 * The small helpers share the painter and leave their pen and brush set on it, so code that draws
 * directly sets its own first. Later shapes cover earlier ones, so the order of calls is the
 * layering. RunningProgramName yields a name that ProgramIcon can look up.
 */
#include "framework/qt/qt_pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <utility>

#include "framework/app.h"

namespace {

// The palette of the desktop icons.
const QColor kInk(0x55, 0x60, 0x6e);
const QColor kPaper(0xf4, 0xf4, 0xef);
const QColor kBlue(0x2d, 0x6a, 0xa8);
const QColor kDeepBlue(0x1f, 0x4f, 0x80);
const QColor kPaleBlue(0xcf, 0xe3, 0xf7);
const QColor kGreen(0x2d, 0x8a, 0x4e);
const QColor kDeepGreen(0x1f, 0x6a, 0x3a);
const QColor kAmber(0xf2, 0xc9, 0x4c);
const QColor kPaleAmber(0xf7, 0xd9, 0x78);
const QColor kAmberInk(0x9a, 0x74, 0x20);
const QColor kBox(0xd9, 0xb2, 0x7a);
const QColor kBoxInk(0x7a, 0x55, 0x26);
const QColor kBoxLight(0xf3, 0xe2, 0xc2);
const QColor kSteel(0x8a, 0x94, 0xa3);
const QColor kDarkSteel(0x3f, 0x47, 0x53);

// Round caps reach half the width past the end points, so shapes near the grid's edge need that
// margin: a line of width 4 ending at 44 paints up to 46.
QPen Pen(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Shape(QPainter& p, const QPainterPath& path, const QBrush& fill, const QPen& pen)
{
    p.setBrush(fill);
    p.setPen(pen);
    p.drawPath(path);
}

void Line(QPainter& p, const QColor& colour, qreal width, QPointF from, QPointF to)
{
    p.setPen(Pen(colour, width));
    p.drawLine(from, to);
}

// addPolygon leaves the outline open; closeSubpath draws the last side back to the first point and
// joins the corner there.
QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath Rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The size is in grid units, because the painter is already scaled: 10 on the grid of 48 comes out
// about 3.3 pixels high in the 16-pixel icon. A fraction in size is cut off by the cast.
void Text(QPainter& p, const QString& text, QPointF baseline, qreal size, const QColor& colour, bool bFixed,
          bool bCentred)
{
    QFont font(bFixed ? "Monospace" : "Sans");
    font.setStyleHint(bFixed ? QFont::TypeWriter : QFont::SansSerif);
    font.setPixelSize(static_cast<int>(size));
    font.setBold(!bFixed);
    p.setFont(font);
    p.setPen(colour);
    // The point is a baseline, not a top edge; centring moves its x left by half the advance width
    // and leaves y alone.
    if (bCentred)
        baseline.rx() -= QFontMetricsF(font).horizontalAdvance(text) / 2;
    p.drawText(baseline, text);
}

// A page with its corner turned down, on a grid of 24.
void Page(QPainter& p, const QRectF& r, qreal fold)
{
    // The fold cuts the top right corner: {4, 2, 14, 19} with a fold of 5 is cut from (13, 2) to
    // (18, 7). With a fold of 0 both points fall on the corner and the page is a plain rectangle.
    Shape(p,
          Polygon({r.topLeft(), {r.right() - fold, r.top()}, {r.right(), r.top() + fold}, r.bottomRight(),
                   r.bottomLeft()}),
          kPaper, Pen(kInk, 1.4));
    if (fold <= 0)
        return;
    // Only the two inner edges of the flap are stroked; its slanted side is already part of the
    // page's outline.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    Shape(p, corner, Qt::NoBrush, Pen(kInk, 1.1));
}

void PageLines(QPainter& p, qreal left, qreal top, std::initializer_list<qreal> widths)
{
    // The lines are 3 units apart: three widths starting at 13 give lines at 13, 16 and 19.
    for (qreal width : widths) {
        Line(p, kSteel, 1.3, {left, top}, {left + width, top});
        top += 3;
    }
}

// The archive of ostrel's icon, drawn into area.
void Archive(QPainter& p, const QRectF& area, qreal ink)
{
    // Maps a grid of 18 by 18 onto the area, each axis on its own, so a flat area squashes the
    // box: in {3, 9, 18, 14} the point (9, 7.5) lands at about (12, 14.8). The ink width is not
    // scaled with it.
    auto at = [&area](qreal u, qreal v) { return QPointF(area.left() + u * area.width() / 18, area.top() + v * area.height() / 18); };
    Shape(p, Polygon({at(0, 4), at(9, 0), at(18, 4), at(18, 15), at(9, 18), at(0, 15)}), kBox, Pen(kBoxInk, ink));
    // Two open strokes, the lid's front edges and the upright edge below them. A brush would fill
    // the V between the lid's edges, so none is set.
    QPainterPath edges;
    edges.moveTo(at(0, 4));
    edges.lineTo(at(9, 7.5));
    edges.lineTo(at(18, 4));
    edges.moveTo(at(9, 7.5));
    edges.lineTo(at(9, 18));
    Shape(p, edges, Qt::NoBrush, Pen(kBoxInk, ink));
}

void InfoBadge(QPainter& p, QPointF centre, qreal radius)
{
    // Every measure is a share of the radius, so the same badge serves as a whole button (9.5) and
    // as a small mark on another picture (5).
    p.setBrush(kBlue);
    p.setPen(Pen(kDeepBlue, radius / 6));
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(centre.x(), centre.y() - radius * 0.48), radius * 0.15, radius * 0.15);
    Line(p, Qt::white, radius * 0.27, {centre.x(), centre.y() - radius * 0.12}, {centre.x(), centre.y() + radius * 0.52});
}

void Arrow(QPainter& p, qreal x, qreal from, qreal to)
{
    // y grows downwards, so an arrow to a smaller y points up and its barbs lie below the tip.
    // From 9.5 to 1.5 they sit at 5; from 1.5 to 10 the sign turns and they sit at 6.5.
    qreal head = to < from ? 3.5 : -3.5;
    Line(p, kGreen, 2.6, {x, from}, {x, to});
    p.setPen(Pen(kGreen, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(x - 3.5, to + head), QPointF(x, to), QPointF(x + 3.5, to + head)}));
}

void Book(QPainter& p, const QRectF& cover, qreal ink)
{
    // The book is laid out on a cover 15 units wide: a width of 15 gives a unit of 1, a width of
    // 30 a unit of 2.
    qreal unit = cover.width() / 15;
    // The page block goes first so that the cover hides its top; 1.5 units of it stay visible
    // below the cover.
    Shape(p, Rounded(QRectF(cover.left() + unit, cover.bottom() - unit, cover.width() - unit, 2.5 * unit), unit * 0.5),
          kPaper, Pen(kInk, ink));
    Shape(p, Rounded(cover, unit * 1.5), kBlue, Pen(kDeepBlue, ink));
    Line(p, kPaleBlue, ink * 0.9, {cover.left() + 3 * unit, cover.top() + unit}, {cover.left() + 3 * unit, cover.bottom() - unit});
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRect(QRectF(cover.left() + 6 * unit, cover.top() + 4 * unit, 6 * unit, 3 * unit));
}

void DrawTool(QPainter& p, ToolImage nImage)
{
    switch (nImage) {
    case TOOLIMAGE_NEW:
        Page(p, {4, 2, 14, 19}, 5);
        p.setBrush(kGreen);
        p.setPen(Pen(kDeepGreen, 1));
        p.drawEllipse(QPointF(17.5, 17.5), 4.8, 4.8);
        Line(p, Qt::white, 1.7, {17.5, 15}, {17.5, 20});
        Line(p, Qt::white, 1.7, {15, 17.5}, {20, 17.5});
        break;
    case TOOLIMAGE_OPEN:
        Shape(p, Polygon({{2, 5.5}, {8, 5.5}, {10, 8}, {18, 8}, {18, 20}, {2, 20}}), kAmber, Pen(kAmberInk, 1.4));
        Shape(p, Polygon({{2, 20}, {5.5, 11}, {22.5, 11}, {18.5, 20}}), kPaleAmber, Pen(kAmberInk, 1.4));
        break;
    case TOOLIMAGE_SAVE:
        Shape(p, Rounded({3, 3, 18, 18}, 1.5), kBlue, Pen(kDeepBlue, 1.4));
        Shape(p, Rounded({6.5, 3, 11, 7}, 0.5), kPaper, Pen(kDeepBlue, 1.1));
        Shape(p, Rounded({7, 14, 10, 7}, 0.5), kSteel, Pen(kDeepBlue, 1.1));
        break;
    case TOOLIMAGE_PRINT:
        // The sheet going in is drawn before the printer's body, which hides its lower edge, and
        // the sheet coming out after it, so that it lies in front.
        Page(p, {7, 2, 10, 7}, 0);
        Shape(p, Rounded({2, 8, 20, 9}, 1.5), kSteel, Pen(kDarkSteel, 1.4));
        Page(p, {6, 13, 12, 9}, 0);
        PageLines(p, 8, 16, {8, 6});
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(18.5, 10.8), 1.1, 1.1);
        break;
    case TOOLIMAGE_COPY:
        Page(p, {2.5, 2, 12, 15}, 4);
        Page(p, {9.5, 7, 12, 15}, 4);
        PageLines(p, 11.5, 13, {8, 6, 8});
        break;
    case TOOLIMAGE_ABOUT: InfoBadge(p, {12, 12}, 9.5); break;
    case TOOLIMAGE_CONTENTS: Book(p, {4.5, 2, 15, 18}, 1.3); break;
    case TOOLIMAGE_DETAILS:
        Archive(p, {1.5, 1.5, 18, 18}, 1.3);
        InfoBadge(p, {17.5, 17.5}, 5);
        break;
    case TOOLIMAGE_EXTRACT:
        Archive(p, {3, 9, 18, 14}, 1.3);
        Arrow(p, 12, 9.5, 1.5);
        break;
    case TOOLIMAGE_ADD:
        Archive(p, {3, 9, 18, 14}, 1.3);
        Arrow(p, 12, 1.5, 10);
        break;
    case TOOLIMAGE_BACK:
    case TOOLIMAGE_FORWARD: {
        QPainterPath arrow = Polygon({{3, 12}, {11, 4}, {11, 8.5}, {21, 8.5}, {21, 15.5}, {11, 15.5}, {11, 20}});
        // Mirrors the path about the middle of the grid, x becoming 24 - x: the tip at 3 moves to
        // 21. The path is mapped rather than the painter, whose scale stays as it was.
        if (nImage == TOOLIMAGE_FORWARD)
            arrow = QTransform(-1, 0, 0, 1, 24, 0).map(arrow);
        Shape(p, arrow, kGreen, Pen(kDeepGreen, 1.2));
        break;
    }
    case TOOLIMAGE_FIND:
        p.setBrush(kPaleBlue);
        p.setPen(Pen(kBlue, 2.4));
        p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        // The handle starts about 7.1 units from the lens's centre, inside the ring's stroke, so
        // the two join without a gap.
        Line(p, kBlue, 3.4, {15, 15}, {21.5, 21.5});
        break;
    case TOOLIMAGE_NONE: break;
    }
}

// The programs' icons, on the desktop icons' grid of 48.
void DrawVostel(QPainter& p)
{
    Shape(p, Rounded({7, 4, 28, 36}, 2), kPaper, Pen(kInk, 2));
    for (auto [y, right] : std::array<std::pair<qreal, qreal>, 3>{{{11, 29}, {17, 26}, {23, 22}}})
        Line(p, kSteel, 2, {12, y}, {right, y});
    // The lens is slightly transparent: the page's edge at x 35 shows faintly through it.
    QColor glass = kPaleBlue;
    glass.setAlphaF(0.8);
    p.setBrush(glass);
    p.setPen(Pen(kBlue, 3));
    p.drawEllipse(QPointF(30, 30), 8, 8);
    Line(p, kBlue, 4, {36, 36}, {44, 44});
}

void DrawOstrel(QPainter& p)
{
    Archive(p, {6, 8, 36, 36}, 2);
    QPainterPath strap;
    strap.moveTo(15, 12);
    strap.lineTo(33, 19);
    strap.lineTo(33, 26);
    Shape(p, strap, Qt::NoBrush, QPen(kBoxLight, 4));
    Shape(p, Polygon({{10, 27}, {19, 27}, {19, 33}, {10, 33}}), kPaper, QPen(kBoxInk, 1));
}

void DrawCalbrin(QPainter& p)
{
    const QColor orange(0xa8, 0x65, 0x1d);
    Shape(p, Rounded({3, 8, 18, 24}, 2), kPaper, Pen(kInk, 2));
    Shape(p, Rounded({27, 16, 18, 24}, 2), QColor(0xfd, 0xe9, 0xc4), Pen(orange, 2));
    QPainterPath turns;
    // Two curves and two arrowheads are separate subpaths of one path, so a single stroke draws
    // them in the same pen.
    turns.moveTo(14, 38);
    turns.cubicTo(14, 44, 24, 44, 28, 42);
    turns.moveTo(34, 10);
    turns.cubicTo(34, 4, 24, 4, 20, 6);
    turns.moveTo(25, 38);
    turns.lineTo(29, 42);
    turns.lineTo(25, 45);
    turns.moveTo(23, 3);
    turns.lineTo(19, 6);
    turns.lineTo(23, 10);
    Shape(p, turns, Qt::NoBrush, Pen(kGreen, 3));
    Text(p, "LF", {12, 25}, 10, kInk, false, true);
    Text(p, ".Z", {36, 33}, 10, orange, false, true);
}

void DrawFmhost(QPainter& p)
{
    Shape(p, Polygon({{4, 12}, {4, 40}, {44, 40}, {44, 16}, {22, 16}, {18, 10}, {6, 10}}), kAmber, Pen(kAmberInk, 2));
    Shape(p, Polygon({{4, 18}, {44, 18}, {44, 40}, {4, 40}}), kPaleAmber, Pen(kAmberInk, 2));
    for (auto [y, right] : std::array<std::pair<qreal, qreal>, 3>{{{25, 30}, {30, 26}, {35, 34}}})
        Line(p, kAmberInk, 2, {10, y}, {right, y});
}

void DrawHd(QPainter& p)
{
    Shape(p, Rounded({4, 6, 40, 36}, 2), QColor(0x22, 0x30, 0x3f), Pen(kInk, 2));
    const QColor digits(0x9f, 0xe0, 0xa8);
    const char* const rows[][2] = {{"4C 5A", "L"}, {"0A FF", "."}, {"7E 21", "~"}};
    // Baselines fall at 17, 27 and 37; the fixed-width font keeps the columns aligned from row to
    // row.
    qreal y = 17;
    for (const auto& row : rows) {
        Text(p, row[0], {8, y}, 8, digits, true, false);
        Text(p, row[1], {35, y}, 8, kAmber, true, false);
        y += 10;
    }
    Line(p, kInk, 1, {33, 10}, {33, 38});
}

void DrawMore(QPainter& p)
{
    Shape(p, Rounded({8, 4, 32, 40}, 2), kPaper, Pen(kInk, 2));
    for (auto [y, right] : std::array<std::pair<qreal, qreal>, 4>{{{11, 35}, {16, 33}, {21, 35}, {26, 29}}})
        Line(p, kInk, 2, {13, y}, {right, y});
    p.setPen(Pen(kBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(16, 33), QPointF(24, 40), QPointF(32, 33)}));
}

void DrawSetup(QPainter& p)
{
    // Moves the origin to the middle of the grid, so that the wheel's points are given around (0,
    // 0). The shift ends with this painter; Painted makes a new one for each size.
    p.translate(24, 24);
    Shape(p,
          Polygon({{-4, -20}, {4, -20}, {5, -14}, {10, -12}, {15, -16}, {20, -11}, {16, -6}, {18, -1}, {20, -1},
                   {20, 4},   {14, 5},  {12, 10}, {16, 15}, {11, 20},  {6, 16},   {1, 18},  {0, 20},  {-5, 20},
                   {-6, 14},  {-11, 12}, {-16, 16}, {-20, 11}, {-16, 6}, {-18, 1}, {-20, 0}, {-20, -5}, {-14, -6},
                   {-12, -11}, {-16, -16}, {-11, -20}, {-6, -16}, {-4, -16}}),
          kSteel, Pen(kDarkSteel, 2));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(0, 0), 7, 7);
}

void DrawWinhelp(QPainter& p)
{
    Book(p, {9, 4, 30, 36}, 2);
    Text(p, "?", {28, 36}, 14, kPaper, false, true);
}

// The suite's page, for a program without a picture of its own.
void DrawSuitePage(QPainter& p)
{
    Shape(p, Rounded({8, 4, 32, 40}, 2), kPaper, Pen(kInk, 2));
    for (auto [y, right] : std::array<std::pair<qreal, qreal>, 5>{{{11, 35}, {17, 31}, {23, 35}, {29, 27}, {35, 33}}})
        Line(p, kSteel, 2, {13, y}, {right, y});
}

// Draws the picture anew at each size instead of shrinking one pixmap, which keeps strokes smooth.
// The grid is a qreal, so 16 / 24 gives 0.667 and not an integer 0. QPixmap needs a running
// QGuiApplication, so icons can't be made before it exists.
template <class TDraw>
QIcon Painted(qreal grid, TDraw draw)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(size / grid, size / grid);
        draw(painter);
        // Painting has to be finished before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon ToolButtonIcon(ToolImage nImage)
{
    // Without this check the result would be six blank pixmaps, which is not a null icon.
    if (nImage == TOOLIMAGE_NONE)
        return {};
    return Painted(24, [nImage](QPainter& p) { DrawTool(p, nImage); });
}

// Paints all six sizes on every call; nothing is cached. The name must match exactly, in lower
// case.
QIcon ProgramIcon(const std::string& strProgram)
{
    static const std::pair<const char*, void (*)(QPainter&)> kPrograms[] = {
        {"vostel", DrawVostel}, {"ostrel", DrawOstrel}, {"calbrin", DrawCalbrin}, {"setup", DrawSetup},
        {"fmhost", DrawFmhost}, {"more", DrawMore},     {"hd", DrawHd},           {"winhelp", DrawWinhelp},
    };
    void (*draw)(QPainter&) = DrawSuitePage;
    for (const auto& [name, paint] : kPrograms) {
        if (strProgram == name)
            draw = paint;
    }
    return Painted(48, draw);
}

std::string RunningProgramName()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return {};
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is taken. An
    // empty path, or one that ends in a slash, leaves the name empty and the title is used
    // instead.
    std::string name = pApp->m_strExePath.substr(pApp->m_strExePath.rfind('/') + 1);
    if (name.empty()) {
        name = pApp->m_strAppName;
        // Changes ASCII capitals only, so the bytes of UTF-8 letters stay intact.
        for (char& c : name)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name;
}
