// vostel's start-up: resources, the document template and the first new-document step.
#include "vostel/app/vostel_app.h"

#include "vostel/app/resources.h"
#include "vostel/app/utility_dlg.h"
#include "vostel/app/vostel_doc.h"
#include "vostel/app/vostel_view.h"
#include "vostel/shell/shell.h"

// Starts the application and routes the commands and help clicks that belong to it and its
// selection dialog. Resources are registered before the first new-document step, because that step
// opens dialogs built from them. A command goes to the class's own table first and to the
// framework base when no entry there handles it.
bool CVostelApp::InitInstance()
{
    PrepareResources();
    AddDocTemplate(CSingleDocTemplate::Make<CVostelDoc, CMainFrame, CVostelView>(IDR_MAINFRAME));
    if (!m_strCmdLine.empty())
        CommandLineText = m_strCmdLine;
    OnFileNew(); // a failure here leaves no window, and the program ends
    return true;
}

void CVostelApp::PrepareResources()
{
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    RegisterResources(VostelResources());
    // Static start-up is over by now, so the dialogs' registrars have already filled the registry
    // this reads.
    RegisterUtilityResources();
}

bool CVostelApp::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CVostelApp> COMMANDS[] = {{ID_APP_ABOUT, &CVostelApp::OnAppAbout}};
    return DispatchCommand<CVostelApp>(this, COMMANDS, nId, pCmdUI) || CWinApp::OnCmdMsg(nId, pCmdUI);
}

void CVostelApp::OnAppAbout()
{
    CAboutDlg().DoModal();
}

CSelectUtilityDlg::CSelectUtilityDlg() : CDialog(IDD_SELECT_UTILITY) {}

void CSelectUtilityDlg::DoDataExchange(CDataExchange* pDX)
{
    // The index is later used as a UtilityKind, so the buttons of this group must stand in the
    // order of that enumeration.
    DDX_Radio(pDX, IDC_SELECT_FIRST, m_nUtility);
}

bool CSelectUtilityDlg::OnNotify(int nId, NotifyCode nCode)
{
    static const CNotifyEntry<CSelectUtilityDlg> HANDLERS[] = {
        {IDC_SELECT_HELP, NOTIFY_CLICKED, &CSelectUtilityDlg::OnHelp}};
    return DispatchNotify<CSelectUtilityDlg>(this, HANDLERS, nId, nCode) || CDialog::OnNotify(nId, nCode);
}

void CSelectUtilityDlg::OnHelp()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
