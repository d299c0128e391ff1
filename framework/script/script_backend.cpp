// The unattended backend: the modal loops read the script, the main window's loop reads menu
// commands and selections, and every event is written to the transcript.
#include "framework/script/script_backend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/lineview.h"
#include "framework/ui.h"
#include "framework/utf8.h"
#include "platform/dos_files.h"
#include "platform/program_start.h"

namespace {

// Drives a program from a list of script actions and writes what happens as tab-separated lines.
// Each place where the program would wait for a user looks at the next action, consumes it if the
// verb fits and calls Fail if the program cannot go on without it. All of them share the position
// m_nNext, so a dialog or message opened from inside a notification reads on where the outer loop
// stopped. Failure is permanent: output stops and the waiting places give up with cautious
// answers, which lets the program unwind. Title and view changes are held back until the next
// other event or flush.
const char* const kVerbNames[] = {"dialog", "set", "check", "radio", "pick", "dblclick", "click",
                                  "answer", "file", "menu", "selecttext", "selectlines", "show",
                                  "close"};
// Indexed by ScriptAnswer, like kIds in AnswerId, so both arrays must keep the same order as that
// enum.
const char* const kAnswerNames[] = {"OK", "YES", "NO", "CANCEL"};

// The verbs RunModal's loop consumes. "dialog", "answer" and "file" are in neither this set nor
// the main window's, because RunModal's start, ShowMessage and AskFileName take those themselves.
bool IsDialogVerb(ScriptVerb nVerb)
{
    switch (nVerb) {
    case VERB_SET: case VERB_CHECK: case VERB_RADIO: case VERB_PICK: case VERB_DBLCLICK:
    case VERB_CLICK: case VERB_SHOW:
        return true;
    default:
        return false;
    }
}

bool IsMainVerb(ScriptVerb nVerb)
{
    return nVerb == VERB_MENU || nVerb == VERB_SELECTTEXT || nVerb == VERB_SELECTLINES ||
           nVerb == VERB_CLOSE;
}

std::string ResultText(int nResult)
{
    if (nResult == IDOK)
        return "OK";
    if (nResult == IDCANCEL)
        return "CANCEL";
    // Any other result is written as its number, so a dialog ended with IDYES shows "6".
    return std::to_string(nResult);
}

// The answers a message box of that type accepts, and its answer when it is given up.
bool AcceptsAnswer(unsigned nType, ScriptAnswer nAnswer)
{
    switch (nType & MB_TYPEMASK) {
    case MB_OK: return nAnswer == SCRIPT_OK;
    case MB_OKCANCEL: return nAnswer == SCRIPT_OK || nAnswer == SCRIPT_CANCEL;
    case MB_YESNO: return nAnswer == SCRIPT_YES || nAnswer == SCRIPT_NO;
    case MB_YESNOCANCEL: return nAnswer != SCRIPT_OK;
    default: return nAnswer == SCRIPT_OK;
    }
}

// Picks the refusing button the box really has: a Yes/No box has no Cancel, so it gives IDNO.
int CautiousAnswer(unsigned nType)
{
    switch (nType & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

int AnswerId(ScriptAnswer nAnswer)
{
    static const int kIds[] = {IDOK, IDYES, IDNO, IDCANCEL};
    return kIds[nAnswer];
}

bool IsNullDevice(std::FILE* file)
{
    struct stat info {};
    // Character device 1,3 is /dev/null on Linux. If fstat fails the file counts as an ordinary
    // one and lines are written to it.
    return fstat(fileno(file), &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3);
}

// The result points into the window's own control array; SelectLines relies on that to work out
// the control's index.
CControl* FirstListBox(CWnd& wnd)
{
    for (CControl& control : wnd.Controls()) {
        if (control.tmpl.nKind == CTRL_LISTBOX)
            return &control;
    }
    return nullptr;
}

} // namespace

CScriptBackend::CScriptBackend(std::vector<CScriptAction> actions, TranscriptSink sink)
    : m_actions(std::move(actions)), m_sink(std::move(sink))
{
    // The observer holds this object's address, so the destructor has to remove it before the
    // object is gone.
    platform::SetProgramStartObserver([this](const std::string& commandLine, int result) {
        WriteEvent({"exec", commandLine, std::to_string(result)});
    });
}

CScriptBackend::~CScriptBackend()
{
    platform::SetProgramStartObserver(nullptr);
}

void CScriptBackend::WriteEvent(std::initializer_list<std::string> fields)
{
    // Must be called with at least one field, since the first is read as the event's kind.
    if (m_bFailed)
        return;
    // Caption and view changes are written once the program is done with them, before anything else.
    const std::string& kind = *fields.begin();
    // These two kinds come from the flush itself. Flushing again here would put a pending view
    // line ahead of the title line now being written.
    if (kind != "view" && kind != "title")
        FlushPending();
    // Tested after the flush, so pending changes are used up in the same way whether or not lines
    // are written.
    if (!m_sink)
        return;
    std::string line;
    for (const std::string& field : fields) {
        // The kind comes first and is not empty, so an empty later field still gets its tab and
        // keeps its column: {"exec", "ls", "0"} becomes three columns.
        if (!line.empty())
            line += '\t';
        AppendTranscriptText(line, field);
    }
    m_sink(line);
}

void CScriptBackend::Fail(const std::string& reason)
{
    if (m_bFailed)
        return;
    // Written before the flag is set, because WriteEvent drops everything afterwards. The first
    // reason is the one reported.
    WriteEvent({"error", reason});
    m_bFailed = true;
}

// Looks without consuming: a caller that accepts the action advances m_nNext itself, and one that
// refuses leaves it for Where to describe. Null means the script has run out.
const CScriptAction* CScriptBackend::Peek() const
{
    return m_nNext < m_actions.size() ? &m_actions[m_nNext] : nullptr;
}

std::string CScriptBackend::Where(const CScriptAction* pAction) const
{
    if (pAction == nullptr)
        return "the script ended";
    // The verb is the index into kVerbNames, so a new verb needs its name at the same position
    // there.
    return "line " + std::to_string(pAction->nLine) + " has \"" + kVerbNames[pAction->nVerb] + "\"";
}

void CScriptBackend::FlushPending()
{
    FlushTitle();
    FlushView();
}

void CScriptBackend::FlushTitle()
{
    // The pending flag stays set while the frame is hidden, so the caption is written by a later
    // flush once it shows.
    if (!m_bTitlePending || m_bFailed || m_pShownFrame == nullptr || !m_pShownFrame->IsVisible())
        return;
    m_bTitlePending = false;
    const std::string& caption = m_pShownFrame->GetWindowText();
    // Compared with the last line written, so a caption that goes from A to B and back to A
    // between two flushes writes nothing.
    if (m_bTitleWritten && caption == m_strLastTitle)
        return;
    m_bTitleWritten = true;
    m_strLastTitle = caption;
    WriteEvent({"title", caption});
}

void CScriptBackend::FlushView()
{
    FlushTitle();
    // However many changes were noted since the last flush, one line is written, with the text as
    // it is now.
    CView* pView = m_pPendingView;
    if (pView == nullptr || m_bFailed)
        return;
    CFrameWnd* pFrame = pView->GetParentFrame();
    if (pFrame == nullptr || !pFrame->IsVisible())
        return; // written once the frame shows
    m_pPendingView = nullptr;
    // A view's text can be the whole of a long list: it is made only where a line is written.
    WriteEvent({"view", m_sink ? pView->GetViewText() : std::string()});
}

void CScriptBackend::WriteFields(CDialog& dlg)
{
    for (const CControl& control : dlg.Controls()) {
        std::string value;
        switch (control.tmpl.nKind) {
        case CTRL_EDIT:
            value = control.strText;
            break;
        case CTRL_CHECKBOX:
        case CTRL_RADIO:
            value = control.nCheck ? "1" : "0";
            break;
        case CTRL_LISTBOX:
            for (std::size_t i = 0; i < control.entries.size(); ++i)
                value += (i > 0 ? "\n" : "") + control.entries[i];
            break;
        default:
            // Goes on to the next control; a break would leave just the switch and write an empty
            // field line for labels and buttons.
            continue;
        }
        WriteEvent({"field", std::to_string(control.tmpl.nId), value});
    }
}

int CScriptBackend::RunModal(CDialog& dlg)
{
    std::string id = std::to_string(dlg.GetTemplateId());
    const CScriptAction* pAction = Peek();
    // A missing action is caught by this first test, which is what lets the second one dereference
    // pAction.
    if (!m_bFailed && (pAction == nullptr || pAction->nVerb != VERB_DIALOG))
        Fail("dialog " + id + " opened, but " + Where(pAction));
    else if (!m_bFailed && pAction->nId != dlg.GetTemplateId())
        Fail("dialog " + id + " opened, but line " + std::to_string(pAction->nLine) +
             " expects dialog " + std::to_string(pAction->nId));
    if (m_bFailed) {
        dlg.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    ++m_nNext;
    WriteEvent({"dialog", id, "open"});
    WriteFields(dlg);
    // From here DialogEnded reports this dialog. Dialogs nest, an inner RunModal returning before
    // the outer one, so pop_back below removes this same entry.
    m_dialogs.push_back(&dlg);
    while (!dlg.IsEnded() && !m_bFailed) {
        pAction = Peek();
        if (pAction == nullptr || !IsDialogVerb(pAction->nVerb)) {
            Fail("dialog " + id + " is open, but " + Where(pAction));
            break;
        }
        ++m_nNext;
        // The action's notification may open another dialog or a message, which takes its own
        // actions from the script before this call returns.
        PerformDialogAction(dlg, *pAction);
    }
    m_dialogs.pop_back();
    // Reached with the dialog still open after a failure; it is ended here so that the caller gets
    // a finished dialog and a cancel result.
    if (!dlg.IsEnded())
        dlg.EndDialog(IDCANCEL);
    return dlg.GetResult();
}

void CScriptBackend::DialogEnded(CDialog& dlg)
{
    // A dialog that RunModal refused was never put on the list, so it gets no "end" line without
    // an "open" one.
    if (std::find(m_dialogs.begin(), m_dialogs.end(), &dlg) == m_dialogs.end())
        return;
    WriteEvent({"dialog", std::to_string(dlg.GetTemplateId()), "end", ResultText(dlg.GetResult())});
}

void CScriptBackend::PerformDialogAction(CDialog& dlg, const CScriptAction& action)
{
    switch (action.nVerb) {
    case VERB_SET: ActOnEdit(dlg, action); break;
    case VERB_CHECK: ActOnCheck(dlg, action); break;
    case VERB_RADIO: ActOnRadio(dlg, action); break;
    case VERB_PICK:
    case VERB_DBLCLICK: ActOnList(dlg, action); break;
    case VERB_CLICK: ActOnButton(dlg, action); break;
    case VERB_SHOW: WriteFields(dlg); break;
    default: break;
    }
}

int CScriptBackend::FindUsableControl(CDialog& dlg, const CScriptAction& action, int nKind,
                                      const char* pszKind)
{
    std::string where = "line " + std::to_string(action.nLine) + ": ";
    std::string name = "control " + std::to_string(action.nId) + " of dialog " +
                       std::to_string(dlg.GetTemplateId());
    int index = dlg.FindControlIndex(action.nId);
    // IDC_STATIC is refused even if found: it is the default number of a control template, so it
    // does not single out one control.
    if (index < 0 || action.nId == IDC_STATIC) {
        Fail(where + "dialog " + std::to_string(dlg.GetTemplateId()) + " has no control " +
             std::to_string(action.nId));
        return -1;
    }
    const CControl& control = dlg.Controls()[index];
    if (control.tmpl.nKind != nKind) {
        Fail(where + name + " is not " + pszKind);
        return -1;
    }
    // A script may do just what a user could, so hidden and greyed controls fail instead of being
    // changed behind the program's back.
    if (!control.bVisible || !control.bEnabled) {
        Fail(where + name + (control.bVisible ? " is disabled" : " is hidden"));
        return -1;
    }
    return index;
}

bool CScriptBackend::ActOnEdit(CDialog& dlg, const CScriptAction& action)
{
    int index = FindUsableControl(dlg, action, CTRL_EDIT, "an edit");
    if (index < 0)
        return false;
    CControl& control = dlg.Controls()[index];
    if (control.tmpl.nStyle & STYLE_READONLY) {
        Fail("line " + std::to_string(action.nLine) + ": edit " + std::to_string(action.nId) +
             " of dialog " + std::to_string(dlg.GetTemplateId()) + " is read-only");
        return false;
    }
    // one script line carries several lines only through the transcript's escapes
    bool bMultiLine = control.tmpl.nStyle & STYLE_MULTILINE;
    std::string text = EditText(control.tmpl, bMultiLine ? UnescapeScriptText(action.strText) : action.strText);
    // The limit counts characters, not bytes, and is applied after EditText: with a limit of 5,
    // "abcdefg" is stored as "abcde". Too long a text is cut, not failed.
    if (control.tmpl.nLimit > 0 && CountCharacters(text) > static_cast<std::size_t>(control.tmpl.nLimit))
        text = CutToCharacters(text, static_cast<std::size_t>(control.tmpl.nLimit));
    // The model is changed before the notification, so a handler that reads the control sees the
    // new text. The other control actions keep the same order.
    control.strText = text;
    dlg.ControlChanged(index);
    dlg.OnControlNotify(index, NOTIFY_CHANGE);
    return true;
}

bool CScriptBackend::ActOnCheck(CDialog& dlg, const CScriptAction& action)
{
    int index = FindUsableControl(dlg, action, CTRL_CHECKBOX, "a check box");
    if (index < 0)
        return false;
    CControl& control = dlg.Controls()[index];
    // A box already in the wanted state is left alone and sends no click, since a click would have
    // toggled it.
    if (control.nCheck == action.nValue)
        return true;
    control.nCheck = action.nValue;
    dlg.ControlChanged(index);
    dlg.OnControlNotify(index, NOTIFY_CLICKED);
    return true;
}

bool CScriptBackend::ActOnRadio(CDialog& dlg, const CScriptAction& action)
{
    int index = FindUsableControl(dlg, action, CTRL_RADIO, "a radio button");
    if (index < 0)
        return false;
    // Unlike the check box there is no early return: the click is notified even when the button
    // was already checked.
    dlg.CheckRadioButton(action.nId);
    dlg.OnControlNotify(index, NOTIFY_CLICKED);
    return true;
}

bool CScriptBackend::ActOnList(CDialog& dlg, const CScriptAction& action)
{
    int index = FindUsableControl(dlg, action, CTRL_LISTBOX, "a list box");
    if (index < 0)
        return false;
    CControl& control = dlg.Controls()[index];
    // The text must match exactly, and of several equal entries the first is taken.
    auto it = std::find(control.entries.begin(), control.entries.end(), action.strText);
    if (it == control.entries.end()) {
        Fail("line " + std::to_string(action.nLine) + ": list box " + std::to_string(action.nId) +
             " of dialog " + std::to_string(dlg.GetTemplateId()) + " has no entry \"" +
             action.strText + "\"");
        return false;
    }
    std::size_t entry = static_cast<std::size_t>(it - control.entries.begin());
    // In a multiple-selection list, picking A and then C leaves both selected; in a
    // single-selection list just C remains. A double click replaces the selection in either kind.
    bool bAdd = action.nVerb == VERB_PICK && (control.tmpl.nStyle & STYLE_MULTISELECT);
    if (!bAdd)
        std::fill(control.selected.begin(), control.selected.end(), false);
    control.selected[entry] = true;
    dlg.ControlChanged(index);
    dlg.OnControlNotify(index, NOTIFY_SELCHANGE);
    // The handler of the selection change may have ended the dialog, and then the double click is
    // not delivered.
    if (action.nVerb == VERB_DBLCLICK && !dlg.IsEnded())
        dlg.OnControlNotify(dlg.FindControlIndex(action.nId), NOTIFY_DBLCLK);
    return true;
}

bool CScriptBackend::ActOnButton(CDialog& dlg, const CScriptAction& action)
{
    // Cancel works without a Cancel button, as the close box and Escape do.
    if (action.nId == IDCANCEL && dlg.FindControlIndex(IDCANCEL) < 0) {
        // Sent by number because there is no control index to notify. If the dialog does have a
        // Cancel button, the usual checks below apply and a greyed one fails.
        dlg.OnNotify(IDCANCEL, NOTIFY_CLICKED);
        return true;
    }
    int index = FindUsableControl(dlg, action, CTRL_BUTTON, "a push button");
    if (index < 0)
        return false;
    dlg.OnControlNotify(index, NOTIFY_CLICKED);
    return true;
}

int CScriptBackend::ShowMessage(const std::string& caption, const std::string& text, unsigned nType)
{
    if (m_bFailed)
        return CautiousAnswer(nType);
    const CScriptAction* pAction = Peek();
    // A box with a single OK button answers itself when the next action is not a fitting answer,
    // and that action stays for the next reader. Boxes with a choice need an explicit "answer".
    ScriptAnswer answer = SCRIPT_OK;
    if (pAction != nullptr && pAction->nVerb == VERB_ANSWER &&
        AcceptsAnswer(nType, static_cast<ScriptAnswer>(pAction->nValue))) {
        answer = static_cast<ScriptAnswer>(pAction->nValue);
        ++m_nNext;
    } else if ((nType & MB_TYPEMASK) != MB_OK) {
        Fail("message \"" + text + "\" waits for an answer, but " + Where(pAction));
        return CautiousAnswer(nType);
    }
    WriteEvent({"message", caption, text, kAnswerNames[answer]});
    return AnswerId(answer);
}

bool CScriptBackend::AskFileName(CFileDialog& dlg)
{
    if (m_bFailed)
        return false;
    const char* kind = dlg.m_bOpenFileDialog ? "open" : "save";
    const CScriptAction* pAction = Peek();
    if (pAction == nullptr || pAction->nVerb != VERB_FILE) {
        Fail(std::string("a file ") + kind + " dialog waits, but " + Where(pAction));
        return false;
    }
    ++m_nNext;
    if (pAction->nValue == 1) {
        WriteEvent({"file", kind, "CANCEL"});
        return false;
    }
    std::string path = pAction->strText;
    // An empty path also takes this branch, as path[0] is then the terminating null.
    if (path[0] != '/')
        path = platform::JoinPath(platform::GetCurrentDir(), path);
    std::size_t sep = platform::LastSeparator(path);
    // The dot is looked for in the last part alone, so with the default extension "txt",
    // "/a.b/report" becomes "/a.b/report.txt".
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    if (!dlg.m_strDefaultExt.empty() && name.find('.') == std::string::npos)
        path += "." + dlg.m_strDefaultExt;
    platform::CFileStatus status;
    // Checked after the extension is added, so the test is on the path the program will receive.
    if ((dlg.m_nFlags & OFN_FILEMUSTEXIST) && !platform::GetFileStatus(path, status)) {
        Fail("line " + std::to_string(pAction->nLine) + ": " + path + " does not exist");
        return false;
    }
    dlg.m_strPathName = path;
    WriteEvent({"file", kind, path});
    return true;
}

void CScriptBackend::ShowHelp(const std::string& helpFile, unsigned nCommand, std::uint32_t nContext)
{
    WriteEvent({"help", helpFile, nCommand == HELP_CONTENTS ? "contents" : std::to_string(nContext)});
}

bool CScriptBackend::SetClipboardText(const std::string& text)
{
    WriteEvent({"clipboard", text});
    return !m_bFailed;
}

void CScriptBackend::FrameShown(CFrameWnd& frame)
{
    m_pShownFrame = &frame;
    // Forgets what was written before, so a newly shown frame gets its title line even if its
    // caption equals the last one.
    m_bTitleWritten = false;
    m_bTitlePending = true;
}

void CScriptBackend::FrameCaptionChanged(CFrameWnd& frame)
{
    if (&frame == m_pShownFrame)
        m_bTitlePending = true;
}

void CScriptBackend::FrameDestroyed(CFrameWnd& frame)
{
    // The last caption and view text are written while the frame can still be read.
    if (m_pShownFrame == &frame)
        FlushPending();
    // The flush keeps a view whose frame is hidden, so it is dropped here; otherwise a later flush
    // would use a pointer to a destroyed view.
    if (m_pPendingView != nullptr && m_pPendingView->GetParentFrame() == &frame)
        m_pPendingView = nullptr;
    if (m_pShownFrame == &frame)
        m_pShownFrame = nullptr;
}

void CScriptBackend::PrintLines(CLineView& view, bool bPreview)
{
    std::uint64_t nLines = 0;
    std::uint64_t nEnd = view.GetEndPosition();
    // Counts lines by stepping from start to start: with the end at 30 and lines starting at 0, 12
    // and 25, the count is 3. An empty view gives 0.
    for (std::uint64_t nStart = 0; nStart < nEnd;) {
        ++nLines;
        std::uint64_t nNext = view.GetNextLine(nStart);
        // A position that does not advance would loop for ever; the line at which that happens is
        // already counted.
        if (nNext <= nStart)
            break;
        nStart = nNext;
    }
    CDocument* pDocument = view.GetDocument();
    WriteEvent({"print", bPreview ? "preview" : "print", pDocument != nullptr ? pDocument->GetTitle() : "",
                std::to_string(nLines)});
}

void CScriptBackend::ViewChanged(CView& view)
{
    // One view is remembered, so a change in a second view before the next flush replaces the
    // first.
    m_pPendingView = &view;
}

int CScriptBackend::RunMessageLoop(CWinApp& app)
{
    while (app.m_pMainWnd != nullptr && !app.m_pMainWnd->IsDestroyed()) {
        CFrameWnd& frame = *app.m_pMainWnd;
        // Posted commands run before the next action is read, and one of them may close the frame,
        // hence the test that follows.
        frame.RunPostedCommands();
        if (frame.IsDestroyed())
            break;
        FlushPending();
        const CScriptAction* pAction = Peek();
        if (m_bFailed || pAction == nullptr) {
            frame.DestroyWindow(); // a script that runs out at the main window closes it
            break;
        }
        if (!IsMainVerb(pAction->nVerb)) {
            // Nothing is closed here: the next pass sees the failure and destroys the window.
            Fail("the main window waits, but " + Where(pAction));
            continue;
        }
        ++m_nNext;
        PerformMainAction(frame, *pAction);
    }
    FlushPending();
    return 0;
}

void CScriptBackend::PerformMainAction(CFrameWnd& frame, const CScriptAction& action)
{
    std::string where = "line " + std::to_string(action.nLine) + ": ";
    switch (action.nVerb) {
    case VERB_MENU:
        if (!frame.OffersCommand(action.nId))
            Fail(where + "the main window has no command " + std::to_string(action.nId));
        else if (!frame.GetCommandState(action.nId).m_bEnabled)
            Fail(where + "command " + std::to_string(action.nId) + " is disabled");
        else
            frame.SendCommand(action.nId);
        break;
    case VERB_SELECTTEXT: SelectText(frame, action); break;
    case VERB_SELECTLINES: SelectLines(frame, action); break;
    // Actions left after this one make ExitStatus report a failure.
    case VERB_CLOSE: frame.DestroyWindow(); break;
    default: break;
    }
}

void CScriptBackend::SelectText(CFrameWnd& frame, const CScriptAction& action)
{
    std::string where = "line " + std::to_string(action.nLine) + ": ";
    CView* pView = frame.GetActiveView();
    if (pView == nullptr || pView->GetViewKind() != VIEW_EDIT) {
        Fail(where + "the main window has no output window");
        return;
    }
    CEditView& view = static_cast<CEditView&>(*pView);
    // An empty text selects nothing at the start. Otherwise the first match is used: "two" in "one
    // two" is found at 4 and selects 4 to 7.
    std::size_t position = action.strText.empty() ? 0 : view.GetText().find(action.strText);
    if (position == std::string::npos) {
        Fail(where + "the output window does not hold \"" + action.strText + "\"");
        return;
    }
    view.SetSel(position, position + action.strText.size());
}

void CScriptBackend::SelectLines(CFrameWnd& frame, const CScriptAction& action)
{
    std::string where = "line " + std::to_string(action.nLine) + ": ";
    CView* pView = frame.GetActiveView();
    CControl* pList = pView != nullptr && pView->GetViewKind() == VIEW_FORM ? FirstListBox(*pView) : nullptr;
    if (pList == nullptr) {
        Fail(where + "the main window has no list");
        return;
    }
    // All numbers are checked before the selection is touched, so a failure leaves it as it was.
    // Lines count from 0: a list of three entries accepts 0 to 2.
    for (int line : action.lines) {
        if (line >= static_cast<int>(pList->entries.size())) {
            Fail(where + "the list has no line " + std::to_string(line));
            return;
        }
    }
    std::fill(pList->selected.begin(), pList->selected.end(), false);
    for (int line : action.lines)
        pList->selected[static_cast<std::size_t>(line)] = true;
    // The distance from the first element of the control array is the index that the notifications
    // expect.
    int index = static_cast<int>(pList - pView->Controls().data());
    // The qualified name runs CWnd's own version even where a view class has one of its own.
    pView->CWnd::ControlChanged(index);
    pView->OnControlNotify(index, NOTIFY_SELCHANGE);
}

int CScriptBackend::ExitStatus(int nProgramStatus)
{
    FlushPending();
    // Unread actions are a failure too, and a failure outranks the program's status: a program
    // that returns 0 with one action left exits with 3.
    if (!m_bFailed && Peek() != nullptr)
        Fail("the program ended, but " + Where(Peek()));
    return m_bFailed ? 3 : nProgramStatus;
}

bool OpenTranscript(TranscriptSink& sink, std::string& error)
{
    const char* path = std::getenv("CORVANE_TRANSCRIPT");
    std::FILE* file = stdout;
    if (path != nullptr && *path != '\0') {
        file = std::fopen(path, "w");
        if (file == nullptr) {
            error = std::string("cannot write the transcript ") + path + ": " + std::strerror(errno);
            return false;
        }
    }
    // Lines for the null device are never read back, so none is made.
    if (IsNullDevice(file)) {
        if (file != stdout)
            std::fclose(file);
        // An empty sink is a success, not an error: WriteEvent and FlushView test for it and skip
        // making the text.
        sink = nullptr;
        return true;
    }
    // Each line is flushed at once, so a program started meanwhile cannot interleave or repeat it.
    std::shared_ptr<std::FILE> owner(file, [](std::FILE* f) {
        // Runs when the last copy of the sink is gone, since the copies share the owner; stdout
        // belongs to the process and stays open.
        if (f != stdout)
            std::fclose(f);
    });
    sink = [owner](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), owner.get());
        std::fputc('\n', owner.get());
        std::fflush(owner.get());
    };
    return true;
}
