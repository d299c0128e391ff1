// The split dialog (104): the file, the first piece's extension, split or unsplit, the unit and
// the units per piece, and Browse for the file; its run is split's core. It reports nothing in
// the output window.
#pragma once

#include <cstdint>
#include <string>

#include "vostel/app/utility_dlg.h"

class CSplitDlg : public CUtilityDlg {
public:
    CSplitDlg();
    bool RunUtility() override;

    std::string m_strFileName;
    std::string m_strExtension;
    std::int16_t m_nType = -1; // 0 split, 1 unsplit
    std::int16_t m_nUnit = -1; // 0 lines, 1 bytes, 2 kilobytes, 3 megabytes
    std::int32_t m_nUnitsPerFile = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool CheckFields() override;
};
