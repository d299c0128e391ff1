// vostel's output window: the results text, read-only in the fixed-pitch font, with View and
// Help > Contents; Copy, Print and Print Preview are the edit view's.
#pragma once

#include "framework/framework.h"

class CVostelView : public CEditView {
public:
    void OnInitialUpdate() override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    void OnFileView();
    void OnHelpContents();
};
