// Pictures of dialogs and main windows for the programs' Qt tests (QT_QPA_PLATFORM=offscreen):
// each is shown with real widgets, saved as PNG, and closed.
#pragma once

#include <string>

class CDialog;
class CFrameWnd;

// Runs dlg modally (its OnInitDialog fills it as usual), saves what shows, and ends it with Cancel.
// Message boxes meanwhile are answered No or Cancel without showing. True when the file was written.
bool SaveDialogPicture(CDialog& dlg, const std::string& path);
// The same for a template with no class of its own.
bool SaveDialogPicture(int nTemplateId, const std::string& path);
// A main window as its frame's model stands (menu, bars, caption and view), e.g. after an
// unattended run built it.
bool SaveFramePicture(CFrameWnd& frame, const std::string& path);
