// The document's operations: the new-document flow bound to the real dialogs, Save As, Switch to...
#include "vostel/app/vostel_doc.h"

#include "platform/dos_files.h"
#include "vostel/app/resources.h"
#include "vostel/app/utility_dlg.h"
#include "vostel/app/vostel_app.h"
#include "vostel/output/output.h"
#include "vostel/shell/shell.h"

#include <cstdio>

namespace {

// The start-up logic's questions answered by the framework's dialogs.
class CDialogHost : public CNewDocumentHost {
public:
    // Holds a reference, so the host must not outlive the document; OnNewDocument makes it as a
    // local.
    explicit CDialogHost(CVostelDoc& doc) : m_doc(doc) {}

    UtilityKind SelectUtility() override
    {
        CSelectUtilityDlg dlg;
        // Cancel and an index that names no utility end alike, and the number is checked before it
        // is cast to the enumeration.
        if (dlg.DoModal() != IDOK || FindUtility(dlg.m_nUtility) == nullptr)
            return UTIL_NONE;
        return static_cast<UtilityKind>(dlg.m_nUtility);
    }
    bool RunUtilityDialog(UtilityKind kind, const std::vector<CStartValue>& values) override
    {
        std::unique_ptr<CUtilityDlg> pDlg = CreateUtilityDialog(kind);
        if (!pDlg) {
            AfxMessageBox(std::string(FindUtility(kind)->pszName) + " is not built yet");
            return false;
        }
        // Must come before DoModal, because the values are applied while the dialog opens.
        pDlg->SetStartValues(values);
        // True means the dialog was closed with OK, not that the utility succeeded, since OnOK
        // discards the result of the run.
        return pDlg->DoModal() == IDOK;
    }
    std::string CurrentDirectory() override { return platform::GetCurrentDir(); }
    void SetDocumentTitle(const std::string& title) override { m_doc.SetTitle(title); }

private:
    CVostelDoc& m_doc;
};

} // namespace

bool CVostelDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    CDialogHost host(*this);
    return RunNewDocument(host);
}

bool CVostelDoc::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CVostelDoc> COMMANDS[] = {
        {ID_FILE_SAVE_OUTPUT, &CVostelDoc::OnFileSaveOutput},
        {ID_FILE_SWITCH, &CVostelDoc::OnFileSwitch},
    };
    return DispatchCommand<CVostelDoc>(this, COMMANDS, nId, pCmdUI) || CDocument::OnCmdMsg(nId, pCmdUI);
}

// A write that fails (a full disk) fails the save too, so a cut copy is never taken for the report.
bool SaveOutputText(const std::string& path)
{
    // Binary mode writes the bytes without line-end translation, and an existing file is emptied
    // as soon as it is opened.
    CFilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    // An empty results text compares 0 with 0, so it counts as written and leaves an empty file.
    const bool bWritten = std::fwrite(OutputText.data(), 1, OutputText.size(), file.get()) == OutputText.size();
    // The close is tested as well because buffered bytes may reach the disk only then. It stands
    // first in the condition so that the file is closed even after a short write, and release()
    // keeps CFilePtr from closing it again.
    return std::fclose(file.release()) == 0 && bWritten;
}

void CVostelDoc::OnFileSaveOutput()
{
    CFileDialog dlg(false, "", "*.*", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "");
    if (dlg.DoModal() != IDOK)
        return;
    if (!SaveOutputText(dlg.GetPathName()))
        AfxMessageBox("cant create output file");
}

void CVostelDoc::OnFileSwitch()
{
    // Cleared before the command is posted, so the new-document step starts with no utility
    // chosen. Without a main window nothing is posted, but the choice is still cleared.
    CurrentUtility = UTIL_NONE;
    if (CWinApp* pApp = AfxGetApp(); pApp != nullptr && pApp->m_pMainWnd != nullptr)
        pApp->m_pMainWnd->PostCommand(ID_FILE_NEW);
}
