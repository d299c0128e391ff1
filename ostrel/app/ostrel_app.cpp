// ostrel's start-up: resources, dialog colours, the document template, the command line; the
// frame's toolbar and status bar; the About box.
#include "ostrel/app/ostrel_app.h"

#include "ostrel/app/ostrel_dialogs.h"
#include "ostrel/app/ostrel_resources.h"

bool COstrelApp::InitInstance()
{
    RegisterResources(OstrelResources());
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    AddDocTemplate(CSingleDocTemplate::Make<COstrelDoc, CMainFrame, COstrelView>(IDR_MAINFRAME));
    OnFileNew();
    // The whole command line is one path, neither split nor searched for switches.
    if (!m_strCmdLine.empty())
        OpenDocumentFile(m_strCmdLine);
    return true;
}

bool COstrelApp::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<COstrelApp> COMMANDS[] = {{ID_APP_ABOUT, &COstrelApp::OnAppAbout}};
    return DispatchCommand<COstrelApp>(this, COMMANDS, nId, pCmdUI) || CWinApp::OnCmdMsg(nId, pCmdUI);
}

void COstrelApp::OnAppAbout()
{
    CAboutDlg().DoModal();
}

bool CMainFrame::OnCreate()
{
    return m_wndToolBar.Create(this) && m_wndToolBar.LoadToolBar(IDR_MAINFRAME) && m_wndStatusBar.Create(this) &&
           m_wndStatusBar.SetIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL});
}
