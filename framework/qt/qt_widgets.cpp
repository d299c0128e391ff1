// Control widgets built from templates and kept in sync with the core's model.
#include "framework/qt/qt_widgets.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

#include "framework/app.h"
#include "framework/qt/qt_pictures.h"

namespace {

// The length is passed along, so a zero byte inside the text doesn't end it early.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// Null while the window has no peer, and also when its peer is of another type; callers check for
// it.
CQtWindowPeer* PeerOf(CWnd& wnd) { return dynamic_cast<CQtWindowPeer*>(wnd.m_pPeer.get()); }

// Runs after the user acted on a control: the model changed, now the window hears of it.
void Notify(CWnd& wnd, int nIndex, NotifyCode nCode)
{
    wnd.OnControlNotify(nIndex, nCode);
}

// Keeps the '&' marks, which Qt turns into the button's shortcut. LabelText is the one that strips
// them.
QString LabelTextForButton(const char* pszText)
{
    return QString::fromUtf8(pszText ? pszText : "");
}

// The text stays empty here; SyncControl fills it from the model once all widgets exist. Like the
// other builders, this one captures the window by reference and the control by index, so the
// window has to outlive the widget.
QWidget* BuildEdit(CWnd& wnd, int nIndex, QWidget* parent)
{
    const CControlTemplate& tmpl = wnd.Controls()[nIndex].tmpl;
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(tmpl.nStyle & STYLE_READONLY);
    if (tmpl.nLimit > 0)
        edit->setMaxLength(tmpl.nLimit);
    if (tmpl.nStyle & STYLE_FIXEDFONT)
        edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    bool bLower = tmpl.nStyle & STYLE_LOWERCASE;
    // textEdited reports the user's typing and not setText, so this handler needs no check of
    // m_bSyncing and the setText below doesn't call it again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&wnd, nIndex, edit, bLower](const QString& text) {
        QString shown = text;
        if (bLower) {
            for (QChar& c : shown) {
                if (c >= QChar('A') && c <= QChar('Z'))
                    c = c.toLower();
            }
            if (shown != text) {
                // setText moves the cursor to the end. Lowering ASCII letters keeps the length, so
                // the old position is still valid.
                int cursor = edit->cursorPosition();
                edit->setText(shown);
                edit->setCursorPosition(cursor);
            }
        }
        // The model is updated before the notice goes out, so the window's handler reads the new
        // text.
        wnd.Controls()[nIndex].strText = ToUtf8(shown);
        Notify(wnd, nIndex, NOTIFY_CHANGE);
    });
    return edit;
}

