// The control model of a window, list boxes and the directory listing of a list box.
#include "framework/window.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "framework/backend.h"
#include "platform/dos_files.h"

// Keeps the state of a window's controls in memory and reports changes to the backend, which shows
// them. Controls are found by id with a linear search, and setters change the stored CControl
// first and then call ControlChanged with its index. A CListBox holds no entries itself: it
// remembers an owner and an index, and works on that window's CControl. Directory listings are
// built on top of this, by splitting a pattern, collecting and sorting the matches and adding them
// through a temporary CListBox. LoadControls must run before ids can be found.
CWnd::~CWnd() = default;

std::string EditText(const CControlTemplate& tmpl, const std::string& text)
{
    std::string result = (tmpl.nStyle & STYLE_LOWERCASE) ? platform::AsciiLower(text) : text;
    if (!(tmpl.nStyle & STYLE_MULTILINE) || result.find('\r') == std::string::npos)
        return result;
    std::string lines;
    lines.reserve(result.size());
    // A CR directly before an LF is dropped and the LF then copied as is, while any other CR
    // becomes an LF. So "a\r\nb\rc" gives "a\nb\nc", and a CR at the very end gives a final LF.
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (result[i] != '\r')
            lines += result[i];
        else if (i + 1 == result.size() || result[i + 1] != '\n')
            lines += '\n';
    }
    return lines;
}

void CWnd::LoadControls(const CDialogTemplate& tmpl)
{
    // Replaces every control, so pointers from FindControl and references into Controls() no
    // longer hold afterwards. Checks, list entries and selections start again from the CControl
    // defaults, and the backend is not told from here.
    m_controls.clear();
    m_controls.reserve(tmpl.controls.size());
    for (const CControlTemplate& ctl : tmpl.controls) {
        CControl control;
        control.tmpl = ctl;
        control.strText = ctl.pszText ? ctl.pszText : "";
        // Initial edit texts go through the same conversion as SetDlgItemText, so the stored text
        // has one form whichever way it came in.
        if (ctl.nKind == CTRL_EDIT)
            control.strText = EditText(ctl, control.strText);
        control.bEnabled = (ctl.nStyle & STYLE_DISABLED) == 0;
        m_controls.push_back(std::move(control));
    }
    m_strCaption = tmpl.pszCaption ? tmpl.pszCaption : "";
    m_nFocusId = 0;
}

int CWnd::FindControlIndex(int nId) const
{
    // The first match wins, so with duplicate ids only the earliest control in template order can
    // be reached by id.
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i].tmpl.nId == nId)
            return static_cast<int>(i);
    }
    return -1;
}

CControl* CWnd::FindControl(int nId)
{
    int index = FindControlIndex(nId);
    return index < 0 ? nullptr : &m_controls[index];
}

const CControl* CWnd::FindControl(int nId) const
{
    int index = FindControlIndex(nId);
    return index < 0 ? nullptr : &m_controls[index];
}

std::string CWnd::GetDlgItemText(int nId) const
{
    const CControl* control = FindControl(nId);
    return control ? control->strText : std::string();
}

void CWnd::SetDlgItemText(int nId, const std::string& text)
{
    int index = FindControlIndex(nId);
    if (index < 0)
        return;
    CControl& control = m_controls[index];
    // Only edits are converted. Labels and buttons keep the text as given, including upper case
    // and carriage returns.
    control.strText = control.tmpl.nKind == CTRL_EDIT ? EditText(control.tmpl, text) : text;
    ControlChanged(index);
}

void CWnd::CheckDlgButton(int nId, int nCheck)
{
    int index = FindControlIndex(nId);
    if (index < 0)
        return;
    // Any nonzero value is stored as 1. Other radio buttons of a group are left alone here;
    // CheckRadioButton is the call that clears them.
    m_controls[index].nCheck = nCheck ? 1 : 0;
    ControlChanged(index);
}

