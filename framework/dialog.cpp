// Dialog data exchange with its checks and messages, and the life of modal and modeless dialogs.
#include "framework/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "framework/backend.h"
#include "framework/ui.h"
#include "framework/utf8.h"

namespace {

// Moves values between members and dialog controls, and runs the dialogs that use this. UpdateData
// makes one CDataExchange and hands it to the virtual DoDataExchange, whose DDX calls copy a field
// and whose DDV calls then check it. The exchange object carries the direction, the last field and
// the failed flag, so the first failure stops the calls that follow. A DDV call must come right
// after the DDX call of its field, because Fail focuses the last field noted. Modal dialogs end by
// recording a result, modeless ones by being destroyed.
const char kIntegerMessage[] = "Please enter an integer.";
const char kRangeMessage[] = "Please enter an integer between %1 and %2.";
const char kMaxCharsMessage[] = "Please enter no more than %1 characters.";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal integer with optional blanks around it and an optional sign; false when the text is
// anything else or leaves [nMin, nMax].
bool ParseInteger(const std::string& text, long long nMin, long long nMax, long long& value)
{
    std::size_t i = 0, n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    bool bNegative = false;
    // The sign must touch the digits: "- 5" leaves a blank here, the digit loop reads nothing and
    // the text is refused.
    if (i < n && (text[i] == '-' || text[i] == '+'))
        bNegative = text[i++] == '-';
    std::size_t digits = i;
    long long result = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        result = result * 10 + (text[i] - '0');
        // The extra 1 lets the lowest negative value through, since the sign is applied later. For
        // a 16-bit field nMax is 32767, so "-32768" may reach 32768 here, while 32769 stops at
        // once.
        if (result > nMax + 1LL)
            return false; // far beyond every range asked for; stop before it can overflow
    }
    // Without this, an empty field or a lone "-" would count as 0.
    if (i == digits)
        return false;
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i != n)
        return false;
    value = bNegative ? -result : result;
    // The sign matters only now: "32768" passed the loop for a 16-bit field but is refused here,
    // and "-5" is refused for an unsigned one.
    return value >= nMin && value <= nMax;
}

// Shared body of the integer DDX_Text overloads; T supplies the accepted range. A text that does
// not parse leaves value as it was.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nId, T& value)
{
    if (!pDX->PrepareCtrl(nId))
        return;
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemText(nId, std::to_string(value));
        return;
    }
    long long parsed = 0;
    if (!ParseInteger(pDX->m_pDlgWnd->GetDlgItemText(nId), std::numeric_limits<T>::min(),
                      std::numeric_limits<T>::max(), parsed)) {
        pDX->Fail(kIntegerMessage);
        return;
    }
    value = static_cast<T>(parsed);
}

} // namespace

// Works in a single pass and never rescans inserted text, so a "%2" inside an argument stays
// literal. A placeholder without an argument is copied unchanged, and only one digit is read:
// "%10" is argument 1 followed by "0".
std::string FormatMessageText(const std::string& text, std::initializer_list<std::string> args)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        std::size_t argIndex = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && argIndex < args.size()) {
            result += *(args.begin() + argIndex);
            ++i;
            continue;
        }
        result += text[i];
    }
    return result;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate)
    : m_pDlgWnd(pDlgWnd), m_bSaveAndValidate(bSaveAndValidate)
{
}

// Once an exchange has failed, the field number is no longer updated and the DDX callers return
// without touching their value.
bool CDataExchange::PrepareCtrl(int nId)
{
    if (m_bFailed)
        return false;
    m_nLastControl = nId;
    return true;
}

// An empty message still fails the exchange and moves the focus, which suits a check that has
// already told the user what is wrong.
void CDataExchange::Fail(const std::string& message)
{
    if (!message.empty())
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    m_pDlgWnd->GotoDlgCtrl(m_nLastControl);
    m_bFailed = true;
}

void DDX_Text(CDataExchange* pDX, int nId, std::string& value)
{
    if (!pDX->PrepareCtrl(nId))
        return;
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(nId);
    else
        pDX->m_pDlgWnd->SetDlgItemText(nId, value);
}

void DDX_Text(CDataExchange* pDX, int nId, std::int16_t& value) { ExchangeInteger(pDX, nId, value); }
void DDX_Text(CDataExchange* pDX, int nId, std::int32_t& value) { ExchangeInteger(pDX, nId, value); }
void DDX_Text(CDataExchange* pDX, int nId, std::uint16_t& value) { ExchangeInteger(pDX, nId, value); }

