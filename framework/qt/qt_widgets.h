// Widgets for the core's window models: a template's controls laid out in dialog units, kept in
// sync with the model in both directions, and the peers that hold them.
#pragma once

#include <QFont>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include <set>
#include <vector>

#include "framework/window.h"

// The widgets of a window whose body is a control template (dialog or form view).
class CQtWindowPeer : public CWindowPeer {
public:
    ~CQtWindowPeer() override;

    QPointer<QWidget> m_pTop;          // the dialog, or the form view's body
    bool m_bOwnsTop = true;            // a form body belongs to its main window
    std::vector<QWidget*> m_widgets;   // one per control (null when a control has none)
    std::set<int> m_dirty;             // controls changed by the program, not yet shown
    bool m_bFlushQueued = false;
    bool m_bSyncing = false;           // widgets being set from the model: their signals are ignored
    QSizeF m_baseUnits;                // pixels per 4 horizontal / 8 vertical dialog units
};

// The font a template asks for: its point size, in a narrow sans-serif face standing in for its face.
QFont TemplateFont(const CDialogTemplate& tmpl);
// Dialog base units of a font: average character width and line height in pixels.
QSizeF DialogBaseUnits(const QFont& font);
QRect DialogUnitsToPixels(const QSizeF& baseUnits, int x, int y, int cx, int cy);

// Builds the controls of wnd's model as children of parent, wires the user's actions back into the
// model and the window's notifications, and attaches the peer (owning parent when bOwnsTop).
CQtWindowPeer* BuildControls(CWnd& wnd, const CDialogTemplate& tmpl, QWidget* parent, bool bOwnsTop);
// Shows the model's state of control nIndex (-1: the caption) at once.
void SyncControl(CWnd& wnd, CQtWindowPeer& peer, int nIndex);
// Shows every pending change at once.
void FlushControls(CWnd& wnd);
// Notes a change of the program and shows it when the event loop next runs.
void QueueControlSync(CWnd& wnd, int nIndex);

// The control a dialog's focus starts in: the first in control (tab) order that takes the
// keyboard, read-only edits passed over and a radio group entered at its checked button; -1: none.
int InitialFocusIndex(CWnd& wnd);
// Gives control nIndex the focus, an edit with its whole text selected.
void FocusControl(CQtWindowPeer& peer, int nIndex);

// Colours of dialogs as the application set them.
void ApplyDialogColours(QWidget* pWidget);
// "&File" -> "&File" for buttons and menus; labels show a single '&' as nothing and "&&" as '&'.
QString LabelText(const char* pszText);