int CWnd::IsDlgButtonChecked(int nId) const
{
    const CControl* control = FindControl(nId);
    return control ? control->nCheck : 0;
}

bool CWnd::RadioGroupRange(int nIndex, int& nFirst, int& nLast) const
{
    int count = static_cast<int>(m_controls.size());
    // Also rejects the -1 that FindControlIndex gives for an unknown id, so callers can pass its
    // result unchecked. On false, nFirst and nLast are left untouched.
    if (nIndex < 0 || nIndex >= count || m_controls[nIndex].tmpl.nKind != CTRL_RADIO)
        return false;
    nFirst = nIndex;
    // Walks back until it stands on a STYLE_GROUP button or the control before is no radio button.
    // With radio buttons at 5, 6 and 7 and STYLE_GROUP on 7, index 6 gives the range 5 to 6, and
    // index 7 gives 7 to 7.
    while (nFirst > 0 && !(m_controls[nFirst].tmpl.nStyle & STYLE_GROUP) &&
           m_controls[nFirst - 1].tmpl.nKind == CTRL_RADIO)
        --nFirst;
    nLast = nIndex;
    // The group style is tested on the next button, since that button would already belong to the
    // following group.
    while (nLast + 1 < count && m_controls[nLast + 1].tmpl.nKind == CTRL_RADIO &&
           !(m_controls[nLast + 1].tmpl.nStyle & STYLE_GROUP))
        ++nLast;
    return true;
}

void CWnd::CheckRadioButton(int nCheckId)
{
    int index = FindControlIndex(nCheckId);
    int first = 0, last = -1;
    if (!RadioGroupRange(index, first, last))
        return;
    for (int i = first; i <= last; ++i) {
        int check = i == index ? 1 : 0;
        // Only buttons whose state really changes are reported, so checking the one already
        // checked causes no backend calls. Moving the check from one button to another causes two.
        if (m_controls[i].nCheck != check) {
            m_controls[i].nCheck = check;
            ControlChanged(i);
        }
    }
}

void CWnd::EnableDlgItem(int nId, bool bEnable)
{
    int index = FindControlIndex(nId);
    if (index < 0)
        return;
    m_controls[index].bEnabled = bEnable;
    ControlChanged(index);
}

void CWnd::ShowDlgItem(int nId, bool bShow)
{
    int index = FindControlIndex(nId);
    if (index < 0)
        return;
    m_controls[index].bVisible = bShow;
    ControlChanged(index);
}

void CWnd::GotoDlgCtrl(int nId)
{
    // The id is stored before the backend is told, so GetFocusId already answers the new control
    // during that call.
    m_nFocusId = nId;
    GetBackend().FocusChanged(*this, nId);
}

void CWnd::SetWindowText(const std::string& text)
{
    m_strCaption = text;
    // Index -1 names no control and stands for the window itself, here its caption.
    ControlChanged(-1);
}

// Common end point for changes made by the program, both from the setters above and from
// CListBox::Changed. It is virtual, so a derived window that overrides it must still pass the
// change on for the backend to see it.
void CWnd::ControlChanged(int nIndex)
{
    GetBackend().ControlChanged(*this, nIndex);
}

