// grep, the file search: a dialog for the pattern, the files (the input file list, in the
// selected file's directory) and the options; the matches go to the viewer as name:line:text.
#pragma once

#include "companions/grep/grep_args.h"
#include "framework/framework.h"

inline constexpr int IDD_GREP = 210;
inline constexpr int IDC_GREP_PATTERN = 1001;
inline constexpr int IDC_GREP_FILES = 1002;
inline constexpr int IDC_GREP_DIRECTORY = 1003;
inline constexpr int IDC_GREP_IGNORE_CASE = 1004;
inline constexpr int IDC_GREP_INVERT = 1005;
inline constexpr int IDC_GREP_LINE_NUMBERS = 1006;
inline constexpr int IDC_GREP_COUNT = 1007;
inline constexpr int IDC_GREP_NAMES = 1008;
inline constexpr int IDC_GREP_WORDS = 1009;
inline constexpr int IDC_GREP_BASIC = 1010; // then extended, fixed strings
inline constexpr int IDC_GREP_EXTENDED = 1011;
inline constexpr int IDC_GREP_FIXED = 1012;
inline constexpr int IDC_GREP_HELP = 1013;

class CGrepDlg : public CDialog {
public:
    CGrepDlg() : CDialog(IDD_GREP) {}
    std::string m_strPattern, m_strFiles, m_strDirectory;
    bool m_bIgnoreCase = false, m_bInvert = false, m_bLineNumbers = true, m_bCount = false, m_bNames = false,
         m_bWords = false;
    std::int16_t m_nSyntax = GREP_BASIC;

    GrepOptions Options() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool OnNotify(int nId, NotifyCode nCode) override;
    void OnHelp();
};

class CGrepApp : public CWinApp {
public:
    bool InitInstance() override;
};

const CResourceTable& GrepResources();
