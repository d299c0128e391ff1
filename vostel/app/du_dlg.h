// The du dialog (102): the directory to walk, its list of subdirectories, the flags and the units;
// its run is du's core.
#pragma once

#include <cstdint>

#include "vostel/app/utility_dlg.h"

class CDuDlg : public CUtilityDlg {
public:
    CDuDlg();
    bool RunUtility() override;

    int m_nListAllFiles = 0;
    std::int16_t m_nUnit = -1; // 0: 1024-byte units, else 512-byte units
    int m_nExcludeSubdirs = 0;
    int m_nShowUtilization = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
