// diff, the file comparison: -c (Cmp) gives the context format, -u (Diff) the unified one. The
// selected file is the first; a dialog asks for the second and the options; the differences go
// to the viewer, "identical" is said in a message.
#pragma once

#include "companions/diff/diff_args.h"
#include "framework/framework.h"

inline constexpr int IDD_DIFF = 200;
inline constexpr int IDC_DIFF_FIRST = 1001;
inline constexpr int IDC_DIFF_SECOND = 1002;
inline constexpr int IDC_DIFF_BROWSE = 1003;
inline constexpr int IDC_DIFF_IGNORE_CASE = 1004;
inline constexpr int IDC_DIFF_IGNORE_WHITE = 1005;
inline constexpr int IDC_DIFF_RECURSIVE = 1006;
inline constexpr int IDC_DIFF_HELP = 1007;

// Where the last second file is remembered.
inline constexpr const char* DIFF_PROFILE_FILE = "winfile.ini";
inline constexpr const char* DIFF_PROFILE_SECTION = "Diff";
inline constexpr const char* DIFF_PROFILE_KEY = "SecondFile";

class CDiffDlg : public CDialog {
public:
    CDiffDlg() : CDialog(IDD_DIFF) {}
    bool m_bUnified = false;
    std::string m_strFirst, m_strSecond;
    bool m_bIgnoreCase = false, m_bIgnoreWhite = false, m_bRecursive = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnNotify(int nId, NotifyCode nCode) override;
    void OnBrowse();
    void OnHelp();
};

class CDiffApp : public CWinApp {
public:
    bool InitInstance() override;
};

const CResourceTable& DiffResources();
