// The wc dialog (111): file patterns, the three counts and the directory browsing of every
// utility dialog; its run is wc's core.
#pragma once

#include "vostel/app/utility_dlg.h"

class CWcDlg : public CUtilityDlg {
public:
    CWcDlg();
    bool RunUtility() override;

    int m_nCountLines = 0;
    int m_nCountWords = 0;
    int m_nCountBytes = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
