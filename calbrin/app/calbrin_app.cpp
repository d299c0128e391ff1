// calbrin's start-up: resources, dialog colours, the document template, the command line, and the
// new-document step that runs the conversion dialog and the chosen conversion.
#include "calbrin/app/calbrin_app.h"

#include "calbrin/app/calbrin_resources.h"
#include "calbrin/app/convert_dlg.h"
#include "calbrin/convert/conversion.h"

bool CCalbrinApp::InitInstance()
{
    RegisterResources(CalbrinResources());
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    AddDocTemplate(CSingleDocTemplate::Make<CCalbrinDoc, CMainFrame, CCalbrinView>(IDR_MAINFRAME));
    if (!m_strCmdLine.empty())
        CommandLineText = m_strCmdLine;
    OnFileNew();
    return true;
}

bool CCalbrinDoc::OnNewDocument()
{
    CConvertDlg dlg;
    if (!CDocument::OnNewDocument())
        return false;
    dlg.ReadCurrentDir();
    dlg.m_nProgram = ConversionOfCommandLine(CommandLineText);
    dlg.m_strFrom = FromOfCommandLine(CommandLineText);
    if (dlg.DoModal() != IDOK)
        return false;
    CWaitCursor wait;
    RunConversion(dlg.m_nProgram, dlg.m_strFrom, dlg.m_strTo, dlg.m_strUnixName);
    return false;
}
