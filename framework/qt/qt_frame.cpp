// The main window of a frame: menu bar, accelerators, toolbar, status bar and the view (an edit
// view as a read-only text widget, a form view as its template's controls).
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <map>

#include "framework/app.h"
#include "framework/browser_view.h"
#include "framework/lineview.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_browser.h"
#include "framework/qt/qt_lineview.h"
#include "framework/qt/qt_pictures.h"
#include "framework/qt/qt_widgets.h"

namespace {

// Builds a QMainWindow from a frame's model and keeps the two in step. The peer attached to the
// frame owns the window and holds one QAction per command, shared by menu, toolbar and
// accelerators; the actions send commands to the frame, and their enabled and checked states are
// asked from it again and again. For an edit view a table maps widget positions to byte offsets,
// so selections can travel both ways, with a flag that stops each side from echoing the other.
// BuildFrameWindow has to run before the sync functions have any effect.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Lives as long as it is attached to the frame. The actions and bars are children of the window,
// so their plain pointers stay valid only while the window does.
class CQtFramePeer : public CWindowPeer {
public:
    // If Qt has already deleted the window, the pointer is null and the delete does nothing.
    ~CQtFramePeer() override { delete m_pWindow.data(); }

    QPointer<QMainWindow> m_pWindow;
    std::map<int, QAction*> m_actions;
    QToolBar* m_pToolBar = nullptr;
    QPlainTextEdit* m_pEdit = nullptr;
    std::vector<std::size_t> m_byteAt; // edit view: byte offset of each displayed UTF-16 unit, and the end
    // Set while one side's selection or text is being copied to the other; both directions return
    // early when they find it set.
    bool m_bSyncing = false;
};

CQtFramePeer* FramePeerOf(CFrameWnd& frame) { return dynamic_cast<CQtFramePeer*>(frame.m_pPeer.get()); }

class CQtMainWindow : public QMainWindow {
public:
    explicit CQtMainWindow(CFrameWnd& frame) : m_frame(frame) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Accepted first, so that nothing in this window is touched after DestroyWindow has run.
        event->accept();
        m_frame.DestroyWindow();
    }

private:
    CFrameWnd& m_frame;
};

