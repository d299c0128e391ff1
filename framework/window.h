// Windows as the programs see them: command targets with their routing tables and enable/check
// rules, and CWnd, which holds the model of a window's controls (texts, checks, list entries,
// selection). The backend shows that model as widgets or drives it from a script. No Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/resources.h"

// Enable and check state of one command, filled by the update rules of the routing chain.
class CCmdUI {
public:
    explicit CCmdUI(int nId) : m_nId(nId) {}
    void Enable(bool bOn = true) { m_bEnabled = bOn; }
    void SetCheck(int nCheck = 1) { m_bChecked = nCheck != 0; }

    int m_nId;
    bool m_bEnabled = true;
    bool m_bChecked = false;
};

// Something that handles commands. OnCmdMsg runs command nId when pCmdUI is null, else it fills
// pCmdUI with the command's state; either way it answers whether this target handles nId.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    virtual bool OnCmdMsg(int nId, CCmdUI* pCmdUI) { return false; }
};

// A command table row: the handler and an optional update rule (null: always enabled, unchecked).
template <class T>
struct CCommandEntry {
    int nId;
    void (T::*pfnCommand)();
    void (T::*pfnUpdate)(CCmdUI*) = nullptr;
};

// Runs or updates nId through a table; true when the table has the command.
template <class T>
bool DispatchCommand(T* pTarget, std::span<const CCommandEntry<T>> table, int nId, CCmdUI* pCmdUI)
{
    for (const CCommandEntry<T>& entry : table) {
        if (entry.nId != nId)
            continue;
        if (pCmdUI == nullptr)
            (pTarget->*entry.pfnCommand)();
        else if (entry.pfnUpdate != nullptr)
            (pTarget->*entry.pfnUpdate)(pCmdUI);
        return true;
    }
    return false;
}

// Notifications a control sends to its window.
enum NotifyCode {
    NOTIFY_CLICKED,   // push button, check box or radio button pressed
    NOTIFY_DBLCLK,    // list box entry double-clicked
    NOTIFY_SELCHANGE, // list box selection changed by the user
    NOTIFY_CHANGE,    // edit text changed by the user
    NOTIFY_COLUMNCLICK, // list box header column clicked (CListBox::GetClickedColumn)
};

template <class T>
struct CNotifyEntry {
    int nId;
    NotifyCode nCode;
    void (T::*pfnHandler)();
};

template <class T>
bool DispatchNotify(T* pTarget, std::span<const CNotifyEntry<T>> table, int nId, NotifyCode nCode)
{
    for (const CNotifyEntry<T>& entry : table) {
        if (entry.nId == nId && entry.nCode == nCode) {
            (pTarget->*entry.pfnHandler)();
            return true;
        }
    }
    return false;
}

// The state of one control.
struct CControl {
    CControlTemplate tmpl;
    std::string strText;               // edit, label and button text
    int nCheck = 0;                    // check box and radio button
    std::vector<std::string> entries;  // list box
    std::vector<bool> selected;        // list box, one flag per entry
    std::size_t nListBytes = 0;        // list box: text held, counted against its capacity
    std::vector<int> columnWidths;     // list box with a header: in characters of its font
    int nSortColumn = -1;              // list box with a header: the column with the sort mark
    bool bSortDescending = false;
    int nClickedColumn = -1;           // list box with a header: the column last clicked
    bool bEnabled = true;
    bool bVisible = true;
};

// A text as an edit shows it: lower-cased for STYLE_LOWERCASE, and in a multi-line edit CR LF and
// lone CR made line feeds, as typing gives them. Other edits take the text as it is.
std::string EditText(const CControlTemplate& tmpl, const std::string& text);

// A list box holds at most this many entries and this much text; AddString then answers LB_ERRSPACE.
inline constexpr int LB_ERR = -1;
inline constexpr int LB_ERRSPACE = -2;
inline constexpr int LIST_MAX_ENTRIES = 32767;
inline constexpr std::size_t LIST_TEXT_CAPACITY = 1u << 20;

