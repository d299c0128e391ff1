// filters: one program for the nine filters, the switch naming which (-c cat, -o col, -e expand,
// -m fmt, -f fold, -g grex, -s sort, -t tr, -n nl). Each has its own dialog of the files and the
// options that matter for it; the result goes to the viewer.
#pragma once

#include "companions/filters/filter_args.h"
#include "framework/framework.h"

inline constexpr int IDD_FILTER_FIRST = 230; // + FilterKind
inline constexpr int IDC_FILTER_FILES = 1001;
inline constexpr int IDC_FILTER_DIRECTORY = 1002;
inline constexpr int IDC_FILTER_HELP = 1003;
// The option controls of each dialog are numbered from here in the order the dialog shows them.
inline constexpr int IDC_FILTER_OPTION = 1010;

inline int FilterDialogId(FilterKind kind)
{
    return IDD_FILTER_FIRST + kind;
}

class CFilterDlg : public CDialog {
public:
    explicit CFilterDlg(FilterKind kind);
    FilterKind m_nKind;
    std::string m_strFiles, m_strDirectory;
    FilterOptions m_options;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnNotify(int nId, NotifyCode nCode) override;
    void OnHelp();

private:
    std::int32_t m_nWidth = 0;
    std::int16_t m_nMode = 0; // grex mode or nl numbering
};

class CFiltersApp : public CWinApp {
public:
    bool InitInstance() override;
};

const CResourceTable& FiltersResources();
