// The Qt backend: modal and modeless dialogs, message boxes, file dialogs, help, clipboard,
// wait cursor and printing.
#include "framework/qt/qt_backend.h"
#include "framework/qt/qt_pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

#include "framework/app.h"
#include "framework/browser_view.h"
#include "framework/help.h"
#include "framework/dialog.h"
#include "framework/lineview.h"
#include "framework/qt/qt_lineview.h"
#include "framework/qt/qt_widgets.h"
#include "framework/ui.h"
#include "platform/dos_files.h"
#include "platform/program_start.h"

namespace {

// Carries out the core's requests for windows with Qt and returns the user's answers to the model.
// A modal dialog is built from its template, pushed on m_modal and run in a nested loop, which
// ends when the core calls DialogEnded; the result is then read from the model, not from Qt. The
// modal stack also supplies the owner of every message box, file dialog and print dialog opened
// meanwhile. RunQtApplication installs the backend before the program is prepared, because
// preparation may already need it, and removes it after the program has run.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// A dialog window whose Escape, close box and Enter go to the core's handlers.
class CQtDialog : public QDialog {
public:
    CQtDialog(CDialog& dlg, QWidget* parent, bool bModal) : QDialog(parent), m_dlg(dlg), m_bModal(bModal) {}

    // The base version is not called, so the window stays open until the program ends the dialog
    // and DialogEnded calls done(). A handler may therefore refuse to close. In a modeless dialog
    // the request has no effect.
    void reject() override
    {
        if (m_bModal)
            m_dlg.OnNotify(IDCANCEL, NOTIFY_CLICKED);
    }
    void accept() override
    {
        if (m_bModal)
            m_dlg.OnNotify(IDOK, NOTIFY_CLICKED);
    }

private:
    CDialog& m_dlg;
    bool m_bModal;
};

// Null when the window has no peer or one of another kind, so callers test the result before using
// it.
CQtWindowPeer* PeerOf(CWnd& wnd) { return dynamic_cast<CQtWindowPeer*>(wnd.m_pPeer.get()); }

// Returns null for an unknown template id; each caller handles that in its own way. The new window
// belongs to the peer that BuildControls attaches to the dialog, and it is not shown yet, so the
// caller can still set modality and focus.
CQtDialog* BuildDialog(CDialog& dlg, QWidget* parent, bool bModal)
{
    const CDialogTemplate* tmpl = FindDialogTemplate(dlg.GetTemplateId());
    if (tmpl == nullptr)
        return nullptr;
    auto* window = new CQtDialog(dlg, parent, bModal);
    ApplyDialogColours(window);
    CQtWindowPeer* peer = BuildControls(dlg, *tmpl, window, true);
    window->setWindowTitle(FromUtf8(dlg.GetWindowText()));
    QRect area = DialogUnitsToPixels(peer->m_baseUnits, tmpl->x, tmpl->y, tmpl->cx, tmpl->cy);
    window->setFixedSize(area.size());
    // Replacing the flags leaves a title bar without a close button. It is done before the window
    // shows, because changing flags hides a visible window.
    if (tmpl->nStyle & DLG_NOCLOSE)
        window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Only a modeless dialog takes its template position, counted from the parent's client area; a
    // modal one is left for Qt to place.
    if (!bModal && parent != nullptr)
        window->move(parent->mapToGlobal(area.topLeft()));
    return window;
}

// A message box at least as wide as its caption needs in the title bar: the window manager draws
// it in a face of its own, likely bold and larger, beside its icon and buttons. No wider than the
// screen.
class CQtMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

private:
    // Estimates the width from the box's own font, made bold and a quarter larger: 10 points are
    // measured as 12.5. With a line height of 20 pixels, 160 more are added for the icon and
    // buttons.
    int CaptionWidth() const
    {
        QFont titleFont = font();
        titleFont.setBold(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
        QFontMetrics metrics(titleFont);
        int buttons = 8 * metrics.height(); // icon, three buttons and the gaps between
        return metrics.horizontalAdvance(windowTitle()) + buttons;
    }

protected:
    // The box sizes itself to its layout whenever that changes: a row as wide as the caption
    // needs keeps it wide enough.
    void showEvent(QShowEvent* event) override
    {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        // A box can be shown more than once; the member keeps the spacer row from being added
        // again.
        if (grid != nullptr && m_pCaptionRow == nullptr) {
            int needed = CaptionWidth();
            if (QScreen* pScreen = screen())
                needed = std::min(needed, pScreen->availableGeometry().width());
            QMargins margins = grid->contentsMargins();
            // The layout adds its margins to the row, so they are taken off first: 600 needed with
            // margins of 10 on both sides gives a spacer of 578 only if they were 11, and of 580
            // here. A caption narrower than the margins gives zero.
            m_pCaptionRow = new QSpacerItem(std::max(0, needed - margins.left() - margins.right()), 0);
            // The row goes below the existing ones and spans every column, so its width is spread
            // over the grid and not forced on a single column.
            grid->addItem(m_pCaptionRow, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        }
        QMessageBox::showEvent(event);
    }

    QSpacerItem* m_pCaptionRow = nullptr;
};

QMessageBox::Icon IconOf(unsigned nType)
{
    switch (nType & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(unsigned nType)
{
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

// The answer given when no box is shown or when Qt reports no known button: OK for a plain OK box,
// No for Yes/No, Cancel for the rest.
int CautiousAnswer(unsigned nType)
{
    switch (nType & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

// "Text files|*.txt|All files|*.*" as Qt's "Text files (*.txt);;All files (*)".
QString FilterOf(const std::string& filter)
{
    // Parts are taken in pairs of description and pattern. Empty parts are skipped, so a closing
    // "||" does no harm, and a last part without a partner is dropped. "Docs|*.txt;*.doc|" becomes
    // "Docs (*.txt *.doc)", since Qt separates patterns by spaces.
    QStringList parts = FromUtf8(filter).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace("*.*", "*").replace(';', ' ') + ")";
    return filters.join(";;");
}

bool HasWildcards(const QString& name) { return name.contains('*') || name.contains('?'); }

// The common file dialog. Its file-name field starts with the caller's name, wildcards and all;
// a name with wildcards accepted there lists the matching files instead of naming a file to take.
class CFileChooser : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The list shows the files pattern matches, and the field shows pattern.
    void ShowPattern(const QString& pattern, bool bFilter = true)
    {
        // Qt's "*.*" matches only names with a dot in them, so it is turned into "*". Without
        // bFilter the existing filter list stays and only the field changes.
        if (bFilter)
            setNameFilter(QString(pattern).replace("*.*", "*"));
        if (QLineEdit* field = NameField())
            field->setText(pattern);
    }
    // Looks the field up by the object name Qt's own dialog gives it. A native dialog has no such
    // child, so the result can be null.
    QLineEdit* NameField() const { return findChild<QLineEdit*>("fileNameEdit"); }

    // A dialog for existing files greys its accept button for a name that names none, patterns
    // included: a pattern must stay acceptable, as Enter takes it. Whenever the dialog greys the
    // button, it is enabled again while the field holds a pattern.
    void KeepPatternsAcceptable()
    {
        auto* buttons = findChild<QDialogButtonBox*>("buttonBox");
        QLineEdit* field = NameField();
        if (buttons == nullptr || field == nullptr)
            return;
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                // Two triggers are needed: eventFilter sees the button being greyed, but a button
                // that is already grey sends no further change when a pattern is typed, so the
                // field's edits are watched as well. Both calls are queued to run after the
                // dialog's own handling, which would otherwise grey the button again.
                button->installEventFilter(this);
                connect(field, &QLineEdit::textChanged, button, [this, button] { EnableForPattern(button); },
                        Qt::QueuedConnection);
            }
        }
    }

    void accept() override
    {
        QLineEdit* field = NameField();
        QString typed = field != nullptr ? field->text().trimmed() : QString();
        int slash = typed.lastIndexOf('/');
        if (!HasWildcards(typed.mid(slash + 1)))
            return QFileDialog::accept();
        // A relative folder is resolved against the folder now shown, not the process's current
        // directory.
        if (slash >= 0)
            setDirectory(QDir(directory()).absoluteFilePath(typed.left(slash + 1)));
        ShowPattern(typed.mid(slash + 1));
        // The field exists here, since a missing one gives an empty name, which has no wildcards.
        // With the pattern selected, typing replaces it.
        field->selectAll();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button != nullptr && event->type() == QEvent::EnabledChange && !button->isEnabled())
            QMetaObject::invokeMethod(button, [this, button] { EnableForPattern(button); }, Qt::QueuedConnection);
        return QFileDialog::eventFilter(watched, event);
    }

private:
    // The field is read when the queued call runs, not when it was queued, so text that has
    // meanwhile become an ordinary name leaves the button as the dialog set it.
    void EnableForPattern(QAbstractButton* button)
    {
        QLineEdit* field = NameField();
        if (field != nullptr && HasWildcards(field->text().section('/', -1)))
            button->setEnabled(true);
    }
};

} // namespace

CQtBackend::CQtBackend() = default;
// Override cursors are stacked in the application, which can outlive this backend, so a wait
// cursor still pushed has to be popped here.
CQtBackend::~CQtBackend()
{
    if (m_bWait)
        QApplication::restoreOverrideCursor();
}

// Picks the owner for a new window: the innermost modal dialog that still exists, else the main
// frame if visible, else none. Entries are QPointers and read as null once Qt has deleted their
// window.
QWidget* CQtBackend::ActiveWindow() const
{
    for (auto it = m_modal.rbegin(); it != m_modal.rend(); ++it) {
        if (*it)
            return *it;
    }
    CWinApp* pApp = AfxGetApp();
    QWidget* frame = pApp != nullptr && pApp->m_pMainWnd != nullptr ? FrameWindowOf(*pApp->m_pMainWnd) : nullptr;
    return frame != nullptr && frame->isVisible() ? frame : nullptr; // a hidden frame owns nothing
}

// Blocks until the dialog ends and returns its result. Without a template the model is ended with
// IDCANCEL too, so that it agrees with the return value.
int CQtBackend::RunModal(CDialog& dlg)
{
    CQtDialog* window = BuildDialog(dlg, ActiveWindow(), true);
    if (window == nullptr) {
        dlg.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    window->setModal(true);
    // Where the program put the focus, else where typing goes; shown before the window shows.
    if (dlg.GetFocusId() != 0)
        FocusChanged(dlg, dlg.GetFocusId());
    else if (CQtWindowPeer* peer = PeerOf(dlg))
        FocusControl(*peer, InitialFocusIndex(dlg));
    // Pushed only now, because ActiveWindow above had to find this dialog's owner and not the
    // dialog itself. From here on it owns whatever its handlers open.
    m_modal.push_back(window);
    // Capture replaces the modal loop. Processing events lets the window lay out and paint before
    // the grab, and while the path is still set a message box raised by those events is answered
    // unseen. The path is then cleared, so it serves one dialog only.
    if (!m_strCapturePath.empty()) {
        window->show();
        QApplication::processEvents();
        m_bCaptureSaved = window->grab().save(FromUtf8(m_strCapturePath), "PNG");
        m_strCapturePath.clear();
        dlg.EndDialog(IDCANCEL);
    } else if (!dlg.IsEnded()) {
        if (m_bWait) // a question in the middle of a long run is answered with the arrow
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        // A dialog that ended before this point, for instance while being initialised, must not
        // get here: a done() issued before exec() would not stop the loop.
        window->exec();
        if (m_bWait)
            QApplication::restoreOverrideCursor();
    }
    m_modal.pop_back();
    dlg.m_pPeer.reset();
    // The loop can also stop without the program ending the dialog, as when the application quits;
    // that counts as Cancel.
    return dlg.IsEnded() ? dlg.GetResult() : IDCANCEL;
}

// Calls done() directly, because accept() and reject() are overridden to notify the dialog and
// would lead back into its handlers. The 0 is not used: RunModal reads the result from the model.
void CQtBackend::DialogEnded(CDialog& dlg)
{
    CQtWindowPeer* peer = PeerOf(dlg);
    if (peer != nullptr && peer->m_pTop)
        static_cast<QDialog*>(peer->m_pTop.data())->done(0);
}

void CQtBackend::CreateModeless(CDialog& dlg)
{
    CQtDialog* window = BuildDialog(dlg, ActiveWindow(), false);
    if (window == nullptr)
        return;
    window->show();
    // The program holds the thread from here on: a window manager's map and expose come only in
    // events, and a window painted before them stays blank until the next repaint.
    QPointer<CQtDialog> shown(window);
    QElapsedTimer waited;
    waited.start();
    while (true) {
        // User input is held back, so no click can start a handler while the program is still in
        // the middle of creating the dialog.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        // Waiting stops when the window has been deleted by an event, has no native handle, is
        // exposed, or has taken 250 ms, so a platform that never reports exposure cannot hang the
        // program.
        if (!shown || shown->windowHandle() == nullptr || shown->windowHandle()->isExposed() ||
            waited.elapsed() >= 250)
            break;
        QThread::msleep(2);
    }
}

void CQtBackend::DestroyModeless(CDialog& dlg)
{
    dlg.m_pPeer.reset();
}

// Queued control changes are written to the widgets first, or the immediate repaint would show old
// contents. The events that follow exclude user input, so a long run that calls this is not
// re-entered by a click.
void CQtBackend::RepaintWindow(CWnd& wnd)
{
    FlushControls(wnd);
    CQtWindowPeer* peer = PeerOf(wnd);
    if (peer != nullptr && peer->m_pTop)
        peer->m_pTop->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CQtBackend::ControlChanged(CWnd& wnd, int nIndex)
{
    QueueControlSync(wnd, nIndex);
}

void CQtBackend::FocusChanged(CWnd& wnd, int nId)
{
    CQtWindowPeer* peer = PeerOf(wnd);
    int index = wnd.FindControlIndex(nId);
    if (peer == nullptr || index < 0 || index >= static_cast<int>(peer->m_widgets.size()))
        return;
    // Pending changes go first: a control just enabled in the model can take the focus only after
    // its widget is enabled too.
    FlushControls(wnd);
    FocusControl(*peer, index);
}

int CQtBackend::ShowMessage(const std::string& caption, const std::string& text, unsigned nType)
{
    // The path covers the time before the picture and the saved flag the time after it, since
    // RunModal clears the path once the dialog has been grabbed.
    if (!m_strCapturePath.empty() || m_bCaptureSaved)
        return CautiousAnswer(nType);
    CQtMessageBox box(IconOf(nType), FromUtf8(caption), FromUtf8(text), ButtonsOf(nType), ActiveWindow());
    if ((nType & MB_DEFMASK) == MB_DEFBUTTON2 && (nType & MB_TYPEMASK) == MB_YESNO)
        box.setDefaultButton(QMessageBox::No);
    if (m_bWait)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    int answer = box.exec();
    if (m_bWait)
        QApplication::restoreOverrideCursor();
    switch (answer) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return CautiousAnswer(nType);
    }
}

bool CQtBackend::AskFileName(CFileDialog& dlg)
{
    QString dir = FromUtf8(dlg.m_strInitialDir.empty() ? platform::GetCurrentDir() : dlg.m_strInitialDir);
    CFileChooser chooser(ActiveWindow(), QString(), dir);
    // This comes before the calls that look for child widgets: NameField and
    // KeepPatternsAcceptable depend on Qt's own dialog and its object names.
    chooser.setOption(QFileDialog::DontUseNativeDialog, true);
    chooser.setAcceptMode(dlg.m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Qt insists on an existing file only when opening with OFN_FILEMUSTEXIST; otherwise a new
    // name can be entered.
    chooser.setFileMode(dlg.m_bOpenFileDialog && (dlg.m_nFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                                   : QFileDialog::AnyFile);
    chooser.setOption(QFileDialog::DontConfirmOverwrite, !(dlg.m_nFlags & OFN_OVERWRITEPROMPT));
    chooser.KeepPatternsAcceptable();
    if (!dlg.m_strDefaultExt.empty())
        chooser.setDefaultSuffix(FromUtf8(dlg.m_strDefaultExt));
    QString name = FromUtf8(dlg.m_strFileName);
    if (!dlg.m_strFilter.empty())
        chooser.setNameFilter(FilterOf(dlg.m_strFilter));
    if (HasWildcards(name))
        chooser.ShowPattern(name, dlg.m_strFilter.empty()); // a filter of the caller's stays
    else if (!name.isEmpty())
        chooser.selectFile(name);
    // On cancel the function leaves before m_strPathName is written, so the caller's model keeps
    // its old value.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return false;
    // The answer is absolute even when the dialog's directory went away meanwhile.
    dlg.m_strPathName = QFileInfo(chooser.selectedFiles().first()).absoluteFilePath().toUtf8().toStdString();
    return true;
}

void CQtBackend::ShowHelp(const std::string& helpFile, unsigned nCommand, std::uint32_t nContext)
{
    // The viewer is looked for beside the running program, whose help file this is.
    CWinApp* pApp = AfxGetApp();
    // Without a known program path the help file's own folder is searched. "/opt/demo/prog" gives
    // "/opt/demo", and a bare name gives ".".
    std::string program = pApp != nullptr && !pApp->m_strExePath.empty() ? pApp->m_strExePath : helpFile;
    std::size_t slash = program.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : program.substr(0, slash);
    platform::StartProgram(HelpCommandLine(folder, helpFile, nCommand, nContext));
}

bool CQtBackend::SetClipboardText(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    clipboard->setText(FromUtf8(text));
    return true;
}

bool CQtBackend::EmptyClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard != nullptr)
        clipboard->clear();
    return clipboard != nullptr;
}

// Does not nest: a repeated call with the same state returns at once. Each push on Qt's cursor
// stack is thus matched by one pop, and a single switch-off ends the wait.
void CQtBackend::SetWaitCursor(bool bOn)
{
    if (bOn == m_bWait)
        return;
    m_bWait = bOn;
    if (bOn)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CQtBackend::FrameCreated(CFrameWnd& frame)
{
    BuildFrameWindow(frame);
}

void CQtBackend::FrameShown(CFrameWnd& frame)
{
    QMainWindow* window = FrameWindowOf(frame);
    if (window == nullptr)
        return;
    window->setWindowTitle(FromUtf8(frame.GetWindowText()));
    // The view is filled before the window shows, so its first paint already has the contents.
    SyncFrameView(frame);
    window->show();
}

void CQtBackend::FrameCaptionChanged(CFrameWnd& frame)
{
    if (QMainWindow* window = FrameWindowOf(frame))
        window->setWindowTitle(FromUtf8(frame.GetWindowText()));
}

void CQtBackend::FrameDestroyed(CFrameWnd& frame)
{
    // The window is only hidden here; the frame's peer still owns it and deletes it later.
    if (QMainWindow* window = FrameWindowOf(frame))
        window->hide();
    if (m_bInMainLoop)
        QCoreApplication::quit();
}

void CQtBackend::FrameBarsChanged(CFrameWnd& frame)
{
    SyncFrameBars(frame);
}

void CQtBackend::FrameMenuChanged(CFrameWnd& frame)
{
    RebuildFrameMenu(frame);
}

void CQtBackend::CommandPosted(CFrameWnd& frame)
{
    // The zero timer runs the commands after the current handler has returned to the event loop.
    // With the window as context, deleting it cancels the call; a frame without a window uses the
    // application.
    QMainWindow* window = FrameWindowOf(frame);
    QObject* context = window != nullptr ? static_cast<QObject*>(window) : QCoreApplication::instance();
    QTimer::singleShot(0, context, [&frame] { frame.RunPostedCommands(); });
}

// Line views have a sync of their own, while edit and browser views are reached through their
// frame. Other kinds need nothing here, as a form's controls are synced one by one.
void CQtBackend::ViewChanged(CView& view)
{
    if (auto* lines = dynamic_cast<CLineView*>(&view))
        SyncLineWidget(*lines);
    if ((view.GetViewKind() == VIEW_EDIT || view.GetViewKind() == VIEW_BROWSER) && view.GetParentFrame() != nullptr)
        SyncFrameView(*view.GetParentFrame());
}

void CQtBackend::ViewSelectionChanged(CView& view)
{
    if (auto* lines = dynamic_cast<CLineView*>(&view))
        SyncLineWidget(*lines);
    if ((view.GetViewKind() == VIEW_EDIT || view.GetViewKind() == VIEW_BROWSER) && view.GetParentFrame() != nullptr)
        SyncFrameViewSelection(*view.GetParentFrame());
}

// Created on first use and then kept, so choices made in page setup or a print dialog hold for
// later jobs of this backend.
QPrinter& CQtBackend::Printer()
{
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_pPrinter;
}

void CQtBackend::PrintView(CEditView& view, bool bPreview)
{
    CFrameWnd* pFrame = view.GetParentFrame();
    QTextDocument document;
    document.setPlainText(FromUtf8(pFrame != nullptr ? DisplayedViewText(*pFrame) : view.GetText()));
    document.setDefaultFont(QFont()); // the device's default font, not the screen's fixed pitch
    if (bPreview) {
        QPrintPreviewDialog preview(&Printer(), ActiveWindow());
        // The preview may ask for painting several times while exec() runs, for example after a
        // change of page settings. The lambda refers to the local document, which lives until
        // exec() has returned.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&document](QPrinter* printer) { document.print(printer); });
        preview.exec();
        return;
    }
    QPrintDialog dialog(&Printer(), ActiveWindow());
    if (dialog.exec() == QDialog::Accepted)
        document.print(&Printer());
}

void CQtBackend::PrintBrowserView(CBrowserView& view, bool bPreview)
{
    QTextDocument document;
    // The base is set before the HTML is loaded, so relative links and images resolve against the
    // page's file.
    if (!view.GetFile().empty())
        document.setBaseUrl(QUrl::fromLocalFile(FromUtf8(view.GetFile())));
    document.setHtml(FromUtf8(view.GetHtml()));
    if (bPreview) {
        QPrintPreviewDialog preview(&Printer(), ActiveWindow());
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&document](QPrinter* printer) { document.print(printer); });
        preview.exec();
        return;
    }
    QPrintDialog dialog(&Printer(), ActiveWindow());
    if (dialog.exec() == QDialog::Accepted)
        document.print(&Printer());
}

void CQtBackend::PrintLines(CLineView& view, bool bPreview)
{
    PrintLineView(view, Printer(), ActiveWindow(), bPreview);
}

void CQtBackend::PrintSetup()
{
    QPageSetupDialog dialog(&Printer(), ActiveWindow());
    dialog.exec();
}

int CQtBackend::RunMessageLoop(CWinApp& app)
{
    // A main window already gone at start-up would never call quit(), and the loop would not end.
    if (app.m_pMainWnd == nullptr || app.m_pMainWnd->IsDestroyed())
        return 0;
    m_bInMainLoop = true;
    int status = QApplication::exec();
    m_bInMainLoop = false;
    return status;
}

void EnsureQtApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    // Has to happen before the QApplication is constructed, which is when Qt chooses its platform.
    // A platform set by the user is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv for its whole life, hence the static storage.
    static int argc = 1;
    static char name[] = "corvane";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process: widgets may outlive any scope here
}

int RunQtApplication(CWinApp& app, int argc, char** argv)
{
    std::unique_ptr<QApplication> application; // one per process: a test may have made it already
    if (QApplication::instance() == nullptr)
        application = std::make_unique<QApplication>(argc, argv);
    // Declared after the application so that it is destroyed first, while Qt still exists for its
    // printer and cursor. It is also no longer the current backend by then.
    CQtBackend backend;
    CBackend* previous = SetBackend(&backend);
    PrepareApplication(app, argc, argv);
    // Dialogs, message boxes and file dialogs carry the program's icon too, not only its frame.
    QApplication::setWindowIcon(ProgramIcon(RunningProgramName()));
    int status = RunPreparedApplication(app);
    SetBackend(previous);
    return status;
}