// DlgDirList entry kinds.
enum DirListType : unsigned {
    DDL_READWRITE = 0x0000, // ordinary files
    DDL_HIDDEN = 0x0002,    // hidden files and directories too
    DDL_DIRECTORY = 0x0010, // directories as "[name]", with "[..]" except at the root
    DDL_DRIVES = 0x4000,    // drives: there are none, so nothing is added
    DDL_EXCLUSIVE = 0x8000, // only the kinds asked for, no ordinary files
};

// Backend data attached to a window (its widgets); owned by the window.
class CWindowPeer {
public:
    virtual ~CWindowPeer() = default;
};

class CListBox;

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Builds the control model from a template (done by dialogs and form views).
    void LoadControls(const CDialogTemplate& tmpl);

    CControl* FindControl(int nId);
    const CControl* FindControl(int nId) const;
    int FindControlIndex(int nId) const; // -1 when missing
    std::vector<CControl>& Controls() { return m_controls; }

    // Control access; unknown ids are ignored (texts answer empty).
    std::string GetDlgItemText(int nId) const;
    void SetDlgItemText(int nId, const std::string& text);
    void CheckDlgButton(int nId, int nCheck);
    int IsDlgButtonChecked(int nId) const;
    // Checks nCheckId and clears the other radio buttons of its group.
    void CheckRadioButton(int nCheckId);
    void EnableDlgItem(int nId, bool bEnable);
    void ShowDlgItem(int nId, bool bShow);
    void GotoDlgCtrl(int nId); // gives the control the focus
    int GetFocusId() const { return m_nFocusId; }

    // Fills list box nListId with the entries of pathPattern's directory that match its last component
    // (DOS wildcards; a bare directory means "*.*"), as nType asks. pathPattern is left as given.
    // Returns false when the directory cannot be read (the list is then emptied).
    bool DlgDirList(const std::string& pathPattern, int nListId, unsigned nType);
    // The selected entry of a DlgDirList list without its brackets; true when it was a directory.
    bool DlgDirSelect(std::string& text, int nListId) const;

    // The window's caption.
    void SetWindowText(const std::string& text);
    const std::string& GetWindowText() const { return m_strCaption; }

    // The radio group of control nIndex: a run of consecutive radio buttons, a STYLE_GROUP button
    // starting a new one. False when nIndex is not a radio button.
    bool RadioGroupRange(int nIndex, int& nFirst, int& nLast) const;

    // Called after the program changed control nIndex, so the backend can show it.
    virtual void ControlChanged(int nIndex);
    // The user changed control nIndex through the backend: text, check or selection.
    virtual void OnControlNotify(int nIndex, NotifyCode nCode) {}

    std::unique_ptr<CWindowPeer> m_pPeer;

protected:
    std::vector<CControl> m_controls;
    std::string m_strCaption;
    int m_nFocusId = 0;
};

// Handle on a list box control of a window (attached by DDX_Control or Attach).
class CListBox {
public:
    CListBox() = default;
    void Attach(CWnd* pOwner, int nId);
    bool IsAttached() const;

    int AddString(const std::string& text); // index; sorted lists insert in order; LB_ERRSPACE when full
    int InsertString(int nIndex, const std::string& text); // -1 appends
    int DeleteString(int nIndex);           // entries left, or LB_ERR
    void ResetContent();
    int GetCount() const;
    int GetText(int nIndex, std::string& text) const; // length, or LB_ERR
    std::string GetText(int nIndex) const;
    int FindStringExact(const std::string& text) const; // index, or LB_ERR
    // Single selection.
    int GetCurSel() const;   // first selected entry, or LB_ERR
    int SetCurSel(int nIndex); // -1 clears
    // Multiple selection.
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, bool bSelect = true); // nIndex -1: every entry
    int GetSelCount() const;
    std::vector<int> GetSelItems() const; // ascending
    // With STYLE_HEADER.
    void SetColumnWidths(const std::vector<int>& widths);
    void SetSortIndicator(int nColumn, bool bDescending); // nColumn -1: no mark
    int GetClickedColumn() const;

private:
    CControl* Control() const;
    void Changed() const;

    CWnd* m_pOwner = nullptr;
    int m_nId = 0;
    int m_nIndex = -1;
};

// The sort order of sorted list boxes: without regard to ASCII case, then by bytes.
bool ListLess(const std::string& a, const std::string& b);
