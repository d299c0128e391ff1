// The file dialog (103): the file patterns, the order of the tests and the debugging listings,
// with the directory browsing of every utility dialog; its run is file's core.
#pragma once

#include <cstdint>

#include "vostel/app/utility_dlg.h"

class CFileTypeDlg : public CUtilityDlg {
public:
    CFileTypeDlg();
    bool RunUtility() override;

    int m_nMagicFirst = 0;
    std::int16_t m_nDebugMode = -1; // FileTypeDebug

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
