// The browser view's model: the page, its text for unattended runs and Find, and the commands.
#include "framework/browser_view.h"

#include "framework/backend.h"
#include "framework/html_text.h"
#include "framework/resources.h"

#include <vector>

namespace {

// Keeps the state of a page viewer and leaves drawing and printing to the backend. ShowPage stores
// the HTML and derives the plain text that FindText searches. FindText remembers the last match,
// so repeated calls step through the page, and both announce a change only after the fields are
// set. Case folding covers A to Z only.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Matches may overlap, since the start moves on by one: "aa" in "aaa" is found at 0 and 1. An
// empty text matches nowhere.
std::vector<std::size_t> Occurrences(const std::string& text, const std::string& what, bool bMatchCase)
{
    std::vector<std::size_t> found;
    if (what.empty() || what.size() > text.size())
        return found;
    for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < what.size() &&
               (bMatchCase ? text[i + k] == what[k] : LowerAscii(text[i + k]) == LowerAscii(what[k])))
            ++k;
        if (k == what.size())
            found.push_back(i);
    }
    return found;
}

} // namespace

void CBrowserView::ShowPage(const std::string& html, const std::string& file, const std::string& anchor)
{
    m_strHtml = html;
    m_strFile = file;
    m_strAnchor = anchor;
    m_strText = HtmlToPlainText(html);
    ++m_nSerial;
    // With -1 here, repeating the same search on the new page starts at its first match.
    m_nFoundIndex = -1;
    m_nFoundOffset = 0;
    GetBackend().ViewChanged(*this);
}

bool CBrowserView::FindText(const std::string& text, bool bMatchCase)
{
    bool bSameSearch = text == m_strFindText && bMatchCase == m_bMatchCase;
    m_strFindText = text;
    m_bMatchCase = bMatchCase;
    std::vector<std::size_t> found = Occurrences(m_strText, text, bMatchCase);
    if (found.empty()) {
        m_nFoundIndex = -1;
        GetBackend().ViewSelectionChanged(*this);
        return false;
    }
    int next = 0;
    // The same text and case step on and wrap: with three matches, index 2 gives (2 + 1) % 3 = 0.
    // A changed search starts at 0.
    if (bSameSearch && m_nFoundIndex >= 0)
        next = (m_nFoundIndex + 1) % static_cast<int>(found.size());
    m_nFoundIndex = next;
    m_nFoundOffset = found[static_cast<std::size_t>(next)];
    GetBackend().ViewSelectionChanged(*this);
    return true;
}

bool CBrowserView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    if (nId != ID_FILE_PRINT && nId != ID_FILE_PRINT_PREVIEW)
        return false;
    // With pCmdUI the call only sets the command's state, and nothing is printed.
    if (pCmdUI != nullptr)
        pCmdUI->Enable(!m_strHtml.empty());
    else if (nId == ID_FILE_PRINT)
        OnFilePrint();
    else
        OnFilePrintPreview();
    return true;
}

void CBrowserView::OnFilePrint()
{
    GetBackend().PrintBrowserView(*this, false);
}

void CBrowserView::OnFilePrintPreview()
{
    GetBackend().PrintBrowserView(*this, true);
}
