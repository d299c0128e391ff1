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
    // A large file takes seconds to compress: a small window shows how far it is.
    CWorkProgressWnd progress(dlg.m_nProgram == CONV_UNCOMPRESS ? "Uncompressing...." : "Compressing....");
    progress.Begin();
    RunConversion(dlg.m_nProgram, dlg.m_strFrom, dlg.m_strTo, dlg.m_strUnixName,
                  [&progress](const std::string& strFile, std::uint64_t nDone, std::uint64_t nSize) {
                      progress.ShowBytes(strFile, nDone, nSize);
                  });
    progress.End();
    return false;
}
