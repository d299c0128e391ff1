// The csplit dialog (113): the file, the arguments, the pieces' prefix and digits, and Browse for
// the file; its run is csplit's core. It reports nothing in the output window.
#pragma once

#include <cstdint>
#include <string>

#include "vostel/app/utility_dlg.h"

class CCsplitDlg : public CUtilityDlg {
public:
    CCsplitDlg();
    bool RunUtility() override;

    std::string m_strFileName;
    std::string m_strArguments;
    std::string m_strPrefix;
    std::int16_t m_nDigits = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool CheckFields() override;
};
