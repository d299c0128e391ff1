// ostrel's dialogs: Read Archive, Write Archive, Browse, Make Directory, Rename, the two progress
// windows, Archive Information and About.
#pragma once

#include "framework/framework.h"

#include <cstdint>
#include <string>

// The Browse and Create Dir buttons, shared by the Read and Write dialogs.
class CDirectoryFieldDlg : public CDialog {
public:
    CDirectoryFieldDlg(int nTemplateId, int nFieldId) : CDialog(nTemplateId), m_nFieldId(nFieldId) {}

protected:
    void OnBrowse();
    void OnCreateDir();
    // Enters the field's directory; false after "Cant access specified directory".
    bool EnterField(std::string& strField);

    int m_nFieldId;
};

class CReadArchiveDlg : public CDirectoryFieldDlg {
public:
    CReadArchiveDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnNotify(int nId, NotifyCode nCode) override;

    std::string m_strTarget;
    int m_nWhich = 0;
    bool m_bRename = false;
    bool m_bNoOverwrite = false;
    bool m_bIgnoreOlder = false;
    bool m_bRestoreTimes = false;
};

class CWriteArchiveDlg : public CDirectoryFieldDlg {
public:
    CWriteArchiveDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnNotify(int nId, NotifyCode nCode) override;

    std::string m_strSource;
    std::string m_strFiles = "*.*";
    bool m_bDescend = true;
    int m_nFormatChoice = 1;
    int m_nAction = 0;
};

class CBrowseDirDlg : public CDialog {
public:
    CBrowseDirDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    bool OnNotify(int nId, NotifyCode nCode) override;
    void OnDblClkDir();

    std::string m_strCurrentDir;
    CListBox m_listDir;
};

class CMakeDirDlg : public CDialog {
public:
    CMakeDirDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    std::string m_strDirName;
};

class CRenameDlg : public CDialog {
public:
    CRenameDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    std::string m_strFrom;
    std::string m_strTo;
};

// "Reading...." (106) or "Writing...." (108): a modeless window that shows the member being
// copied, how many members so far and, for a large one, its bytes done ("3: big.bin (412 of
// 1500 mb)"). It is repainted a few times a second, however fast the members come.
class CProgressDlg : public CProgressWnd {
public:
    explicit CProgressDlg(int nTemplateId) : CProgressWnd(nTemplateId) {}
    void DoDataExchange(CDataExchange* pDX) override;
    // The next member; counts it.
    void ShowMember(const std::string& strName);
    // The bytes of the current member copied so far.
    void ShowBytes(std::uint64_t nDone, std::uint64_t nSize);
    std::string m_strProgress;

protected:
    void ComposeText() override;

private:
    std::string m_strMember;
    std::uint64_t m_nMembers = 0;
    std::uint64_t m_nDone = 0;
    std::uint64_t m_nSize = 0;
};

class CArchiveInfoDlg : public CDialog {
public:
    CArchiveInfoDlg();
    void DoDataExchange(CDataExchange* pDX) override;
    std::string m_strName;
    std::string m_strFormat;
    std::uint16_t m_nMembers = 0;
    long m_lSize = 0;
    std::string m_strUpdated;
};

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