// The output window: Copy goes to the view's command (which copies the text with its own line
// ends), not to the widget's.
class CViewEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool event(QEvent* event) override
    {
        // Before running a shortcut Qt asks the focused widget whether it wants the key. The base
        // class would claim Copy; ignoring the event while returning true leaves the key to the
        // window's action.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            event->ignore();
            return true;
        }
        return QPlainTextEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // If no enabled action takes the key, it arrives as an ordinary press, and the widget must
        // not copy then either.
        if (event->matches(QKeySequence::Copy)) {
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

// A form view's body: its fill control follows the window's size.
class CFormBody : public QWidget {
public:
    CFormBody(CFormView& view, QWidget* parent) : QWidget(parent), m_view(view) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        auto* peer = dynamic_cast<CQtWindowPeer*>(m_view.m_pPeer.get());
        int index = m_view.FindControlIndex(m_view.GetFillId());
        // A resize can arrive before the controls are built, and a form may have no fill control;
        // the layout then stays as it is.
        if (peer == nullptr || index < 0 || index >= static_cast<int>(peer->m_widgets.size()) ||
            peer->m_widgets[index] == nullptr)
            return;
        StretchEditRows(*peer, index);
        // Controls placed above it (a path field, buttons) keep their row.
        int top = 0;
        // The fill control starts 3 pixels below the lowest of the other controls: with the lowest
        // bottom edge at 29 its top is 32. The edit rows are placed before this, so their current
        // geometry counts.
        for (int i = 0; i < static_cast<int>(peer->m_widgets.size()); ++i) {
            if (i != index && peer->m_widgets[i] != nullptr)
                top = std::max(top, peer->m_widgets[i]->geometry().bottom() + 3);
        }
        QRect area = rect();
        // In a window too short for the rows above, the top is held at the bottom edge, which
        // leaves a height of one pixel and not a negative one.
        area.setTop(std::min(top, area.bottom()));
        peer->m_widgets[index]->setGeometry(area);
    }

private:
    // A single-line edit above the fill control widens with the window, and the controls right of
    // it on its row (Go, Up) move along, keeping their distance from the right edge.
    void StretchEditRows(CQtWindowPeer& peer, int nFill)
    {
        const std::vector<CControl>& controls = m_view.Controls();
        const CControlTemplate& fill = controls[static_cast<std::size_t>(nFill)].tmpl;
        // How much wider the form is than the fill control's template right edge. QRect::right()
        // is the last pixel inside, hence the extra 1: a width of 700 and a right edge of 599 give
        // 100. A narrower window gives a negative value.
        int delta = width() - DialogUnitsToPixels(peer.m_baseUnits, fill.x, fill.y, fill.cx, fill.cy).right() - 1;
        for (int i = 0; i < static_cast<int>(controls.size()) && i < static_cast<int>(peer.m_widgets.size()); ++i) {
            const CControlTemplate& edit = controls[static_cast<std::size_t>(i)].tmpl;
            if (i == nFill || edit.nKind != CTRL_EDIT || (edit.nStyle & STYLE_MULTILINE) != 0 || peer.m_widgets[i] == nullptr)
                continue;
            QRect base = DialogUnitsToPixels(peer.m_baseUnits, edit.x, edit.y, edit.cx, edit.cy);
            // Shrinking stops at 80 pixels. For an edit 200 wide and a delta of -150 the limit is
            // -120, which leaves 80; one that is only 60 wide has a limit of 0 and does not
            // shrink.
            int stretch = std::max(delta, std::min(0, 80 - base.width()));
            peer.m_widgets[i]->setGeometry(base.adjusted(0, 0, stretch, 0));
            // Controls that overlap the edit's row vertically and start to its right move by the
            // same amount. Positions are computed from the template each time, so repeated resizes
            // do not add up.
            for (int j = 0; j < static_cast<int>(controls.size()) && j < static_cast<int>(peer.m_widgets.size()); ++j) {
                const CControlTemplate& other = controls[static_cast<std::size_t>(j)].tmpl;
                QRect rect = DialogUnitsToPixels(peer.m_baseUnits, other.x, other.y, other.cx, other.cy);
                bool bSameRow = rect.top() <= base.bottom() && rect.bottom() >= base.top();
                if (j != nFill && j != i && peer.m_widgets[j] != nullptr && bSameRow && rect.left() > base.right())
                    peer.m_widgets[j]->setGeometry(rect.translated(stretch, 0));
            }
        }
    }

    CFormView& m_view;
};

// Returns an empty sequence for a key it does not know, which ActionFor then leaves out.
QKeySequence KeyOf(const CAcceleratorTemplate& key)
{
    int code = 0;
    // Qt's codes for capital letters and digits equal their ASCII values, and its function keys
    // are consecutive, so VKEY_F1 + 4 becomes Qt::Key_F5.
    if ((key.nKey >= 'A' && key.nKey <= 'Z') || (key.nKey >= '0' && key.nKey <= '9'))
        code = key.nKey;
    else if (key.nKey >= VKEY_F1 && key.nKey < VKEY_F1 + 24)
        code = Qt::Key_F1 + (key.nKey - VKEY_F1);
    else if (key.nKey == VKEY_INSERT)
        code = Qt::Key_Insert;
    else if (key.nKey == VKEY_DELETE)
        code = Qt::Key_Delete;
    else if (key.nKey == VKEY_RETURN)
        code = Qt::Key_Return;
    else if (key.nKey == VKEY_UP)
        code = Qt::Key_Up;
    else if (key.nKey == VKEY_LEFT)
        code = Qt::Key_Left;
    else if (key.nKey == VKEY_RIGHT)
        code = Qt::Key_Right;
    if (code == 0)
        return {};
    if (key.nModifiers & ACCEL_CTRL)
        code |= Qt::CTRL;
    if (key.nModifiers & ACCEL_SHIFT)
        code |= Qt::SHIFT;
    if (key.nModifiers & ACCEL_ALT)
        code |= Qt::ALT;
    return QKeySequence(code);
}

