// Documents and views: CDocument (title, path, modified flag), CView, CEditView (read-only text
// in the fixed-pitch font with selection, Copy, Print and Print Preview) and CFormView (a view
// whose body is a dialog template, e.g. one list box filling it). No Qt.
#pragma once

#include <cstddef>
#include <string>

#include "framework/dialog.h"
#include "framework/window.h"

class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
public:
    ~CDocument() override = default;

    // Base: DeleteContents, path emptied, not modified. Returns true.
    virtual bool OnNewDocument();
    // Base: DeleteContents, not modified. Returns true. path is absolute.
    virtual bool OnOpenDocument(const std::string& path);
    virtual void DeleteContents() {}

    // Sets the title and updates the frame's caption.
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_strTitle; }
    // Makes the path absolute, keeps it and sets the title to its last component.
    void SetPathName(const std::string& path);
    const std::string& GetPathName() const { return m_strPathName; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }
    bool IsModified() const { return m_bModified; }

    // The one view of the document (single-document programs), or null.
    CView* GetFirstView() const { return m_pView; }

    CView* m_pView = nullptr;

protected:
    friend class CSingleDocTemplate; // sets and restores the default title without a caption update
    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;
};

enum ViewKind { VIEW_PLAIN, VIEW_EDIT, VIEW_FORM, VIEW_BROWSER, VIEW_LINES };

class CView : public CWnd {
public:
    ~CView() override = default;
    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const { return m_pFrame; }

    // Called when the view is created, before it is shown; false fails the frame's creation.
    virtual bool OnCreate() { return true; }
    // Called after each successful new or open of the document.
    virtual void OnInitialUpdate() {}

    virtual ViewKind GetViewKind() const { return VIEW_PLAIN; }
    // The whole text the view shows (edit text, or a form's list entries joined by "\n").
    virtual std::string GetViewText() const { return {}; }

    CDocument* m_pDocument = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};

class CEditView : public CView {
public:
    ViewKind GetViewKind() const override { return VIEW_EDIT; }
    std::string GetViewText() const override { return m_strText; }

    // The whole text; the selection is cleared.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_strText; }
    // Selection as byte offsets [nStart, nEnd) into the text (clamped).
    void SetSel(std::size_t nStart, std::size_t nEnd);
    void GetSel(std::size_t& nStart, std::size_t& nEnd) const;
    std::string GetSelectedText() const;
    void SetReadOnly(bool bReadOnly = true);
    bool IsReadOnly() const { return m_bReadOnly; }
    // Display in the fixed-pitch font (true) or the system font; printing uses the printer's default font.
    void SetFixedFont(bool bFixed = true);
    bool IsFixedFont() const { return m_bFixedFont; }

    // Copy (enabled while text is selected), Print, Print Preview.
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;
    void OnEditCopy();
    void OnFilePrint();
    void OnFilePrintPreview();

protected:
    std::string m_strText;
    std::size_t m_nSelStart = 0;
    std::size_t m_nSelEnd = 0;
    bool m_bReadOnly = false;
    bool m_bFixedFont = false;
};

class CFormView : public CView {
public:
    explicit CFormView(int nTemplateId) : m_nTemplateId(nTemplateId) {}
    ViewKind GetViewKind() const override { return VIEW_FORM; }
    std::string GetViewText() const override;

    // Loads the template's controls; false when it is missing.
    bool OnCreate() override;
    // Base: UpdateData(false).
    void OnInitialUpdate() override;
    bool UpdateData(bool bSaveAndValidate = true);
    virtual void DoDataExchange(CDataExchange* pDX) {}
    virtual bool OnNotify(int nId, NotifyCode nCode) { return false; }
    void OnControlNotify(int nIndex, NotifyCode nCode) override;

    // The control that always fills the view's client area (0: none, controls keep their places).
    void FillClientWith(int nId) { m_nFillId = nId; }
    int GetFillId() const { return m_nFillId; }
    int GetTemplateId() const { return m_nTemplateId; }

    // A list change of the program also tells the backend that the view's text changed.
    void ControlChanged(int nIndex) override;

protected:
    int m_nTemplateId;
    int m_nFillId = 0;
};