namespace {

// The directory and the wildcard of a list pattern; a bare directory means "*.*".
void SplitPathPattern(const std::string& pathPattern, std::string& dir, std::string& pattern)
{
    platform::CFileStatus status;
    // An existing directory is recognised before the path is split. Otherwise "docs" would be
    // taken as a pattern to look for in the current directory instead of the directory to list.
    if (!pathPattern.empty() && platform::GetFileStatus(pathPattern, status) && status.bDirectory) {
        dir = pathPattern;
        pattern = "*.*";
        return;
    }
    std::size_t sep = platform::LastSeparator(pathPattern);
    if (sep == std::string::npos) {
        dir = ".";
        pattern = pathPattern.empty() ? "*.*" : pathPattern;
        return;
    }
    dir = sep == 0 ? "/" : pathPattern.substr(0, sep);
    pattern = sep + 1 < pathPattern.size() ? pathPattern.substr(sep + 1) : "*.*";
}

bool IsRootDirectory(const std::string& dir)
{
    // Resolving first makes other spellings of the root count too, such as "/usr/..". With a null
    // buffer realpath allocates the result, which must be freed here; a path that cannot be
    // resolved counts as not the root.
    char* resolved = realpath(dir.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    bool bRoot = std::string(resolved) == "/";
    std::free(resolved);
    return bRoot;
}

// The entries DlgDirList shows for a directory, in list order.
std::vector<std::string> DirListEntries(const std::string& dir, const std::string& pattern,
                                        unsigned nType)
{
    unsigned attributes = platform::ATTR_DIRECTORY;
    if (nType & DDL_HIDDEN)
        attributes |= platform::ATTR_HIDDEN;
    bool bDirs = (nType & DDL_DIRECTORY) != 0;
    // Files are listed unless DDL_EXCLUSIVE is set. So DDL_DIRECTORY alone gives files and
    // directories, and together with DDL_EXCLUSIVE directories only.
    bool bFiles = (nType & DDL_EXCLUSIVE) == 0;
    bool bRoot = IsRootDirectory(dir);
    std::string search = dir == "." ? pattern : platform::JoinPath(dir, pattern);
    std::vector<std::string> entries;
    for (const platform::CFindEntry& entry : platform::FindFiles(search, attributes)) {
        bool bDirectory = (entry.nAttributes & platform::ATTR_DIRECTORY) != 0;
        if (bDirectory) {
            // The directory itself is never listed, and ".." is left out at the root, where there
            // is no parent to go to.
            if (!bDirs || entry.strName == "." || (entry.strName == ".." && bRoot))
                continue;
            entries.push_back("[" + entry.strName + "]");
        } else if (bFiles && !(entry.nAttributes & platform::ATTR_SYSTEM)) {
            entries.push_back(entry.strName);
        }
    }
    // Sorting here gives list boxes without STYLE_SORT the same order. ListLess puts "[src]"
    // before "Alpha", since '[' is 91 and the folded 'a' is 97, but after names that start with a
    // digit.
    std::sort(entries.begin(), entries.end(), ListLess);
    return entries;
}

} // namespace

bool CWnd::DlgDirList(const std::string& pathPattern, int nListId, unsigned nType)
{
    CListBox list;
    list.Attach(this, nListId);
    if (!list.IsAttached())
        return false;
    // Emptied before the directory is checked, so a failed listing does not leave the entries of
    // the previous directory on show.
    list.ResetContent();
    std::string dir, pattern;
    SplitPathPattern(pathPattern, dir, pattern);
    platform::CFileStatus status;
    if (!platform::GetFileStatus(dir, status) || !status.bDirectory)
        return false;
    for (const std::string& entry : DirListEntries(dir, pattern, nType)) {
        // A negative answer means the list is full. The entries added so far stay, and the call
        // still returns true.
        if (list.AddString(entry) < 0)
            break;
    }
    return true;
}

bool CWnd::DlgDirSelect(std::string& text, int nListId) const
{
    CListBox list;
    // Attach needs a non-const owner, but only reading calls follow, so the window stays
    // unchanged.
    list.Attach(const_cast<CWnd*>(this), nListId);
    text.clear();
    int selected = list.GetCurSel();
    if (selected < 0)
        return false;
    text = list.GetText(selected);
    // The size test also keeps front and back from being called on an empty entry. "[..]" gives
    // ".." and true. False means either a plain entry or no selection, and in the second case text
    // is empty.
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
        return true;
    }
    return false;
}

