// The small user-interface services: message boxes captioned with the application title, the
// common file-open and file-save dialogs, the wait cursor and the clipboard. No Qt.
#pragma once

#include <string>

enum MessageBoxType : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100, // the second button (No of Yes/No) is the default
};
inline constexpr unsigned MB_TYPEMASK = 0x0F;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFMASK = 0xF00;

// Modal message box with the application title as caption. Answers IDOK, IDCANCEL, IDYES or IDNO.
int AfxMessageBox(const std::string& text, unsigned nType = MB_OK | MB_ICONEXCLAMATION);
// The same with a caption of the caller's.
int ShowMessageBox(const std::string& caption, const std::string& text, unsigned nType);

enum FileDialogFlag : unsigned {
    OFN_NONE = 0,
    OFN_OVERWRITEPROMPT = 0x0002, // save: ask before an existing file is replaced
    OFN_HIDEREADONLY = 0x0004,
    OFN_PATHMUSTEXIST = 0x0800,
    OFN_FILEMUSTEXIST = 0x1000,
};

// The common file dialogs. The chosen path is absolute.
class CFileDialog {
public:
    CFileDialog(bool bOpenFileDialog, const std::string& defaultExt = {},
                const std::string& fileName = {},
                unsigned nFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const std::string& filter = {});

    int DoModal(); // IDOK or IDCANCEL
    std::string GetPathName() const { return m_strPathName; }
    std::string GetFileName() const; // the last component of the path

    bool m_bOpenFileDialog;
    std::string m_strDefaultExt;
    std::string m_strFileName; // initial name shown, e.g. "*.*"
    unsigned m_nFlags;
    std::string m_strFilter;   // "Text files|*.txt|All files|*.*", empty: all files
    std::string m_strInitialDir; // empty: the current directory
    std::string m_strPathName;   // the choice after IDOK
};

// Shows the wait cursor while it lives; nests.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows the wait cursor again (after a message box took it away).
    void Restore();
};

// The clipboard, opened while the object lives.
class CClipboard {
public:
    CClipboard() = default;
    ~CClipboard() { Close(); }
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    bool Open();
    bool Empty();
    // Puts plain text on the clipboard (open first).
    bool SetText(const std::string& text);
    void Close();

private:
    bool m_bOpen = false;
};

// Opens, empties, sets and closes in one step; false when any step fails.
bool CopyTextToClipboard(const std::string& text);
