// The setup dialog: directory and program fields with their Browse buttons, the three options,
// Help, and Uninstall, which ends the dialog like OK once the user confirms it.
#pragma once

#include "framework/framework.h"
#include "setup/install/install.h"

#include <string>

class CSetupDlg : public CDialog {
public:
    CSetupDlg();

    // The members from and to the core's choices.
    void SetChoices(const CSetupChoices& choices);
    CSetupChoices GetChoices() const;

    std::string m_strDirectory;
    std::string m_strEditor;
    int m_bAddToFileManager = 1;
    std::string m_strShell;
    int m_bTextViewer = 0;
    int m_bTextPrinter = 0;
    std::string m_strGzip;
    bool m_bUninstall = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnNotify(int nId, NotifyCode nCode) override;

    void OnHelp();
    void OnBrowseEditor() { BrowseInto(m_strEditor); }
    void OnBrowseShell() { BrowseInto(m_strShell); }
    void OnBrowseGzip() { BrowseInto(m_strGzip); }
    void OnUninstall();
    void BrowseInto(std::string& field);
};
