// calbrin, the converter: one dialog inside the new-document step, one conversion, no main window.
#pragma once

#include "framework/framework.h"

class CCalbrinApp : public CWinApp {
public:
    bool InitInstance() override;
};

// Runs the dialog and the conversion, then fails so that no window appears and the program ends.
class CCalbrinDoc : public CDocument {
public:
    bool OnNewDocument() override;
};

class CMainFrame : public CFrameWnd {};

class CCalbrinView : public CView {};
