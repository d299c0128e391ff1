// Progress windows that move during a long run in the window's thread. The run tells of every
// change as often as it likes; the window is repainted at most every REPAINT_INTERVAL, the first
// state at once and the last one before the window goes, so that a walk of many small files pays
// for a clock reading per file and no more. No Qt.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "framework/dialog.h"

// How much of a large item is done: "412 of 1500 mb", in kb below 10 mb (lower case, as the suite
// writes its units).
std::string FormatBytesDone(std::uint64_t nDone, std::uint64_t nTotal);

class CProgressWnd : public CDialog {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds REPAINT_INTERVAL{100};

    // The window of template nTemplateId: shown at Begin, or with a delay only once the run has
    // lasted that long (a short run then never shows it).
    explicit CProgressWnd(int nTemplateId, std::chrono::milliseconds showAfter = std::chrono::milliseconds{0});

    // Starts the run's clock; a window without delay is created and shown with its empty text now.
    void Begin(CWnd* pParent = nullptr);
    // The state changed: repainted when due.
    void Changed()
    {
        if (m_bRunning)
            Changed(Clock::now());
    }
    // Shows the last state when the window is up, then destroys the window.
    void End();

protected:
    // Puts the run's state into the members DoDataExchange shows; called only when repainting.
    virtual void ComposeText() = 0;

private:
    void Changed(Clock::time_point tNow);
    void Repaint(Clock::time_point tNow);

    std::chrono::milliseconds m_showAfter;
    Clock::time_point m_tBegun{};
    Clock::time_point m_tPainted{};
    CWnd* m_pOwner = nullptr;
    bool m_bRunning = false;
    bool m_bPainted = false; // a state has been shown since Begin
    bool m_bPending = false; // a change is not shown yet
};

// The window of a long run that has none of its own (du's walk of a large tree, compress of a
// large file): a caption, the item being worked on and how far the run has come. It appears only
// once the run has lasted SHOW_AFTER; as that depends on timing, an unattended run never records it.
class CWorkProgressWnd : public CProgressWnd {
public:
    static constexpr std::chrono::milliseconds SHOW_AFTER{300};
    static constexpr int IDD_WORK_PROGRESS = 30200;
    static constexpr int IDC_WORK_ITEM = 30201;
    static constexpr int IDC_WORK_STATE = 30202;

    explicit CWorkProgressWnd(std::string strCaption);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The item and how many things are done so far: "12345 files".
    void ShowCount(const std::string& strItem, std::uint64_t nCount, const char* pszWhat);
    // The item and its bytes done: "412 of 1500 mb".
    void ShowBytes(const std::string& strItem, std::uint64_t nDone, std::uint64_t nTotal);

    std::string m_strItem;  // shown: the directory or file
    std::string m_strState; // shown: the count or the bytes done

protected:
    void ComposeText() override;

private:
    std::string m_strCaption;
    std::string m_strNow;
    std::uint64_t m_nDone = 0;
    std::uint64_t m_nTotal = 0;
    const char* m_pszWhat = nullptr; // set for a count, null for bytes
};