void DDX_Text(CDataExchange* pDX, int nId, long& value)
{
    // Where long has 64 bits, a larger member is shown at the nearest limit: 3000000000 appears as
    // 2147483647.
    std::int32_t value32 = static_cast<std::int32_t>(
        std::clamp<long>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    ExchangeInteger(pDX, nId, value32);
    // Written back only after a successful save, so that loading never replaces a member with its
    // clamped copy.
    if (pDX->m_bSaveAndValidate && !pDX->m_bFailed)
        value = value32;
}

void DDX_Check(CDataExchange* pDX, int nId, int& value)
{
    if (!pDX->PrepareCtrl(nId))
        return;
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->IsDlgButtonChecked(nId);
    else
        pDX->m_pDlgWnd->CheckDlgButton(nId, value);
}

// Goes through an int for the shared overload. When loading, or after a failure, check keeps its 0
// or 1 and the member gets its own value back.
void DDX_Check(CDataExchange* pDX, int nId, bool& value)
{
    int check = value ? 1 : 0;
    DDX_Check(pDX, nId, check);
    value = check != 0;
}

void DDX_Radio(CDataExchange* pDX, int nId, int& value)
{
    if (!pDX->PrepareCtrl(nId))
        return;
    CWnd* pWnd = pDX->m_pDlgWnd;
    int start = pWnd->FindControlIndex(nId);
    int first = 0, last = -1;
    // When no group range is found, value stays unchanged, even when saving.
    if (!pWnd->RadioGroupRange(start, first, last))
        return;
    std::vector<CControl>& controls = pWnd->Controls();
    if (pDX->m_bSaveAndValidate) {
        // Preset for a group with nothing checked. With start 5 and button 6 checked, the loop
        // gives 1.
        value = -1;
        for (int i = start; i <= last; ++i) {
            if (controls[i].nCheck) {
                value = i - start;
                break;
            }
        }
        return;
    }
    // A value of -1, or one past the group's end, matches no button and so clears them all.
    // ControlChanged is called only for buttons whose state really changes.
    for (int i = start; i <= last; ++i) {
        int check = i - start == value ? 1 : 0;
        if (controls[i].nCheck != check) {
            controls[i].nCheck = check;
            pWnd->ControlChanged(i);
        }
    }
}

void DDX_Radio(CDataExchange* pDX, int nId, std::int16_t& value)
{
    int index = value;
    DDX_Radio(pDX, nId, index);
    value = static_cast<std::int16_t>(index);
}

// Attaches in both directions. A list box named in DoDataExchange is therefore first bound by the
// UpdateData(false) in the base OnInitDialog, so an override must call the base before it uses the
// list.
void DDX_Control(CDataExchange* pDX, int nId, CListBox& listBox)
{
    if (!pDX->PrepareCtrl(nId))
        return;
    listBox.Attach(pDX->m_pDlgWnd, nId);
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars)
{
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate)
        return;
    // A negative limit counts as 0; cast directly to an unsigned type it would become huge and the
    // check would never fail.
    if (CountCharacters(value) > static_cast<std::size_t>(nChars < 0 ? 0 : nChars))
        pDX->Fail(FormatMessageText(kMaxCharsMessage, {std::to_string(nChars)}));
}

// Both limits are allowed values: with 1 and 100, the values 0 and 101 fail.
void DDV_MinMaxInt(CDataExchange* pDX, std::int32_t value, std::int32_t nMin, std::int32_t nMax)
{
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate)
        return;
    if (value < nMin || value > nMax)
        pDX->Fail(FormatMessageText(kRangeMessage, {std::to_string(nMin), std::to_string(nMax)}));
}

CDialog::CDialog(int nTemplateId, CWnd* pParent) : m_nTemplateId(nTemplateId), m_pParent(pParent) {}

// A modeless dialog still open is taken from the backend here, before its members are gone.
CDialog::~CDialog()
{
    if (m_bCreated)
        DestroyWindow();
}

int CDialog::DoModal()
{
    const CDialogTemplate* tmpl = FindDialogTemplate(m_nTemplateId);
    if (tmpl == nullptr)
        return -1;
    LoadControls(*tmpl);
    // Cleared before OnInitDialog, because the same object can run again and must not keep the
    // last run's end or result.
    m_bEnded = false;
    m_nResult = -1;
    OnInitDialog();
    // OnInitDialog may already have called EndDialog; the backend loop is then skipped and that
    // result is returned.
    int result = m_bEnded ? m_nResult : GetBackend().RunModal(*this);
    m_pPeer.reset();
    return result;
}

// A null parent keeps the one given to the constructor. m_bCreated is what later makes EndDialog
// and the destructor treat the dialog as modeless.
bool CDialog::Create(CWnd* pParent)
{
    const CDialogTemplate* tmpl = FindDialogTemplate(m_nTemplateId);
    if (tmpl == nullptr)
        return false;
    if (pParent != nullptr)
        m_pParent = pParent;
    LoadControls(*tmpl);
    m_bEnded = false;
    m_bCreated = true;
    OnInitDialog();
    GetBackend().CreateModeless(*this);
    return true;
}

void CDialog::DestroyWindow()
{
    if (!m_bCreated)
        return;
    GetBackend().DestroyModeless(*this);
    m_bCreated = false;
    m_pPeer.reset();
}

void CDialog::UpdateWindow()
{
    if (m_bCreated)
        GetBackend().RepaintWindow(*this);
}

// For a modeless dialog nResult is dropped and IsEnded stays false; the window is just destroyed.
// A modal one records its result before the backend is told, so the backend can read it.
void CDialog::EndDialog(int nResult)
{
    if (m_bCreated) {
        DestroyWindow();
        return;
    }
    m_bEnded = true;
    m_nResult = nResult;
    GetBackend().DialogEnded(*this);
}

// When saving, fields exchanged before a failed check have already been stored in their members;
// nothing is rolled back.
bool CDialog::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

// A failed check leaves the dialog open, with the focus on the bad field.
void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::OnNotify(int nId, NotifyCode nCode)
{
    if (nCode != NOTIFY_CLICKED)
        return false;
    if (nId == IDOK) {
        OnOK();
        return true;
    }
    if (nId == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

// Turns the backend's control position into the control's id, which is what OnNotify works with.
// Positions outside the list are ignored.
void CDialog::OnControlNotify(int nIndex, NotifyCode nCode)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_controls.size()))
        OnNotify(m_controls[nIndex].tmpl.nId, nCode);
}
