// setup's start-up: resources, dialog colours, the document template, and the new-document step
// that fills the dialog from the configuration, runs it and carries out install or uninstall.
#include "setup/app/setup_app.h"

#include "setup/app/setup_dlg.h"
#include "setup/app/setup_resources.h"
#include "setup/install/install.h"

bool CSetupApp::InitInstance()
{
    RegisterResources(SetupResources());
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    AddDocTemplate(CSingleDocTemplate::Make<CSetupDoc, CMainFrame, CSetupView>(IDR_MAINFRAME));
    OnFileNew();
    return true;
}

bool CSetupDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    CSetupDlg dlg;
    dlg.SetChoices(ReadSetupChoices(AfxGetApp()->m_strHelpFilePath));
    if (dlg.DoModal() != IDOK)
        return false;
    CWaitCursor wait;
    if (dlg.m_bUninstall)
        Uninstall(dlg.m_strDirectory);
    else
        InstallSuite(dlg.GetChoices());
    return false;
}

void CSetupDoc::Uninstall(const std::string& directory)
{
    UninstallSuite(directory);
}
