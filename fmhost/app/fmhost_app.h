// fmhost, the stand-in for the desktop's file manager: one window listing a directory, a menu bar
// with the host's File popup and each extension's popup, and the extension requests answered
// from the listing's selection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fmhost/core/addon_host.h"
#include "fmhost/core/details.h"
#include "framework/framework.h"

class CFmHostApp : public CWinApp, public CSelectionSource, public CHostMessages {
public:
    bool InitInstance() override;
    int ExitInstance() override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    std::string ListedDirectory() const override;
    std::vector<std::string> SelectedPaths() const override;
    int ShowMessage(const char* pszCaption, const std::string& text, unsigned nType) override;

private:
    void BuildMenuBar();

    std::unique_ptr<CAddOnHost> m_pHost;
    CBarMenu m_bar;                            // the texts the menus below point into
    std::vector<CMenuPopupTemplate> m_popups;  // one per laid-out popup, never resized once filled
    CResourceTable m_menuTable;
};

class CFmHostDoc : public CDocument {
public:
    // The command line's path, else the current directory.
    bool OnNewDocument() override;
    // A directory is listed; a file is listed in its directory and selected.
    bool OnOpenDocument(const std::string& path) override;

    std::string m_strDirectory;
    std::string m_strSelectName; // selected once the listing is filled
    CDetailsOrder m_order;
    bool m_bShowHidden = false;
};

class CFmHostView : public CFormView {
public:
    CFmHostView();
    bool OnCreate() override;
    void OnInitialUpdate() override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;
    bool OnNotify(int nId, NotifyCode nCode) override;

    std::vector<std::string> SelectedPaths() const;
    // Lists dir (false when it cannot be entered; the listing stays).
    bool ChangeDirectory(const std::string& dir);

    void OnSelectFiles();
    void OnRefresh();
    // Enter: the folder typed in the path field when it was changed, else the selected item.
    void OnOpenItem();
    void OnGo();
    void OnUp();
    void OnSortByName() { SortBy(SORT_BY_NAME); }
    void OnSortByType() { SortBy(SORT_BY_TYPE); }
    void OnSortBySize() { SortBy(SORT_BY_SIZE); }
    void OnSortByDate() { SortBy(SORT_BY_DATE); }
    void OnShowHidden();
    // A folder is entered, a file opened as File Manager opens it.
    void OpenEntry(int nIndex);
    const std::vector<CDetailsEntry>& Entries() const { return m_entries; }

private:
    CFmHostDoc* Doc() const { return static_cast<CFmHostDoc*>(GetDocument()); }
    void Refill();
    // The View menu's sorts and a click on a header column.
    void SortBy(DetailsSort nSort);
    void OnColumnClick();
    // Refills when entries came or went since the last fill; run whenever the frame updates its
    // commands, so the listing follows the folder without a watcher of its own.
    void RefreshIfChanged();
    std::vector<std::string> SelectedNames() const;
    void SelectNames(const std::vector<std::string>& names);
    int IndexOfName(const std::string& name) const;

    CListBox m_listing;
    std::vector<CDetailsEntry> m_entries; // one per listing line
    std::string m_strSignature;
};

class CMainFrame : public CFrameWnd {};

// File > Select Files: the listing again, several entries can be picked; a double-clicked
// "[name]" enters that directory.
class CSelectFilesDlg : public CDialog {
public:
    explicit CSelectFilesDlg(CFmHostView& view);
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnNotify(int nId, NotifyCode nCode) override;

    std::vector<std::string> m_selected; // the entries picked, after OK

private:
    void Fill();

    CFmHostView& m_view;
    CListBox m_list;
};
