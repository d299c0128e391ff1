// The output window's own commands.
#include "vostel/app/vostel_view.h"

#include "common/companions.h"
#include "common/suite_config.h"
#include "platform/program_start.h"
#include "vostel/app/resources.h"
#include "vostel/output/output.h"

// Shows the results text and opens a file named in it. The text is copied in from OutputText when
// the view is first set up, and OnFileView later takes the user's selection as the file name for
// the external viewer.
void CVostelView::OnInitialUpdate()
{
    SetFixedFont(true);
    SetReadOnly(true);
    SetText(OutputText);
}

bool CVostelView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CVostelView> COMMANDS[] = {
        {ID_FILE_VIEW, &CVostelView::OnFileView},
        {ID_HELP_CONTENTS, &CVostelView::OnHelpContents},
    };
    return DispatchCommand<CVostelView>(this, COMMANDS, nId, pCmdUI) || CEditView::OnCmdMsg(nId, pCmdUI);
}

void CVostelView::OnFileView()
{
    const std::string strSelection = GetSelectedText();
    if (strSelection.empty()) {
        AfxMessageBox("Error: no filename selected!");
        return;
    }
    const std::string strCommand = companions::ViewerCommand(config::ViewerLoadPath(), strSelection);
    // Follows the WinExec convention: results below 32 are error codes, while 32 and above mean
    // the program started.
    if (platform::StartProgram(strCommand) < 32)
        AfxMessageBox("Error: can't run file viewer!");
}

void CVostelView::OnHelpContents()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}