// Asks the frame for the state of every command that has an action. It runs from a timer, before a
// menu opens and when the bars change, so it must cope with a frame that is already destroyed.
void UpdateActions(CFrameWnd& frame)
{
    CQtFramePeer* peer = FramePeerOf(frame);
    if (peer == nullptr || frame.IsDestroyed())
        return;
    for (auto& [id, action] : peer->m_actions) {
        CCmdUI state = frame.GetCommandState(id);
        action->setEnabled(state.m_bEnabled);
        // An action is checkable only while checked, so unchecked items get no empty box. This
        // comes before setChecked, which QAction ignores on an action that is not checkable.
        action->setCheckable(state.m_bChecked);
        action->setChecked(state.m_bChecked);
    }
}

// Returns the command's single action, making it on first request. One made for an accelerator has
// no text, and a later request from a menu fills it in.
QAction* ActionFor(CFrameWnd& frame, CQtFramePeer& peer, int nId, const char* pszText)
{
    auto it = peer.m_actions.find(nId);
    if (it != peer.m_actions.end()) {
        if (pszText != nullptr && it->second->text().isEmpty())
            it->second->setText(FromUtf8(pszText).section('\t', 0, 0));
        return it->second;
    }
    // The key name after the tab is cut off, because Qt shows the action's shortcut itself:
    // "&Copy\tCtrl+C" leaves "&Copy".
    QString text = pszText != nullptr ? FromUtf8(pszText).section('\t', 0, 0) : QString();
    auto* action = new QAction(text, peer.m_pWindow);
    QList<QKeySequence> keys;
    if (frame.m_pAccelerators != nullptr) {
        // A command may have several keys, and all of them are collected for the one action.
        for (const CAcceleratorTemplate& key : frame.m_pAccelerators->keys) {
            if (key.nCommand == nId && !KeyOf(key).isEmpty())
                keys << KeyOf(key);
        }
    }
    action->setShortcuts(keys);
    action->setStatusTip(FromUtf8(LoadString(nId)).section('\n', 0, 0));
    // The state is asked again at the moment of triggering, as the action's own flag may lag
    // behind the model until the next update.
    QObject::connect(action, &QAction::triggered, action, [&frame, nId] {
        if (!frame.IsDestroyed() && frame.GetCommandState(nId).m_bEnabled)
            frame.SendCommand(nId);
    });
    peer.m_pWindow->addAction(action); // shortcuts work with the menu closed
    peer.m_actions[nId] = action;
    return action;
}

void AddMenuItems(CFrameWnd& frame, CQtFramePeer& peer, QMenu* menu, const CMenuPopupTemplate& popup,
                  int nDepth)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&frame] { UpdateActions(frame); });
    for (const CMenuItemTemplate& item : popup.items) {
        if (item.pSubmenu != nullptr) {
            // Nesting is counted from 1 in BuildMenu, and a submenu beyond MENU_MAX_DEPTH is left
            // out, which also bounds the recursion for a template that contains itself.
            if (nDepth < MENU_MAX_DEPTH)
                AddMenuItems(frame, peer, menu->addMenu(FromUtf8(item.pszText ? item.pszText : "")),
                             *item.pSubmenu, nDepth + 1);
        } else if (item.nId == ID_SEPARATOR) {
            menu->addSeparator();
        } else {
            menu->addAction(ActionFor(frame, peer, item.nId, item.pszText));
        }
    }
}