bool ListLess(const std::string& a, const std::string& b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        // Upper case is folded to lower, not the reverse, which decides where characters between
        // 'Z' and 'a' go: '_' (95) sorts before every letter. Bytes are compared unsigned, so
        // non-ASCII text follows ASCII.
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return ca < cb;
    }
    // With an equal common part the shorter text comes first, so "ab" precedes "ABC". Texts that
    // differ only in case fall through to the byte comparison, which puts "A" before "a" and
    // leaves only identical texts equivalent.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

void CListBox::Attach(CWnd* pOwner, int nId)
{
    m_pOwner = pOwner;
    m_nId = nId;
    // Reset first, so a null owner, an unknown id or a control that is no list box leaves the
    // handle detached, even if it was attached before.
    m_nIndex = -1;
    if (pOwner == nullptr)
        return;
    int index = pOwner->FindControlIndex(nId);
    if (index >= 0 && pOwner->Controls()[index].tmpl.nKind == CTRL_LISTBOX)
        m_nIndex = index;
}

bool CListBox::IsAttached() const
{
    return Control() != nullptr;
}

CControl* CListBox::Control() const
{
    // The index is checked on each use because LoadControls may have left the owner with fewer
    // controls. The pointer returned is meant for the current call only.
    if (m_pOwner == nullptr || m_nIndex < 0 ||
        m_nIndex >= static_cast<int>(m_pOwner->Controls().size()))
        return nullptr;
    return &m_pOwner->Controls()[m_nIndex];
}

void CListBox::Changed() const
{
    if (m_pOwner != nullptr)
        m_pOwner->ControlChanged(m_nIndex);
}

int CListBox::AddString(const std::string& text)
{
    CControl* control = Control();
    if (control == nullptr)
        return LB_ERR;
    int position = -1;
    if (control->tmpl.nStyle & STYLE_SORT) {
        // The search relies on the entries already being in ListLess order, which an InsertString
        // at a chosen position can break. An equal text goes after those already there.
        auto it = std::upper_bound(control->entries.begin(), control->entries.end(), text, ListLess);
        position = static_cast<int>(it - control->entries.begin());
    }
    return InsertString(position, text);
}

int CListBox::InsertString(int nIndex, const std::string& text)
{
    CControl* control = Control();
    if (control == nullptr)
        return LB_ERR;
    int count = static_cast<int>(control->entries.size());
    if (nIndex > count)
        return LB_ERR;
    // Each entry costs its length plus one byte. With 1048572 bytes held, a text of 3 characters
    // still fits, taking exactly the 1048576 allowed, and one of 4 does not.
    if (count >= LIST_MAX_ENTRIES || control->nListBytes + text.size() + 1 > LIST_TEXT_CAPACITY)
        return LB_ERRSPACE;
    if (nIndex < 0)
        nIndex = count;
    control->entries.insert(control->entries.begin() + nIndex, text);
    // The flags must move along with the entries, or the selection would slip to a neighbouring
    // entry.
    control->selected.insert(control->selected.begin() + nIndex, false);
    control->nListBytes += text.size() + 1;
    Changed();
    return nIndex;
}

int CListBox::DeleteString(int nIndex)
{
    CControl* control = Control();
    if (control == nullptr || nIndex < 0 || nIndex >= static_cast<int>(control->entries.size()))
        return LB_ERR;
    // The bytes are given back before the erase, while the entry's length can still be read.
    control->nListBytes -= control->entries[nIndex].size() + 1;
    control->entries.erase(control->entries.begin() + nIndex);
    control->selected.erase(control->selected.begin() + nIndex);
    Changed();
    return static_cast<int>(control->entries.size());
}

void CListBox::ResetContent()
{
    CControl* control = Control();
    if (control == nullptr)
        return;
    control->entries.clear();
    control->selected.clear();
    control->nListBytes = 0;
    Changed();
}

int CListBox::GetCount() const
{
    CControl* control = Control();
    return control ? static_cast<int>(control->entries.size()) : 0;
}

