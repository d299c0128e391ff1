// The help viewer on the framework: one window with the page, Contents, Back, Forward, Find and
// Print. "winhelp DIR/NAME.hlp#N" opens NAME.html of DIR at the anchor N.
#pragma once

#include "companions/winhelp/help_topic.h"
#include "framework/framework.h"

inline constexpr int IDR_HELPFRAME = 2;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_FIND = 200;
inline constexpr int IDC_FIND_WHAT = 1001;
inline constexpr int IDC_MATCH_CASE = 1002;
inline constexpr int ID_HELP_FIND = 32771;
inline constexpr int ID_HELP_FIND_NEXT = 32772;
inline constexpr int ID_HELP_CONTENTS_PAGE = 32773;
inline constexpr int ID_HELP_BACK = 32774;
inline constexpr int ID_HELP_FORWARD = 32775;
inline constexpr int ID_HELP_USING = 32776;

const CResourceTable& WinhelpResources();

class CHelpDoc : public CDocument {};

class CHelpView : public CBrowserView {
public:
    void OnInitialUpdate() override;
    void OnFollowLink(const std::string& href) override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    // Shows a topic and remembers it for Back.
    void GoTo(const winhelp::CHelpTopic& topic);
    const winhelp::CHelpHistory& History() const { return m_history; }

    void OnContents();
    void OnBack();
    void OnForward();
    void OnFind();
    void OnFindNext();
    void OnHelpUsing();
    void OnUpdateBack(CCmdUI* pCmdUI);
    void OnUpdateForward(CCmdUI* pCmdUI);

private:
    // Shows a topic without touching the history; false (after a message) when its page cannot be read.
    bool Show(const winhelp::CHelpTopic& topic);
    void SearchAndTell(const std::string& text, bool bMatchCase);

    winhelp::CHelpHistory m_history;
    std::string m_strFolder; // the folder whose contents Contents shows
};

class CHelpFrame : public CFrameWnd {
public:
    bool OnCreate() override;

private:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
};

class CHelpApp : public CWinApp {
public:
    bool InitInstance() override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;
    void OnAppAbout();
};