void BuildMenu(CFrameWnd& frame, CQtFramePeer& peer)
{
    QMenuBar* bar = peer.m_pWindow->menuBar();
    // Clearing the bar removes its entries but not the QMenu children, which are deleted
    // separately, and later, because a command from one of them may be what caused the rebuild.
    // The command actions belong to the window, so they survive and are used again.
    bar->clear();
    for (QMenu* old : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    if (frame.m_pMenu != nullptr) {
        for (const CMenuPopupTemplate& popup : frame.m_pMenu->popups)
            AddMenuItems(frame, peer, bar->addMenu(FromUtf8(popup.pszText ? popup.pszText : "")), popup, 1);
    }
    // Commands that have a key but no menu item need an action as well; for the others the
    // existing one is simply found.
    if (frame.m_pAccelerators != nullptr) {
        for (const CAcceleratorTemplate& key : frame.m_pAccelerators->keys)
            ActionFor(frame, peer, key.nCommand, nullptr);
    }
}

void BuildToolBar(CFrameWnd& frame, CQtFramePeer& peer)
{
    if (frame.m_pToolBar == nullptr)
        return;
    peer.m_pToolBar = peer.m_pWindow->addToolBar("Toolbar");
    peer.m_pToolBar->setMovable(false);
    // Labels under the pictures: a toolbar of eight buttons fits the default width.
    peer.m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    peer.m_pToolBar->setIconSize(QSize(24, 24));
    for (int id : frame.m_pToolBar->m_buttons) {
        if (id == ID_SEPARATOR) {
            peer.m_pToolBar->addSeparator();
            continue;
        }
        // The menu is built before the toolbar, so a command that is in both already has its menu
        // text for the button's label.
        QAction* action = ActionFor(frame, peer, id, nullptr);
        if (action->icon().isNull())
            action->setIcon(ToolButtonIcon(frame.m_pToolBar->GetButtonImage(id)));
        if (action->icon().isNull() && action->text().isEmpty()) // neither menu item nor picture
            action->setText(FromUtf8(LoadString(id)).section('\n', 0, 0));
        peer.m_pToolBar->addAction(action);
    }
}

void BuildStatusBar(CFrameWnd& frame, CQtFramePeer& peer)
{
    if (frame.m_pStatusBar == nullptr)
        return;
    QStatusBar* bar = peer.m_pWindow->statusBar();
    const CStatusBar& model = *frame.m_pStatusBar;
    // Pane 0 is the message area, so only the panes from 1 on become permanent labels.
    for (std::size_t i = 1; i < model.m_texts.size(); ++i) {
        auto* pane = new QLabel(FromUtf8(model.m_texts[i]), bar);
        pane->setEnabled(false); // the lock state is the desktop's, not shown here
        bar->addPermanentWidget(pane);
    }
    bar->showMessage(FromUtf8(model.GetPaneText(0)));
    // An empty text means that a status tip has gone. Showing the pane text emits the signal
    // again, but then it is not empty, which ends the chain.
    QObject::connect(bar, &QStatusBar::messageChanged, bar, [&frame, bar](const QString& text) {
        if (text.isEmpty() && frame.m_pStatusBar != nullptr)
            bar->showMessage(FromUtf8(frame.m_pStatusBar->GetPaneText(0))); // back to "Ready"
    });
}

void BuildEditView(CFrameWnd& frame, CQtFramePeer& peer)
{
    auto* edit = new CViewEdit(peer.m_pWindow);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both bars stay at every size, as the edit control's do, greyed while the text fits.
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    peer.m_pEdit = edit;
    peer.m_pWindow->setCentralWidget(edit);
    QObject::connect(edit, &QPlainTextEdit::selectionChanged, edit, [&frame] {
        CQtFramePeer* p = FramePeerOf(frame);
        auto* view = dynamic_cast<CEditView*>(frame.GetActiveView());
        // Changes made by the sync functions are not sent back, and before the first sync there is
        // no table to translate positions with.
        if (p == nullptr || view == nullptr || p->m_bSyncing || p->m_byteAt.empty())
            return;
        QTextCursor cursor = p->m_pEdit->textCursor();
        auto clamp = [p](int position) {
            std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(std::max(position, 0)),
                                                      p->m_byteAt.size() - 1);
            return p->m_byteAt[index];
        };
        p->m_bSyncing = true;
        // Widget positions become byte offsets in the model's text. For "a\r\nb" the table is 0,
        // 1, 3, 4, so selecting the line break, positions 1 to 2, selects bytes 1 to 3 and takes
        // in both CR and LF.
        view->SetSel(clamp(cursor.selectionStart()), clamp(cursor.selectionEnd()));
        p->m_bSyncing = false;
    });
}

