// vostel's document: the new-document operation that runs a utility's dialog, Save As of the
// results text and Switch to... It holds no data; the results text is process-wide.
#pragma once

#include "framework/framework.h"

class CVostelDoc : public CDocument {
public:
    bool OnNewDocument() override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    void OnFileSaveOutput();
    void OnFileSwitch();
};

// Writes the results text to path, replacing the file; false when it cannot be created or written.
bool SaveOutputText(const std::string& path);
