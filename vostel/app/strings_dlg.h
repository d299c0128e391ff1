// The strings dialog (110): file patterns, minimum string length, the radix of the offsets, and
// the directory with its list of files; its run is strings' core.
#pragma once

#include <cstdint>

#include "vostel/app/utility_dlg.h"

class CStringsDlg : public CUtilityDlg {
public:
    CStringsDlg();
    bool RunUtility() override;

    std::int16_t m_nMinLength = 0;
    std::int16_t m_nRadix = -1; // 0 none, 1 decimal, 2 octal, 3 hexadecimal

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