// Whatever the view, the window gets a central widget; a missing view or unknown form template
// gives an empty one. The sync functions for browser views rely on finding theirs there.
void BuildView(CFrameWnd& frame, CQtFramePeer& peer)
{
    CView* pView = frame.GetActiveView();
    if (pView == nullptr) {
        peer.m_pWindow->setCentralWidget(new QWidget(peer.m_pWindow));
        return;
    }
    if (pView->GetViewKind() == VIEW_EDIT) {
        BuildEditView(frame, peer);
        return;
    }
    if (pView->GetViewKind() == VIEW_BROWSER) {
        peer.m_pWindow->setCentralWidget(BuildBrowserWidget(static_cast<CBrowserView&>(*pView), peer.m_pWindow));
        return;
    }
    if (auto* lines = dynamic_cast<CLineView*>(pView)) {
        peer.m_pWindow->setCentralWidget(BuildLineWidget(*lines, peer.m_pWindow));
        return;
    }
    auto* form = dynamic_cast<CFormView*>(pView);
    const CDialogTemplate* tmpl = form != nullptr ? FindDialogTemplate(form->GetTemplateId()) : nullptr;
    if (tmpl == nullptr) {
        peer.m_pWindow->setCentralWidget(new QWidget(peer.m_pWindow));
        return;
    }
    auto* body = new CFormBody(*form, peer.m_pWindow);
    BuildControls(*form, *tmpl, body, false);
    peer.m_pWindow->setCentralWidget(body);
}

// The text as shown, with the byte offset of each UTF-16 unit in the model's text.
QString DisplayText(const std::string& text, std::vector<std::size_t>& byteAt)
{
    QString shown;
    byteAt.clear();
    for (std::size_t i = 0; i < text.size();) {
        // Only the pair counts as one break and one table entry, at the CR. A lone CR or LF goes
        // through the general path below.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            shown += QChar('\n');
            byteAt.push_back(i);
            i += 2;
            continue;
        }
        std::size_t length = 1;
        // The lead byte tells the length of the UTF-8 sequence; ASCII and stray continuation bytes
        // count as one. A sequence cut off by the end of the text is shortened to what is left.
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        length = std::min(length, text.size() - i);
        QString piece = QString::fromUtf8(text.data() + i, static_cast<int>(length));
        // A four-byte character becomes two UTF-16 units, which both get the offset of its first
        // byte, so that table indexes stay equal to widget positions.
        for (int unit = 0; unit < piece.size(); ++unit)
            byteAt.push_back(i);
        shown += piece;
        i += length;
    }
    // The extra entry stands for the position after the last character. An empty text therefore
    // still has a table with the single entry 0.
    byteAt.push_back(text.size());
    return shown;
}

} // namespace

QMainWindow* FrameWindowOf(CFrameWnd& frame)
{
    CQtFramePeer* peer = FramePeerOf(frame);
    return peer != nullptr ? peer->m_pWindow.data() : nullptr;
}

QMainWindow* BuildFrameWindow(CFrameWnd& frame)
{
    auto peer = std::make_unique<CQtFramePeer>();
    peer->m_pWindow = new CQtMainWindow(frame);
    peer->m_pWindow->resize(640, 480);
    CQtFramePeer& ref = *peer;
    // Attached before anything is built, because UpdateActions and the signal handlers find the
    // peer through the frame. The move passes on ownership only, so ref stays valid; an earlier
    // peer is destroyed here.
    frame.m_pPeer = std::move(peer);
    BuildMenu(frame, ref);
    BuildToolBar(frame, ref);
    BuildStatusBar(frame, ref);
    BuildView(frame, ref);
    if (ref.m_pToolBar != nullptr) // the default size shows every button
        ref.m_pWindow->resize(std::max(ref.m_pWindow->width(), ref.m_pToolBar->sizeHint().width()),
                              ref.m_pWindow->height());
    ref.m_pWindow->setWindowIcon(ProgramIcon(RunningProgramName()));
    // Command states can change without any notice to the window, so they are polled. As a child
    // of the window, the timer stops when the window is deleted.
    auto* timer = new QTimer(ref.m_pWindow);
    QObject::connect(timer, &QTimer::timeout, timer, [&frame] { UpdateActions(frame); });
    timer->start(300);
    UpdateActions(frame);
    ref.m_pWindow->setWindowTitle(FromUtf8(frame.GetWindowText()));
    return ref.m_pWindow;
}

