// Message boxes, file dialogs, the wait cursor and the clipboard, all through the backend.
#include "framework/ui.h"

#include "framework/app.h"
#include "framework/backend.h"
#include "platform/dos_files.h"

// Hands each request for a message box, file choice, wait cursor or clipboard change to the
// current backend, so callers do not depend on how it is answered. Two variables shared by all
// objects here hold the nesting depth of wait cursors and whether a clipboard object is open.
// Clipboard changes are refused until Open has succeeded on the same object.
int AfxMessageBox(const std::string& text, unsigned nType)
{
    return ShowMessageBox(AfxGetAppName(), text, nType);
}

int ShowMessageBox(const std::string& caption, const std::string& text, unsigned nType)
{
    return GetBackend().ShowMessage(caption, text, nType);
}

CFileDialog::CFileDialog(bool bOpenFileDialog, const std::string& defaultExt,
                         const std::string& fileName, unsigned nFlags, const std::string& filter)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefaultExt(defaultExt), m_strFileName(fileName),
      m_nFlags(nFlags), m_strFilter(filter)
{
}

int CFileDialog::DoModal()
{
    // Cleared first so that a reused dialog does not carry the path of its previous run into this
    // one.
    m_strPathName.clear();
    return GetBackend().AskFileName(*this) ? IDOK : IDCANCEL;
}

std::string CFileDialog::GetFileName() const
{
    std::size_t sep = platform::LastSeparator(m_strPathName);
    return sep == std::string::npos ? m_strPathName : m_strPathName.substr(sep + 1);
}

namespace {

int g_nWaitDepth = 0;
bool g_bClipboardOpen = false;

} // namespace

CWaitCursor::CWaitCursor()
{
    // Only the outermost object switches the cursor on, and the last one destroyed switches it
    // off.
    if (g_nWaitDepth++ == 0)
        GetBackend().SetWaitCursor(true);
}

CWaitCursor::~CWaitCursor()
{
    if (--g_nWaitDepth == 0)
        GetBackend().SetWaitCursor(false);
}

void CWaitCursor::Restore()
{
    // The depth stays as it is, since no destructor will match this call.
    GetBackend().SetWaitCursor(true);
}

bool CClipboard::Open()
{
    if (m_bOpen)
        return true;
    // Another object holds the clipboard; opening the same object twice succeeds above.
    if (g_bClipboardOpen)
        return false;
    g_bClipboardOpen = m_bOpen = true;
    return true;
}

bool CClipboard::Empty()
{
    return m_bOpen && GetBackend().EmptyClipboard();
}

bool CClipboard::SetText(const std::string& text)
{
    return m_bOpen && GetBackend().SetClipboardText(text);
}

void CClipboard::Close()
{
    // The destructor also runs for objects whose Open failed; without this test they would release
    // another object's hold.
    if (!m_bOpen)
        return;
    m_bOpen = false;
    g_bClipboardOpen = false;
}

bool CopyTextToClipboard(const std::string& text)
{
    CClipboard clipboard;
    return clipboard.Open() && clipboard.Empty() && clipboard.SetText(text);
}