// A multi-line edit in a dialog: Tab moves on as in every other field and Ctrl+Tab types a tab;
// without STYLE_WANTRETURN, Enter is left to the dialog's default button and Ctrl+Enter makes a line.
class CMultiLineEdit : public QPlainTextEdit {
public:
    CMultiLineEdit(QWidget* parent, bool bWantReturn) : QPlainTextEdit(parent), m_bWantReturn(bWantReturn)
    {
        setTabChangesFocus(true);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        bool bReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        bool bCtrl = event->modifiers() & Qt::ControlModifier;
        // Ignoring the event passes it up to the parent widget, where a dialog can press its
        // default button. A read-only edit skips this branch and leaves Enter to the base class.
        if (bReturn && !m_bWantReturn && !bCtrl && !isReadOnly()) {
            event->ignore();
            return;
        }
        // In a read-only edit these keys are swallowed without effect.
        if ((bReturn && bCtrl) || (event->key() == Qt::Key_Tab && bCtrl)) {
            if (!isReadOnly())
                insertPlainText(bReturn ? QStringLiteral("\n") : QStringLiteral("\t"));
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QPlainTextEdit::focusInEvent(event);
        // Only arrival by Tab or Shift+Tab selects the text; a click keeps the cursor where the
        // user put it.
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            selectAll(); // as a one-line edit does
    }

private:
    bool m_bWantReturn;
};

// The user's text after typing, with the edit's rules applied (lower case, length limit).
QString TypedText(const CControlTemplate& tmpl, QString text)
{
    if (tmpl.nStyle & STYLE_LOWERCASE) {
        for (QChar& c : text) {
            if (c >= QChar('A') && c <= QChar('Z'))
                c = c.toLower();
        }
    }
    // The limit counts QString's UTF-16 units, line breaks included: with a limit of 5, "abcdefg"
    // becomes "abcde".
    if (tmpl.nLimit > 0 && text.size() > tmpl.nLimit)
        text.truncate(tmpl.nLimit);
    return text;
}

// QPlainTextEdit has no length limit of its own, so the rules are applied after each change by
// TypedText, and the widget is rewritten when they altered something.
QWidget* BuildMultiLineEdit(CWnd& wnd, int nIndex, QWidget* parent)
{
    const CControlTemplate& tmpl = wnd.Controls()[nIndex].tmpl;
    auto* edit = new CMultiLineEdit(parent, tmpl.nStyle & STYLE_WANTRETURN);
    edit->setReadOnly(tmpl.nStyle & STYLE_READONLY);
    edit->setLineWrapMode(tmpl.nStyle & STYLE_AUTOHSCROLL ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(tmpl.nStyle & STYLE_VSCROLL ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (tmpl.nStyle & STYLE_FIXEDFONT)
        edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [&wnd, nIndex, edit] {
        // textChanged also fires for texts the program sets, unlike a line edit's textEdited.
        // During a sync the model is the source, so nothing is written back or reported.
        CQtWindowPeer* peer = PeerOf(wnd);
        if (peer == nullptr || peer->m_bSyncing)
            return;
        CControl& control = wnd.Controls()[nIndex];
        QString typed = edit->toPlainText();
        QString shown = TypedText(control.tmpl, typed);
        if (shown != typed) {
            // The blocker keeps setPlainText from entering this handler again. The cursor is
            // clamped because truncation may have removed the text it stood in.
            QSignalBlocker blocker(edit);
            int cursor = std::min<int>(edit->textCursor().position(), static_cast<int>(shown.size()));
            edit->setPlainText(shown);
            QTextCursor at = edit->textCursor();
            at.setPosition(cursor);
            edit->setTextCursor(at);
        }
        control.strText = ToUtf8(shown);
        Notify(wnd, nIndex, NOTIFY_CHANGE);
    });
    return edit;
}

// A list box with a row of column titles above its entries, laid out as a table view lays out its
// header: in the frame's margin, following the list's horizontal scrolling.
class CHeaderedList : public QListWidget {
public:
    CHeaderedList(const QStringList& titles, QWidget* parent)
        : QListWidget(parent), m_model(0, static_cast<int>(titles.size()), this), m_header(Qt::Horizontal, this)
    {
        m_model.setHorizontalHeaderLabels(titles);
        // The header needs a model to have sections; this one has titles and no rows, while the
        // entries live in the list itself.
        m_header.setModel(&m_model);
        m_header.setSectionsClickable(true);
        m_header.setSortIndicatorShown(true);
        // No column is marked until SyncList shows the order held in the control.
        m_header.setSortIndicator(-1, Qt::AscendingOrder);
        m_header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_header.setStretchLastSection(true);
        // The user can't drag the sections: their widths come from the control's columnWidths.
        m_header.setSectionResizeMode(QHeaderView::Fixed);
        // Reserves a strip above the viewport for the header; without it the titles would cover
        // the first entry.
        setViewportMargins(0, m_header.sizeHint().height(), 0, 0);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, &m_header, &QHeaderView::setOffset);
    }
    QHeaderView& Header() { return m_header; }
    // Widths are given in characters, measured by the digit 0. With digits 7 pixels wide and a
    // lead of 3, widths of 10 and 10 give 73 and 70 pixels. Surplus widths are ignored.
    void SetColumnWidths(const std::vector<int>& widths)
    {
        QFontMetrics metrics(font());
        int charWidth = metrics.horizontalAdvance(QChar('0'));
        // An entry's text starts a little right of the list's edge.
        int lead = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        for (int i = 0; i < static_cast<int>(widths.size()) && i < m_header.count(); ++i)
            m_header.resizeSection(i, widths[static_cast<std::size_t>(i)] * charWidth + (i == 0 ? lead : 0));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The base class goes first, so the viewport already has its new width when the header is
        // fitted to it.
        QListWidget::resizeEvent(event);
        QRect area = contentsRect();
        m_header.setGeometry(area.left(), area.top(), viewport()->width(), m_header.sizeHint().height());
    }

private:
    // Declared before the header, so it is destroyed after it: the header points to this model. As
    // members, both are gone before the base class deletes its remaining children.
    QStandardItemModel m_model;
    QHeaderView m_header;
};

// With STYLE_HEADER the template's text holds the column titles, split at tabs: "Name\tSize" makes
// two columns. A null text gives one untitled column.
QListWidget* NewList(CWnd& wnd, int nIndex, QWidget* parent)
{
    const CControlTemplate& tmpl = wnd.Controls()[nIndex].tmpl;
    if ((tmpl.nStyle & STYLE_HEADER) == 0)
        return new QListWidget(parent);
    auto* list = new CHeaderedList(FromUtf8(tmpl.pszText != nullptr ? tmpl.pszText : "").split(QChar('\t')), parent);
    QObject::connect(&list->Header(), &QHeaderView::sectionClicked, list, [&wnd, nIndex, list](int nColumn) {
        wnd.Controls()[nIndex].nClickedColumn = nColumn;
        Notify(wnd, nIndex, NOTIFY_COLUMNCLICK);
        // The header moved its mark on its own; the program's order decides where it is.
        const CControl& control = wnd.Controls()[nIndex];
        list->Header().setSortIndicator(control.nSortColumn,
                                        control.bSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    return list;
}

QWidget* BuildList(CWnd& wnd, int nIndex, QWidget* parent)
{
    const CControlTemplate& tmpl = wnd.Controls()[nIndex].tmpl;
    QListWidget* list = NewList(wnd, nIndex, parent);
    list->setSelectionMode(tmpl.nStyle & STYLE_MULTISELECT ? QAbstractItemView::ExtendedSelection
                                                          : QAbstractItemView::SingleSelection);
    // Entries run down and then continue in a new column, and are laid out again when the list is
    // resized.
    if (tmpl.nStyle & STYLE_MULTICOLUMN) {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
    }
    if (tmpl.nStyle & STYLE_FIXEDFONT)
        list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [&wnd, nIndex, list] {
        CQtWindowPeer* peer = PeerOf(wnd);
        // Selections set during a sync come from the model and must not be reported as the user's.
        if (peer == nullptr || peer->m_bSyncing)
            return;
        CControl& control = wnd.Controls()[nIndex];
        // The loop stops at the shorter of the two: until a queued sync has run, the model can
        // hold a different number of entries than the widget shows.
        for (int i = 0; i < list->count() && i < static_cast<int>(control.selected.size()); ++i)
            control.selected[static_cast<std::size_t>(i)] = list->item(i)->isSelected();
        Notify(wnd, nIndex, NOTIFY_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [&wnd, nIndex](QListWidgetItem*) { Notify(wnd, nIndex, NOTIFY_DBLCLK); });
    return list;
}

QWidget* BuildButton(CWnd& wnd, int nIndex, QWidget* parent)
{
    const CControlTemplate& tmpl = wnd.Controls()[nIndex].tmpl;
    auto* button = new QPushButton(LabelTextForButton(tmpl.pszText), parent);
    // In a QDialog, Qt would otherwise let a focused button become the default one; here the
    // template alone decides it.
    button->setAutoDefault(false);
    button->setDefault(tmpl.nStyle & STYLE_DEFAULT);
    QObject::connect(button, &QPushButton::clicked, button,
                     [&wnd, nIndex] { Notify(wnd, nIndex, NOTIFY_CLICKED); });
    return button;
}

QWidget* BuildCheck(CWnd& wnd, int nIndex, QWidget* parent)
{
    auto* check = new QCheckBox(QString::fromUtf8(wnd.Controls()[nIndex].tmpl.pszText), parent);
    // clicked comes from the user's action and not from setChecked, so a sync doesn't echo back as
    // a click.
    QObject::connect(check, &QCheckBox::clicked, check, [&wnd, nIndex](bool bChecked) {
        wnd.Controls()[nIndex].nCheck = bChecked ? 1 : 0;
        Notify(wnd, nIndex, NOTIFY_CLICKED);
    });
    return check;
}

// The user checks radio button nIndex: the model clears the rest of its group, the widgets show it
// at once (not on the next turn) and the window hears of the click.
void CheckRadioByUser(CWnd& wnd, int nIndex)
{
    wnd.CheckRadioButton(wnd.Controls()[nIndex].tmpl.nId);
    // With auto-exclusion off, Qt unchecks a checked button that is clicked again, although the
    // model still has it checked. Syncing this button directly puts it right even if nothing was
    // queued for it; FlushControls then writes out the queued rest before the window's handler
    // runs.
    if (CQtWindowPeer* peer = PeerOf(wnd))
        SyncControl(wnd, *peer, nIndex);
    FlushControls(wnd);
    Notify(wnd, nIndex, NOTIFY_CLICKED);
}

// Goes by the model's flags, not the widget's, so the answer is right even before a queued sync
// has run.
bool CanTakeFocus(const CControl& control) { return control.bEnabled && control.bVisible; }

// The button of nIndex's group that Tab stops at: the checked one, else the first that can take
// the focus; -1 when none can.
int RadioTabStop(CWnd& wnd, int nIndex)
{
    int first = 0, last = -1;
    if (!wnd.RadioGroupRange(nIndex, first, last))
        return -1;
    const std::vector<CControl>& controls = wnd.Controls();
    // A checked button that is disabled or hidden doesn't count: with buttons 3 to 5, 4 checked
    // but disabled and 3 enabled, the stop is 3.
    for (int i = first; i <= last; ++i) {
        if (controls[i].nCheck && CanTakeFocus(controls[i]))
            return i;
    }
    for (int i = first; i <= last; ++i) {
        if (CanTakeFocus(controls[i]))
            return i;
    }
    return -1;
}

// A radio group is one Tab stop; the other buttons take the focus only by click or arrow.
void UpdateRadioTabStops(CWnd& wnd, CQtWindowPeer& peer, int nIndex)
{
    int first = 0, last = -1;
    if (!wnd.RadioGroupRange(nIndex, first, last))
        return;
    int stop = RadioTabStop(wnd, nIndex);
    for (int i = first; i <= last && i < static_cast<int>(peer.m_widgets.size()); ++i) {
        if (QWidget* widget = peer.m_widgets[i])
            widget->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Arrow keys move to the next or previous button of the group, wrapping, and check it.
class CRadioButton : public QRadioButton {
public:
    CRadioButton(CWnd& wnd, int nIndex, QWidget* parent)
        : QRadioButton(QString::fromUtf8(wnd.Controls()[nIndex].tmpl.pszText), parent), m_wnd(wnd), m_nIndex(nIndex)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        int step = 0;
        switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Right: step = 1; break;
        case Qt::Key_Up:
        case Qt::Key_Left: step = -1; break;
        default: QRadioButton::keyPressEvent(event); return;
        }
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
            QRadioButton::keyPressEvent(event);
            return;
        }
        // When there is no other button to go to, the key is still consumed, so the arrow doesn't
        // move the focus out of the group.
        int next = NextInGroup(step);
        if (next < 0)
            return;
        CQtWindowPeer* peer = PeerOf(m_wnd);
        // Fetched before the call below, which runs the window's handler; a QPointer turns null if
        // its widget is deleted meanwhile. After that call no member is touched, as this button
        // may be gone too.
        QPointer<QWidget> target = peer != nullptr ? peer->m_widgets[next] : nullptr;
        CheckRadioByUser(m_wnd, next);
        if (target) // the window's handler may have closed it
            target->setFocus(Qt::OtherFocusReason);
    }

private:
    int NextInGroup(int step) const
    {
        int first = 0, last = -1;
        if (!m_wnd.RadioGroupRange(m_nIndex, first, last))
            return -1;
        int count = last - first + 1;
        const std::vector<CControl>& controls = m_wnd.Controls();
        for (int n = 1; n <= count; ++n) {
            // Adding count before the second % keeps the remainder positive. From button 3 in a
            // group of 3 to 5, step -1 gives (-1 + 3) % 3 = 2, so the move wraps to 5. At n ==
            // count the search is back at the start and gives up.
            int i = first + ((m_nIndex - first + step * n) % count + count) % count;
            if (CanTakeFocus(controls[i]))
                return i == m_nIndex ? -1 : i;
        }
        return -1;
    }

    CWnd& m_wnd;
    int m_nIndex;
};

QWidget* BuildRadio(CWnd& wnd, int nIndex, QWidget* parent)
{
    auto* radio = new CRadioButton(wnd, nIndex, parent);
    radio->setAutoExclusive(false); // the model keeps the group's rule
    QObject::connect(radio, &QRadioButton::clicked, radio, [&wnd, nIndex] { CheckRadioByUser(wnd, nIndex); });
    return radio;
}

QWidget* BuildLabel(CWnd& wnd, int nIndex, QWidget* parent)
{
    const CControlTemplate& tmpl = wnd.Controls()[nIndex].tmpl;
    auto* label = new QLabel(LabelText(tmpl.pszText), parent);
    Qt::Alignment align = Qt::AlignLeft;
    if (tmpl.nStyle & STYLE_RIGHT)
        align = Qt::AlignRight;
    // Tested after STYLE_RIGHT, so centring wins when both styles are set.
    if (tmpl.nStyle & STYLE_CENTER)
        align = Qt::AlignHCenter;
    label->setAlignment(align | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QWidget* BuildIcon(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(ProgramIcon(RunningProgramName()).pixmap(32, 32));
    return label;
}

// Gives null for a kind it doesn't know. BuildControls stores that null too, so that a widget's
// index stays equal to its control's.
QWidget* BuildControl(CWnd& wnd, int nIndex, QWidget* parent)
{
    switch (wnd.Controls()[nIndex].tmpl.nKind) {
    case CTRL_LABEL: return BuildLabel(wnd, nIndex, parent);
    case CTRL_EDIT:
        return wnd.Controls()[nIndex].tmpl.nStyle & STYLE_MULTILINE ? BuildMultiLineEdit(wnd, nIndex, parent)
                                                                     : BuildEdit(wnd, nIndex, parent);
    case CTRL_CHECKBOX: return BuildCheck(wnd, nIndex, parent);
    case CTRL_RADIO: return BuildRadio(wnd, nIndex, parent);
    case CTRL_BUTTON: return BuildButton(wnd, nIndex, parent);
    case CTRL_GROUPBOX: return new QGroupBox(LabelText(wnd.Controls()[nIndex].tmpl.pszText), parent);
    case CTRL_LISTBOX: return BuildList(wnd, nIndex, parent);
    case CTRL_ICON: return BuildIcon(parent);
    }
    return nullptr;
}

// Rebuilds the whole list, so the selection has to be set again from the model. Runs inside
// SyncControl with the list's signals blocked, which keeps that from being reported.
void SyncList(const CControl& control, QListWidget* list)
{
    // CHeaderedList has no Q_OBJECT, so qobject_cast can't tell it from a plain list.
    if (auto* headered = dynamic_cast<CHeaderedList*>(list)) {
        headered->SetColumnWidths(control.columnWidths);
        headered->Header().setSortIndicator(control.nSortColumn,
                                            control.bSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    list->clear();
    QStringList items;
    items.reserve(static_cast<int>(control.entries.size()));
    for (const std::string& entry : control.entries)
        items << FromUtf8(entry);
    list->addItems(items);
    for (std::size_t i = 0; i < control.selected.size() && i < static_cast<std::size_t>(list->count()); ++i) {
        if (control.selected[i])
            list->item(static_cast<int>(i))->setSelected(true);
    }
}

} // namespace

// Drops shortcut marks: "&File" gives "File" and "A && B" gives "A & B". A lone '&' at the very
// end has nothing to mark and stays. Null gives an empty text.
QString LabelText(const char* pszText)
{
    QString text = QString::fromUtf8(pszText ? pszText : "");
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QChar('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QChar('&'))
                result += text[i];
            else
                result += QChar('&');
            continue;
        }
        result += text[i];
    }
    return result;
}

// Deleting the top widget deletes the controls inside it as well. A parent that the peer doesn't
// own is left to its owner.
CQtWindowPeer::~CQtWindowPeer()
{
    if (m_bOwnsTop && m_pTop)
        delete m_pTop.data();
}

QFont TemplateFont(const CDialogTemplate& tmpl)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Faces whose widths come close to the original's first, a condensed one where only wide ones exist.
    font.setFamilies({"Liberation Sans", "Arimo", "Arial", "Helvetica", "Nimbus Sans", "FreeSans",
                      "DejaVu Sans Condensed", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(tmpl.nPointSize > 0 ? tmpl.nPointSize : 8);
    return font;
}

// The width is the average over the 52 letters, rounded to a whole pixel: an advance of 338 gives
// 6.5 and so 7. A font that reports no size falls back to 6 by 13.
QSizeF DialogBaseUnits(const QFont& font)
{
    QFontMetricsF metrics(font);
    static const QString kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    qreal width = std::round(metrics.horizontalAdvance(kLetters) / 52.0);
    return QSizeF(width > 0 ? width : 6, metrics.height() > 0 ? std::round(metrics.height()) : 13);
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. With a base of 6 by 13, x 10 gives 15 pixels and cy 14 gives 22.75, rounded to 23.
QRect DialogUnitsToPixels(const QSizeF& baseUnits, int x, int y, int cx, int cy)
{
    auto horizontal = [&](int units) { return static_cast<int>(std::lround(units * baseUnits.width() / 4)); };
    auto vertical = [&](int units) { return static_cast<int>(std::lround(units * baseUnits.height() / 8)); };
    return QRect(horizontal(x), vertical(y), horizontal(cx), vertical(cy));
}

namespace {

// Pixels the control's caption needs on one line (0: nothing to fit).
int NeededWidth(const CControl& control, QWidget* widget, const QSizeF& baseUnits)
{
    QFontMetrics metrics(widget->font());
    QString text = LabelText(control.strText.c_str());
    switch (control.tmpl.nKind) {
    case CTRL_CHECKBOX:
    case CTRL_RADIO:
        // The size hint includes the box or circle beside the text, which the text's width alone
        // would miss.
        return widget->sizeHint().width();
    case CTRL_BUTTON:
        return metrics.horizontalAdvance(text) + 8;
    case CTRL_GROUPBOX:
        return metrics.horizontalAdvance(text) + 16;
    case CTRL_LABEL: // a label of two lines or more may wrap instead
        // With a base height and a line height of 13, a label of cy 8 is 13 pixels high and must
        // fit on one line; at cy 16 it has 26, room for two lines, and may wrap.
        return control.tmpl.cy * baseUnits.height() / 8 < 2 * metrics.height()
                   ? metrics.horizontalAdvance(text) + 2 : 0;
    default:
        return 0;
    }
}

// Widens the horizontal base unit, for the whole window alike, until every caption fits its control;
// the layout keeps its proportions. A face of other widths than the original's needs that.
QSizeF FitBaseUnits(CWnd& wnd, const std::vector<QWidget*>& widgets, QSizeF baseUnits)
{
    // Starts at 1, so the layout is never narrowed. With a base width of 6, a control of cx 40
    // gets 60 pixels; a caption needing 75 raises the scale to 1.25 and the base to 7.5. The cap
    // of 1.5 keeps one long caption from stretching the window further.
    qreal scale = 1;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const CControl& control = wnd.Controls()[i];
        int needed = widgets[i] != nullptr ? NeededWidth(control, widgets[i], baseUnits) : 0;
        qreal given = control.tmpl.cx * baseUnits.width() / 4;
        if (needed > 0 && given > 0)
            scale = std::max(scale, needed / given);
    }
    baseUnits.setWidth(baseUnits.width() * std::min<qreal>(scale, 1.5));
    return baseUnits;
}

} // namespace

CQtWindowPeer* BuildControls(CWnd& wnd, const CDialogTemplate& tmpl, QWidget* parent, bool bOwnsTop)
{
    auto peer = std::make_unique<CQtWindowPeer>();
    peer->m_pTop = parent;
    peer->m_bOwnsTop = bOwnsTop;
    // Set before the controls are made: they inherit this font, and the base units and caption
    // widths are measured with it.
    parent->setFont(TemplateFont(tmpl));
    peer->m_baseUnits = DialogBaseUnits(parent->font());
    CQtWindowPeer* result = peer.get();
    // The window owns the peer from here on, and the handlers connected below find it through
    // PeerOf; result stays as a plain pointer to it.
    wnd.m_pPeer = std::move(peer);
    std::vector<CControl>& controls = wnd.Controls();
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
        result->m_widgets.push_back(BuildControl(wnd, i, parent));
    // Needs all widgets, since it measures their captions, and has to come before they are placed.
    result->m_baseUnits = FitBaseUnits(wnd, result->m_widgets, result->m_baseUnits);
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        const CControlTemplate& ctl = controls[i].tmpl;
        if (QWidget* widget = result->m_widgets[i])
            widget->setGeometry(DialogUnitsToPixels(result->m_baseUnits, ctl.x, ctl.y, ctl.cx, ctl.cy));
    }
    // Group boxes are drawn behind the controls they frame.
    for (QWidget* widget : result->m_widgets) {
        if (qobject_cast<QGroupBox*>(widget) != nullptr)
            widget->lower();
    }
    // Comes last: syncing a radio button sets the Tab stops of its whole group, so the other
    // buttons must already be in m_widgets.
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
        SyncControl(wnd, *result, i);
    return result;
}

// Copies one control's state from the model to its widget. Index -1 stands for the window itself,
// whose title is set only if the top widget is a real window and not embedded in another. Indexes
// out of range and controls without a widget are ignored.
void SyncControl(CWnd& wnd, CQtWindowPeer& peer, int nIndex)
{
    if (nIndex == -1) {
        if (peer.m_pTop && peer.m_pTop->isWindow())
            peer.m_pTop->setWindowTitle(FromUtf8(wnd.GetWindowText()));
        return;
    }
    if (nIndex < 0 || nIndex >= static_cast<int>(peer.m_widgets.size()) || peer.m_widgets[nIndex] == nullptr)
        return;
    const CControl& control = wnd.Controls()[nIndex];
    QWidget* widget = peer.m_widgets[nIndex];
    // The flag tells the change handlers that the model is the source; the blocker silences the
    // widget's own signals as well.
    peer.m_bSyncing = true;
    QSignalBlocker blocker(widget);
    widget->setEnabled(control.bEnabled);
    widget->setVisible(control.bVisible);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QString text = FromUtf8(control.strText);
        if (control.tmpl.nLimit > 0) // the limit holds for typing; a text the program sets stays whole
            edit->setMaxLength(std::max<int>(control.tmpl.nLimit, static_cast<int>(text.size())));
        // An equal text is left alone. After typing, model and widget already agree, and setting
        // the text again would throw the cursor back to the start.
        if (edit->text() != text) {
            edit->setText(text);
            edit->setCursorPosition(0); // a text the program sets shows from its start
        }
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        QString text = FromUtf8(control.strText);
        if (lines->toPlainText() != text) {
            lines->setPlainText(text);
            lines->moveCursor(QTextCursor::Start);
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        check->setChecked(control.nCheck != 0);
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        radio->setChecked(control.nCheck != 0);
        UpdateRadioTabStops(wnd, peer, nIndex);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        SyncList(control, list);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // An icon is a QLabel too; setting a text on it would replace its picture.
        if (control.tmpl.nKind == CTRL_LABEL)
            label->setText(LabelText(control.strText.c_str()));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(FromUtf8(control.strText));
    }
    peer.m_bSyncing = false;
}

// Takes the first suitable control in template order, or -1 when there is none, which FocusControl
// ignores. Read-only edits are passed over, and a radio button counts only if it is its group's
// Tab stop.
int InitialFocusIndex(CWnd& wnd)
{
    std::vector<CControl>& controls = wnd.Controls();
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
        const CControl& control = controls[i];
        if (!CanTakeFocus(control))
            continue;
        switch (control.tmpl.nKind) {
        case CTRL_EDIT:
            if (!(control.tmpl.nStyle & STYLE_READONLY))
                return i;
            break;
        case CTRL_RADIO:
            if (RadioTabStop(wnd, i) == i)
                return i;
            break;
        case CTRL_CHECKBOX:
        case CTRL_BUTTON:
        case CTRL_LISTBOX: return i;
        default: break;
        }
    }
    return -1;
}

void FocusControl(CQtWindowPeer& peer, int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(peer.m_widgets.size()) || peer.m_widgets[nIndex] == nullptr)
        return;
    QWidget* widget = peer.m_widgets[nIndex];
    widget->setFocus(Qt::OtherFocusReason);
    // Selected by hand, because the focus is given with OtherFocusReason, which doesn't count as
    // arriving by Tab.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget))
        lines->selectAll();
}

void FlushControls(CWnd& wnd)
{
    CQtWindowPeer* peer = PeerOf(wnd);
    if (peer == nullptr)
        return;
    // The set is swapped out and the flag cleared before the loop, so a change queued during the
    // sync goes into a fresh set with its own timer. The set drops duplicates and yields -1, the
    // title, first.
    std::set<int> dirty;
    dirty.swap(peer->m_dirty);
    peer->m_bFlushQueued = false;
    for (int index : dirty)
        SyncControl(wnd, *peer, index);
}

// Gathers changes until control returns to the event loop: ten changes to one control before then
// cost a single sync. If FlushControls is called earlier, the pending timer just finds nothing
// left to do.
void QueueControlSync(CWnd& wnd, int nIndex)
{
    CQtWindowPeer* peer = PeerOf(wnd);
    if (peer == nullptr || nIndex < -1)
        return;
    peer->m_dirty.insert(nIndex);
    if (peer->m_bFlushQueued || !peer->m_pTop)
        return;
    peer->m_bFlushQueued = true;
    // The top widget is the timer's context, so the call is dropped if that widget is destroyed
    // first.
    QTimer::singleShot(0, peer->m_pTop.data(), [&wnd] { FlushControls(wnd); });
}

void ApplyDialogColours(QWidget* pWidget)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || !pApp->m_bDialogColors)
        return;
    // Red is in the lowest byte: 0x00102030 gives red 0x30, green 0x20 and blue 0x10.
    auto colour = [](std::uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); };
    QPalette palette = pWidget->palette();
    palette.setColor(QPalette::Window, colour(pApp->m_nDialogBackground));
    palette.setColor(QPalette::WindowText, colour(pApp->m_nDialogText));
    pWidget->setPalette(palette);
    // A child widget doesn't paint its own background by default, so the new window colour would
    // not show on it without this.
    pWidget->setAutoFillBackground(true);
}
