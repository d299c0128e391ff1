// Documents, the edit view and the form view.
#include "framework/docview.h"

#include <algorithm>
#include <array>

#include "framework/backend.h"
#include "framework/frame.h"
#include "framework/ui.h"
#include "platform/dos_files.h"

// Keeps the state of documents and of the text and form views, and tells the backend when what a
// view shows has changed. A document reaches its frame through its view, so a new title updates
// the caption only once both are linked. The edit view holds its text and a selection that must
// stay inside it. The form view fills its controls from a dialog template and exchanges data as a
// dialog does, and its list box supplies the view's text.
bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    m_bModified = false;
    return true;
}

// The base reads nothing from path and does not store it; m_strPathName changes through
// SetPathName.
bool CDocument::OnOpenDocument(const std::string& path)
{
    DeleteContents();
    m_bModified = false;
    return true;
}

void CDocument::SetTitle(const std::string& title)
{
    m_strTitle = title;
    if (m_pView != nullptr && m_pView->m_pFrame != nullptr)
        m_pView->m_pFrame->OnUpdateFrameTitle();
}

// For "/data/notes.txt" the last separator is at 5, so the title is the text from 6 on,
// "notes.txt". Setting the title also refreshes the caption.
void CDocument::SetPathName(const std::string& path)
{
    m_strPathName = path.empty() || path[0] == '/' ? path
                                                    : platform::JoinPath(platform::GetCurrentDir(), path);
    std::size_t sep = platform::LastSeparator(m_strPathName);
    SetTitle(sep == std::string::npos ? m_strPathName : m_strPathName.substr(sep + 1));
}

void CEditView::SetText(const std::string& text)
{
    m_strText = text;
    // The old offsets may lie past the end of the new text, so they are reset before the backend
    // looks at the view.
    m_nSelStart = m_nSelEnd = 0;
    GetBackend().ViewChanged(*this);
}

// Keeps start <= end <= text size, which GetSelectedText relies on. With 10 bytes of text, (4, 99)
// becomes (4, 10) and (8, 3) becomes the empty selection (8, 8). An unchanged selection sends no
// notice.
void CEditView::SetSel(std::size_t nStart, std::size_t nEnd)
{
    nStart = std::min(nStart, m_strText.size());
    nEnd = std::min(std::max(nStart, nEnd), m_strText.size());
    if (nStart == m_nSelStart && nEnd == m_nSelEnd)
        return;
    m_nSelStart = nStart;
    m_nSelEnd = nEnd;
    GetBackend().ViewSelectionChanged(*this);
}

void CEditView::GetSel(std::size_t& nStart, std::size_t& nEnd) const
{
    nStart = m_nSelStart;
    nEnd = m_nSelEnd;
}

std::string CEditView::GetSelectedText() const
{
    return m_strText.substr(m_nSelStart, m_nSelEnd - m_nSelStart);
}

void CEditView::SetReadOnly(bool bReadOnly)
{
    m_bReadOnly = bReadOnly;
    GetBackend().ViewChanged(*this);
}

void CEditView::SetFixedFont(bool bFixed)
{
    m_bFixedFont = bFixed;
    GetBackend().ViewChanged(*this);
}

namespace {

void UpdateEditCopy(CEditView* pView, CCmdUI* pCmdUI)
{
    std::size_t start = 0, end = 0;
    pView->GetSel(start, end);
    pCmdUI->Enable(end > start);
}

} // namespace

// A null pCmdUI runs the command; otherwise only its state is asked for. Both answer true for a
// known id, which ends the routing. The two print commands leave the state as the caller set it
// up.
bool CEditView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    struct CEntry {
        int nId;
        void (CEditView::*pfnCommand)();
    };
    static constexpr std::array<CEntry, 3> kCommands = {{
        {ID_EDIT_COPY, &CEditView::OnEditCopy},
        {ID_FILE_PRINT, &CEditView::OnFilePrint},
        {ID_FILE_PRINT_PREVIEW, &CEditView::OnFilePrintPreview},
    }};
    for (const CEntry& entry : kCommands) {
        if (entry.nId != nId)
            continue;
        if (pCmdUI == nullptr)
            (this->*entry.pfnCommand)();
        else if (nId == ID_EDIT_COPY)
            UpdateEditCopy(this, pCmdUI);
        return true;
    }
    return false;
}

void CEditView::OnEditCopy()
{
    // Checked again because a command can be sent without its enabled state being asked first.
    if (m_nSelEnd > m_nSelStart)
        CopyTextToClipboard(GetSelectedText());
}

void CEditView::OnFilePrint()
{
    GetBackend().PrintView(*this, false);
}

void CEditView::OnFilePrintPreview()
{
    GetBackend().PrintView(*this, true);
}

// Only the first list box counts, even when it is empty. Entries "a" and "b" give "a\nb", with no
// newline at the end.
std::string CFormView::GetViewText() const
{
    for (const CControl& control : m_controls) {
        if (control.tmpl.nKind != CTRL_LISTBOX)
            continue;
        std::string text;
        for (std::size_t i = 0; i < control.entries.size(); ++i) {
            if (i > 0)
                text += '\n';
            text += control.entries[i];
        }
        return text;
    }
    return {};
}

bool CFormView::OnCreate()
{
    const CDialogTemplate* tmpl = FindDialogTemplate(m_nTemplateId);
    if (tmpl == nullptr)
        return false;
    LoadControls(*tmpl);
    return true;
}

// Runs after each new or open, so the controls are reloaded from the members every time.
void CFormView::OnInitialUpdate()
{
    UpdateData(false);
}

bool CFormView::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CFormView::OnControlNotify(int nIndex, NotifyCode nCode)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_controls.size()))
        OnNotify(m_controls[nIndex].tmpl.nId, nCode);
}

// The view's text comes from a list box, so only a list change is also reported as a view change,
// after the base has handled the control.
void CFormView::ControlChanged(int nIndex)
{
    CWnd::ControlChanged(nIndex);
    if (nIndex >= 0 && nIndex < static_cast<int>(m_controls.size()) &&
        m_controls[nIndex].tmpl.nKind == CTRL_LISTBOX)
        GetBackend().ViewChanged(*this);
}
