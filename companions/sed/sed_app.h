// sed, the stream editor: a dialog for the script (several lines, or a script file) and the
// files; the edited text goes to the viewer. The input files are never changed.
#pragma once

#include "companions/sed/sed_args.h"
#include "framework/framework.h"

inline constexpr int IDD_SED = 220;
inline constexpr int IDC_SED_SCRIPT = 1001; // the script, several lines
inline constexpr int IDC_SED_SCRIPT_FILE = 1007;
inline constexpr int IDC_SED_BROWSE = 1008;
inline constexpr int IDC_SED_FILES = 1009;
inline constexpr int IDC_SED_DIRECTORY = 1010;
inline constexpr int IDC_SED_QUIET = 1011;
inline constexpr int IDC_SED_EXTENDED = 1012;
inline constexpr int IDC_SED_SEPARATE = 1013;
inline constexpr int IDC_SED_HELP = 1014;

class CSedDlg : public CDialog {
public:
    CSedDlg() : CDialog(IDD_SED) {}
    std::string m_strScript, m_strScriptFile, m_strFiles, m_strDirectory;
    bool m_bQuiet = false, m_bExtended = false, m_bSeparate = false;

    SedOptions Options() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool OnNotify(int nId, NotifyCode nCode) override;
    void OnBrowse();
    void OnHelp();
};

class CSedApp : public CWinApp {
public:
    bool InitInstance() override;
};

const CResourceTable& SedResources();
