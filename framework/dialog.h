// Dialogs built from templates, modal and modeless, and dialog data exchange: members to
// controls and back, with the framework's checks and messages. No Qt.
#pragma once

#include <cstdint>
#include <string>

#include "framework/window.h"

class CDialog;

// One exchange between a window's members and its controls. A failed check shows its message,
// puts the focus on the field and marks the exchange failed; later DDX/DDV calls then do nothing.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate);

    CWnd* m_pDlgWnd;
    bool m_bSaveAndValidate; // true: controls to members (and checks); false: members to controls
    bool m_bFailed = false;
    int m_nLastControl = 0;  // the field the next DDV call checks

    // Notes the field being exchanged; false when the exchange already failed.
    bool PrepareCtrl(int nId);
    // Shows the message (when not empty), focuses the last field and marks the exchange failed.
    void Fail(const std::string& message);
};

// Text fields.
void DDX_Text(CDataExchange* pDX, int nId, std::string& value);
// Number fields: a field that is not a decimal integer of the type's range gives
// "Please enter an integer.".
void DDX_Text(CDataExchange* pDX, int nId, std::int16_t& value);
void DDX_Text(CDataExchange* pDX, int nId, std::int32_t& value);
void DDX_Text(CDataExchange* pDX, int nId, std::uint16_t& value);
// A long holds a signed 32-bit field, as the suite's "long" members mean.
void DDX_Text(CDataExchange* pDX, int nId, long& value);
// Check boxes: 0 or 1.
void DDX_Check(CDataExchange* pDX, int nId, int& value);
void DDX_Check(CDataExchange* pDX, int nId, bool& value);
// Radio groups: the index of the checked button counted from the group's first button nId (-1 when
// none); loading checks that button and clears the rest of the group.
void DDX_Radio(CDataExchange* pDX, int nId, int& value);
void DDX_Radio(CDataExchange* pDX, int nId, std::int16_t& value);
// Binds a list box member to control nId.
void DDX_Control(CDataExchange* pDX, int nId, CListBox& listBox);

// Checks on the field just exchanged (only when saving).
// "Please enter no more than %1 characters."
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars);
// "Please enter an integer between %1 and %2."
void DDV_MinMaxInt(CDataExchange* pDX, std::int32_t value, std::int32_t nMin, std::int32_t nMax);

// "%1" ... "%9" in text replaced by the arguments (framework message formatting).
std::string FormatMessageText(const std::string& text, std::initializer_list<std::string> args);

class CDialog : public CWnd {
public:
    explicit CDialog(int nTemplateId, CWnd* pParent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally: OnInitDialog, then the user's actions, until EndDialog. Answers the
    // value given to EndDialog (IDOK, IDCANCEL or a button id), or -1 when the template is missing.
    int DoModal();
    // Creates the dialog modeless and visible; false when the template is missing.
    bool Create(CWnd* pParent = nullptr);
    void DestroyWindow();
    bool IsCreated() const { return m_bCreated; }
    // Repaints a modeless dialog at once (the program holds the thread meanwhile).
    void UpdateWindow();

    void EndDialog(int nResult);
    bool IsEnded() const { return m_bEnded; }
    int GetResult() const { return m_nResult; }
    int GetTemplateId() const { return m_nTemplateId; }

    // Runs DoDataExchange; false when a check failed (its message was shown, the field has the focus).
    bool UpdateData(bool bSaveAndValidate = true);

    // Base: loads the members into the controls. Returns true.
    virtual bool OnInitDialog();
    // Base: UpdateData(true), then EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    // Base: EndDialog(IDCANCEL).
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX) {}
    // A control's notification. Base: a click on IDOK runs OnOK, on IDCANCEL OnCancel. Derived
    // classes look in their own table first (DispatchNotify) and fall back to the base.
    virtual bool OnNotify(int nId, NotifyCode nCode);

    // The backend tells of a user's action on control nIndex.
    void OnControlNotify(int nIndex, NotifyCode nCode) override;

protected:
    int m_nTemplateId;
    CWnd* m_pParent;
    bool m_bEnded = false;
    bool m_bCreated = false;
    int m_nResult = -1;
};
