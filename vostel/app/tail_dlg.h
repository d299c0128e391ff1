// The head and tail dialog (112): file patterns, number of lines, lines to skip (head only), the
// program, and the directory with its list of files; its run is head and tail's core.
#pragma once

#include <cstdint>

#include "vostel/app/utility_dlg.h"

class CTailDlg : public CUtilityDlg {
public:
    CTailDlg();
    bool RunUtility() override;

    std::int16_t m_nLines = 0;
    std::int16_t m_nSkip = 0;
    std::int16_t m_nProgram = -1; // 0 head, 1 tail

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