int CListBox::GetText(int nIndex, std::string& text) const
{
    CControl* control = Control();
    if (control == nullptr || nIndex < 0 || nIndex >= static_cast<int>(control->entries.size()))
        return LB_ERR;
    text = control->entries[nIndex];
    return static_cast<int>(text.size() > INT_MAX ? INT_MAX : text.size());
}

std::string CListBox::GetText(int nIndex) const
{
    std::string text;
    GetText(nIndex, text);
    return text;
}

int CListBox::FindStringExact(const std::string& text) const
{
    CControl* control = Control();
    if (control == nullptr)
        return LB_ERR;
    for (std::size_t i = 0; i < control->entries.size(); ++i) {
        // Case is ignored for ASCII letters only, so "README" finds "readme". The whole list is
        // searched in order, sorted or not.
        if (platform::AsciiLower(control->entries[i]) == platform::AsciiLower(text))
            return static_cast<int>(i);
    }
    return LB_ERR;
}

int CListBox::GetCurSel() const
{
    CControl* control = Control();
    if (control == nullptr)
        return LB_ERR;
    for (std::size_t i = 0; i < control->selected.size(); ++i) {
        if (control->selected[i])
            return static_cast<int>(i);
    }
    return LB_ERR;
}

int CListBox::SetCurSel(int nIndex)
{
    CControl* control = Control();
    if (control == nullptr)
        return LB_ERR;
    // The old selection goes even when nIndex is out of range. That is how -1 clears the list, and
    // the answer is then LB_ERR although the clearing worked.
    std::fill(control->selected.begin(), control->selected.end(), false);
    bool bValid = nIndex >= 0 && nIndex < static_cast<int>(control->selected.size());
    if (bValid)
        control->selected[nIndex] = true;
    Changed();
    return bValid ? nIndex : LB_ERR;
}

int CListBox::GetSel(int nIndex) const
{
    CControl* control = Control();
    if (control == nullptr || nIndex < 0 || nIndex >= static_cast<int>(control->selected.size()))
        return LB_ERR;
    return control->selected[nIndex] ? 1 : 0;
}

int CListBox::SetSel(int nIndex, bool bSelect)
{
    CControl* control = Control();
    if (control == nullptr)
        return LB_ERR;
    if (nIndex == -1) {
        std::fill(control->selected.begin(), control->selected.end(), bSelect);
    } else {
        if (nIndex < 0 || nIndex >= static_cast<int>(control->selected.size()))
            return LB_ERR;
        control->selected[nIndex] = bSelect;
    }
    Changed();
    return 0;
}

void CListBox::SetColumnWidths(const std::vector<int>& widths)
{
    CControl* control = Control();
    // Unchanged widths are not reported, so a program can set them repeatedly without making the
    // backend refresh the list.
    if (control == nullptr || control->columnWidths == widths)
        return;
    control->columnWidths = widths;
    Changed();
}

void CListBox::SetSortIndicator(int nColumn, bool bDescending)
{
    CControl* control = Control();
    if (control == nullptr || (control->nSortColumn == nColumn && control->bSortDescending == bDescending))
        return;
    control->nSortColumn = nColumn;
    control->bSortDescending = bDescending;
    Changed();
}

int CListBox::GetClickedColumn() const
{
    const CControl* control = Control();
    return control != nullptr ? control->nClickedColumn : -1;
}

int CListBox::GetSelCount() const
{
    CControl* control = Control();
    if (control == nullptr)
        return LB_ERR;
    return static_cast<int>(std::count(control->selected.begin(), control->selected.end(), true));
}

std::vector<int> CListBox::GetSelItems() const
{
    std::vector<int> items;
    CControl* control = Control();
    if (control == nullptr)
        return items;
    for (std::size_t i = 0; i < control->selected.size(); ++i) {
        if (control->selected[i])
            items.push_back(static_cast<int>(i));
    }
    return items;
}
