// The throttled progress window and the framework's own window for runs that have none.
#include "framework/progress.h"

#include "framework/resources.h"

// Formats byte counts and limits how often a progress window repaints. A run calls Begin, then
// Changed through the derived class's Show methods, then End; changes outside that span are
// ignored. Each repaint pulls the latest state through ComposeText, moves it into the controls and
// draws the window at once.
std::string FormatBytesDone(std::uint64_t nDone, std::uint64_t nTotal)
{
    constexpr std::uint64_t KB = 1024;
    constexpr std::uint64_t MB = 1024 * KB;
    bool bMegabytes = nTotal >= 10 * MB;
    std::uint64_t nUnit = bMegabytes ? MB : KB;
    // The total picks the unit, so it stays the same through a run. Done rounds down and the total
    // up: 6000000 of 12000000 bytes reads "5 of 12 mb".
    return std::to_string(nDone / nUnit) + " of " + std::to_string((nTotal + nUnit - 1) / nUnit) +
           (bMegabytes ? " mb" : " kb");
}

CProgressWnd::CProgressWnd(int nTemplateId, std::chrono::milliseconds showAfter)
    : CDialog(nTemplateId), m_showAfter(showAfter)
{
}

void CProgressWnd::Begin(CWnd* pParent)
{
    m_pOwner = pParent;
    m_tBegun = Clock::now();
    m_bRunning = true;
    m_bPainted = false;
    m_bPending = false;
    // m_bPainted stays false here, so the first change is shown without waiting for the interval.
    if (m_showAfter.count() == 0 && Create(pParent)) {
        ComposeText();
        UpdateData(false);
        UpdateWindow();
    }
}

void CProgressWnd::Changed(Clock::time_point tNow)
{
    // Set before the early returns, so that End knows of a state that was held back.
    m_bPending = true;
    if (m_bPainted && tNow - m_tPainted < REPAINT_INTERVAL)
        return;
    // A delayed window is created by the first change after the delay. If creation fails, the next
    // change tries again.
    if (!IsCreated() && (tNow - m_tBegun < m_showAfter || !Create(m_pOwner)))
        return;
    Repaint(tNow);
}

void CProgressWnd::Repaint(Clock::time_point tNow)
{
    ComposeText();
    UpdateData(false);
    UpdateWindow();
    m_tPainted = tNow;
    m_bPainted = true;
    m_bPending = false;
}

void CProgressWnd::End()
{
    // A run that ended before its delay has no window, and its pending state is dropped.
    if (IsCreated()) {
        if (m_bPending)
            Repaint(Clock::now());
        DestroyWindow();
    }
    m_bRunning = false;
}

namespace {

const CResourceTable& WorkProgressResources()
{
    static const CResourceTable table{
        .dialogs = {{.nId = CWorkProgressWnd::IDD_WORK_PROGRESS, .pszCaption = "", .x = 34, .y = 22, .cx = 221,
                     .cy = 26, .nStyle = DLG_NOCLOSE,
                     .controls = {{CTRL_EDIT, CWorkProgressWnd::IDC_WORK_ITEM, "", 0, 0, 221, 13,
                                   STYLE_READONLY | STYLE_AUTOHSCROLL},
                                  {CTRL_EDIT, CWorkProgressWnd::IDC_WORK_STATE, "", 0, 13, 221, 13,
                                   STYLE_READONLY | STYLE_AUTOHSCROLL}}}}};
    return table;
}

} // namespace

CWorkProgressWnd::CWorkProgressWnd(std::string strCaption)
    : CProgressWnd(IDD_WORK_PROGRESS, SHOW_AFTER), m_strCaption(std::move(strCaption))
{
    // Registered at each use: a program's (or a test's) own tables may have been reset meanwhile.
    RegisterResources(WorkProgressResources());
}

bool CWorkProgressWnd::OnInitDialog()
{
    // The template's caption is empty, so the title is set here.
    SetWindowText(m_strCaption);
    return CProgressWnd::OnInitDialog();
}

void CWorkProgressWnd::ShowCount(const std::string& strItem, std::uint64_t nCount, const char* pszWhat)
{
    m_strNow = strItem;
    m_nDone = nCount;
    // Only the pointer is kept, so the text must outlive the last repaint, as a literal does.
    m_pszWhat = pszWhat;
    Changed();
}

void CWorkProgressWnd::ShowBytes(const std::string& strItem, std::uint64_t nDone, std::uint64_t nTotal)
{
    m_strNow = strItem;
    m_nDone = nDone;
    m_nTotal = nTotal;
    // Null makes ComposeText choose the byte format, even after an earlier ShowCount.
    m_pszWhat = nullptr;
    Changed();
}

void CWorkProgressWnd::ComposeText()
{
    m_strItem = m_strNow;
    m_strState = m_pszWhat != nullptr ? std::to_string(m_nDone) + " " + m_pszWhat : FormatBytesDone(m_nDone, m_nTotal);
}

void CWorkProgressWnd::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_WORK_ITEM, m_strItem);
    DDX_Text(pDX, IDC_WORK_STATE, m_strState);
}
