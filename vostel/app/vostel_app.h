// vostel's application, frame, selection dialog and About box.
#pragma once

#include "framework/framework.h"

#include <cstdint>

class CVostelApp : public CWinApp {
public:
    bool InitInstance() override;
    // The dialogs' colours and every resource table: the first step of start-up.
    void PrepareResources();
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;
    void OnAppAbout();
};

class CMainFrame : public CFrameWnd {
};

// Dialog 101: the utility, as the index of the checked button of the group starting at 1008.
class CSelectUtilityDlg : public CDialog {
public:
    CSelectUtilityDlg();
    std::int16_t m_nUtility = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnNotify(int nId, NotifyCode nCode) override;
    void OnHelp();
};

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
