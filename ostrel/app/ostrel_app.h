// ostrel's application, main frame, archive document and listing view.
#pragma once

#include "framework/framework.h"
#include "ostrel/base/archive_member.h"
#include "ostrel/write/write.h"

#include <cstdint>
#include <string>

class COstrelApp : public CWinApp {
public:
    bool InitInstance() override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;
    void OnAppAbout();
};

class CMainFrame : public CFrameWnd {
public:
    bool OnCreate() override;

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
};

class COstrelView;

// The open archive: its path and format, the options of the last extraction and write. Closing
// returns it to the no-archive state; it lives for the whole run.
class COstrelDoc : public CDocument {
public:
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    void CloseArchive();
    virtual void ListArchive();
    COstrelView* GetListView() const;
    bool IsArchiveOpen() const { return !m_strArchive.empty(); }

    void OnReadArchive();
    void OnWriteArchive();
    void OnDetails();
    void OnVerbose();
    void OnHelpContents();
    void OnUpdateOpen(CCmdUI* pCmdUI);
    void OnUpdateVerbose(CCmdUI* pCmdUI);

    std::string m_strArchive;
    std::int16_t m_nFormat = FMT_USTAR;
    bool m_bFirstNew = true;
    bool m_bVerbose = true;
    std::string m_strDirectory;
    bool m_bSelectedOnly = false;
    bool m_bRename = false;
    bool m_bNoOverwrite = false;
    bool m_bIgnoreOlder = false;
    bool m_bRestoreTimes = false;
    int m_nNextMember = 0;
    std::string m_strPattern;
    bool m_bDescend = true;
    bool m_bAppend = false;

private:
    void SetNoArchive();
    void ShowWrittenArchive(bool bComplete, const CWrittenMembers& written);

    bool m_bListComplete = false; // the list shows every member of the archive
    bool EnterDirectory(const std::string& strDir);
};

// The member list: one line per member in archive order, extended selection, fixed-pitch font.
class COstrelView : public CFormView {
public:
    COstrelView();
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitialUpdate() override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    // Lower-cases name in place, adds its line; the new index or LIST_FULL.
    virtual int AddEntry(std::string& strName, const CMemberStatus& status);

    void OnSelectAll();
    void OnDeselectAll();
    void OnCopyAll();
    void OnUpdateOpen(CCmdUI* pCmdUI);

    CListBox m_listBox;
};
