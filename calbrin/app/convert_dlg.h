// The conversion dialog: From, To and UNIX-name fields, the conversion's radio group, and the
// current directory with its list, where a double-click changes directory or collects a file.
#pragma once

#include "framework/framework.h"

#include <cstdint>
#include <string>

class CConvertDlg : public CDialog {
public:
    CConvertDlg();

    std::string m_strFrom;
    std::string m_strTo;
    std::int16_t m_nProgram = -1;
    std::string m_strCurrentDir;
    std::string m_strUnixName;
    CListBox m_listDir;

    // The current directory, lower-cased, into m_strCurrentDir.
    void ReadCurrentDir();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnNotify(int nId, NotifyCode nCode) override;

    void OnDblClkDirList();
    void OnHelp();
    void FillDirList();
};