void SyncFrameView(CFrameWnd& frame)
{
    CQtFramePeer* peer = FramePeerOf(frame);
    if (auto* browser = dynamic_cast<CBrowserView*>(frame.GetActiveView()); browser != nullptr && peer != nullptr) {
        SyncBrowserWidget(peer->m_pWindow->centralWidget(), *browser);
        return;
    }
    auto* view = dynamic_cast<CEditView*>(frame.GetActiveView());
    if (peer == nullptr || peer->m_pEdit == nullptr || view == nullptr)
        return;
    // Replacing the text moves the cursor, and the resulting selectionChanged would otherwise
    // overwrite the selection in the model.
    peer->m_bSyncing = true;
    peer->m_pEdit->setReadOnly(view->IsReadOnly());
    peer->m_pEdit->setFont(view->IsFixedFont() ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                               : QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The table is rebuilt even if the shown text is the same: changing LF to CR LF looks no
    // different but shifts the offsets. Unchanged text is not set again, which keeps the scroll
    // position.
    QString shown = DisplayText(view->GetText(), peer->m_byteAt);
    if (peer->m_pEdit->toPlainText() != shown)
        peer->m_pEdit->setPlainText(shown);
    // Cleared before the selection is synced, since that function returns at once while the flag
    // is set.
    peer->m_bSyncing = false;
    SyncFrameViewSelection(frame);
}

void SyncFrameViewSelection(CFrameWnd& frame)
{
    CQtFramePeer* peer = FramePeerOf(frame);
    if (auto* browser = dynamic_cast<CBrowserView*>(frame.GetActiveView()); browser != nullptr && peer != nullptr) {
        SyncBrowserFind(peer->m_pWindow->centralWidget(), *browser);
        return;
    }
    auto* view = dynamic_cast<CEditView*>(frame.GetActiveView());
    if (peer == nullptr || peer->m_pEdit == nullptr || view == nullptr || peer->m_bSyncing)
        return;
    std::size_t start = 0, end = 0;
    view->GetSel(start, end);
    // The offsets never decrease, so a binary search finds the first position at or after the
    // byte. In "a\r\nb" byte 3 gives position 2, and so does byte 2, between CR and LF.
    auto position = [peer](std::size_t byte) {
        auto it = std::lower_bound(peer->m_byteAt.begin(), peer->m_byteAt.end(), byte);
        return static_cast<int>(it - peer->m_byteAt.begin());
    };
    peer->m_bSyncing = true;
    QTextCursor cursor = peer->m_pEdit->textCursor();
    // The first call sets the anchor and the second moves only the cursor, which selects the text
    // between them.
    cursor.setPosition(position(start));
    cursor.setPosition(position(end), QTextCursor::KeepAnchor);
    peer->m_pEdit->setTextCursor(cursor);
    peer->m_bSyncing = false;
}

void SyncFrameBars(CFrameWnd& frame)
{
    CQtFramePeer* peer = FramePeerOf(frame);
    if (peer == nullptr)
        return;
    if (peer->m_pToolBar != nullptr && frame.m_pToolBar != nullptr)
        peer->m_pToolBar->setVisible(frame.m_pToolBar->m_bVisible);
    if (frame.m_pStatusBar != nullptr) {
        peer->m_pWindow->statusBar()->setVisible(frame.m_pStatusBar->m_bVisible);
        peer->m_pWindow->statusBar()->showMessage(FromUtf8(frame.m_pStatusBar->GetPaneText(0)));
    }
    UpdateActions(frame);
}

void RebuildFrameMenu(CFrameWnd& frame)
{
    if (CQtFramePeer* peer = FramePeerOf(frame))
        BuildMenu(frame, *peer);
}

// Reads the text back from the widget, so line breaks come out as LF whatever the model has. The
// result is empty when the frame has no Qt peer, or shows neither a browser nor an edit view.
std::string DisplayedViewText(CFrameWnd& frame)
{
    CQtFramePeer* peer = FramePeerOf(frame);
    if (peer != nullptr && dynamic_cast<CBrowserView*>(frame.GetActiveView()) != nullptr)
        return BrowserWidgetText(peer->m_pWindow->centralWidget()).toUtf8().toStdString();
    if (peer == nullptr || peer->m_pEdit == nullptr)
        return {};
    return peer->m_pEdit->toPlainText().toUtf8().toStdString();
}
