// setup, the installer: one dialog inside the new-document step, install or uninstall, one closing
// message, no main window.
#pragma once

#include "framework/framework.h"

#include <string>

class CSetupApp : public CWinApp {
public:
    bool InitInstance() override;
};

// Runs the dialog and the chosen action, then fails so that no window appears and the program ends.
class CSetupDoc : public CDocument {
public:
    bool OnNewDocument() override;
    virtual void Uninstall(const std::string& directory);
};

class CMainFrame : public CFrameWnd {};

class CSetupView : public CView {};
