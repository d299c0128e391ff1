// A test dialog (template 500) with one control of each kind, and its dialog class.
#pragma once

#include <cstdint>
#include <string>

#include "framework/framework.h"

inline constexpr int IDD_TEST = 500;
inline constexpr int IDC_NAME = 1000, IDC_COUNT = 1001, IDC_DIR = 1002, IDC_SHORT = 1003;
inline constexpr int IDC_FLAG = 1010;
inline constexpr int IDC_A0 = 1020, IDC_A1 = 1021, IDC_A2 = 1022, IDC_B0 = 1030, IDC_B1 = 1031;
inline constexpr int IDC_LIST = 1040, IDC_MULTI = 1041, IDC_HELP = 3;

// Registers template 500 (and the application title "Test App").
void RegisterTestResources();

class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(IDD_TEST) {}

    std::string m_strName;
    std::int16_t m_nCount = 0;
    std::string m_strDir;
    std::string m_strShort;
    int m_bFlag = 0;
    int m_nGroupA = 0;
    std::int16_t m_nGroupB = -1;
    CListBox m_list;
    CListBox m_multi;
    std::string m_strLastDouble;
    int m_nHelpClicks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    bool OnNotify(int nId, NotifyCode nCode) override;

private:
    void OnDblClkList();
    void OnHelp();
};
