// The archive document: New, Open (format detection) and Close, the listing, Read (extraction),
// Write and Details, each bound to its dialog and to the format cores.
#include "ostrel/app/ostrel_app.h"

#include "common/report.h"
#include "ostrel/app/ostrel_dialogs.h"
#include "ostrel/app/ostrel_resources.h"
#include "ostrel/extract/extract.h"
#include "ostrel/format/archive_format.h"
#include "ostrel/listing/listing.h"
#include "ostrel/write/write.h"
#include "platform/dos_files.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Handles an archive by path, format number and list: a command either opens it, lists it,
// extracts from it, writes it or shows its details. Opening detects the format before anything
// relies on m_nFormat, and the view then calls ListArchive, which passes each member to AddEntry.
// Read and Write each loop over their dialog until the chosen directory can be entered, then work
// by name on m_strArchive. m_bListComplete records whether the list shows the whole archive, which
// decides after an Append whether the new lines can simply be added.
const char* const NO_ARCHIVE = "[No Archive]";

// For "dir/a.tar" the separator is at 3, so the result is "a.tar". A path without a separator
// comes back whole, and one that ends in a separator gives an empty string.
std::string LastComponent(const std::string& strPath)
{
    std::size_t nSeparator = platform::LastSeparator(strPath);
    return nSeparator == std::string::npos ? strPath : strPath.substr(nSeparator + 1);
}

} // namespace

// The document's own table is tried first, and a command it does not take goes on to CDocument.
// Entries with a second handler have their menu state set by it: Details, Read and Write through
// IsArchiveOpen, Verbose through its check mark.
bool COstrelDoc::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<COstrelDoc> COMMANDS[] = {
        {ID_FILE_CLOSEARCHIVE, &COstrelDoc::CloseArchive},
        {ID_FILE_DETAILS, &COstrelDoc::OnDetails, &COstrelDoc::OnUpdateOpen},
        {ID_ACTIONS_READ, &COstrelDoc::OnReadArchive, &COstrelDoc::OnUpdateOpen},
        {ID_ACTIONS_WRITE, &COstrelDoc::OnWriteArchive, &COstrelDoc::OnUpdateOpen},
        {ID_VIEW_VERBOSE, &COstrelDoc::OnVerbose, &COstrelDoc::OnUpdateVerbose},
        {ID_HELP_CONTENTS, &COstrelDoc::OnHelpContents},
    };
    return DispatchCommand<COstrelDoc>(this, COMMANDS, nId, pCmdUI) || CDocument::OnCmdMsg(nId, pCmdUI);
}

void COstrelDoc::OnUpdateOpen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsArchiveOpen());
}

void COstrelDoc::OnUpdateVerbose(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bVerbose ? 1 : 0);
}

COstrelView* COstrelDoc::GetListView() const
{
    return static_cast<COstrelView*>(GetFirstView());
}

// Resets only the name, the format and the title. The list lines and m_bListComplete are left
// alone, so a caller that may have lines on show goes through CloseArchive.
void COstrelDoc::SetNoArchive()
{
    m_strArchive.clear();
    m_nFormat = FMT_USTAR;
    SetTitle(NO_ARCHIVE);
}

// Can be called with nothing open, as OnOpenDocument does before each detection and again after a
// failed one.
void COstrelDoc::CloseArchive()
{
    SetModifiedFlag(false);
    // There may be no view yet, or its list may not be bound to a control yet, so both are checked
    // before the lines are cleared.
    if (COstrelView* pView = GetListView(); pView != nullptr && pView->m_listBox.IsAttached())
        pView->m_listBox.ResetContent();
    // An empty list must not count as complete, or a later Append could add its lines without the
    // older ones.
    m_bListComplete = false;
    // SetNoArchive follows the path change so that its title is the one that stays.
    SetPathName("NULL");
    SetNoArchive();
}

// The first call sets up an empty document without asking for a file. Later calls close the
// current archive before the file dialog appears, so Cancel leaves no archive open. Cancel and a
// failed create both still return true, with the document in the no-archive state.
bool COstrelDoc::OnNewDocument()
{
    CFileDialog dlg(false, "", "*.*", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "");
    if (!m_bFirstNew)
        CloseArchive();
    CDocument::OnNewDocument();
    if (m_bFirstNew) {
        m_bFirstNew = false;
        SetNoArchive();
        return true;
    }
    if (dlg.DoModal() != IDOK) {
        SetNoArchive();
        return true;
    }
    m_strArchive = dlg.GetPathName();
    // O_TRUNC drops whatever an existing file held. The file stays empty until a Write fills it,
    // and it is closed at once because later steps open it again by name.
    int nFd = open(m_strArchive.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (nFd < 0) {
        AfxMessageBox("cant create " + m_strArchive);
        SetNoArchive();
        return true;
    }
    close(nFd);
    m_nFormat = FMT_USTAR;
    SetTitle(LastComponent(m_strArchive));
    return true;
}

// The format is detected into a local and stored only on success. A failure shows its message,
// closes the document again and returns false, so no half-open archive remains.
bool COstrelDoc::OnOpenDocument(const std::string& path)
{
    CloseArchive();
    m_strArchive = path;
    ArchiveFormat eFormat = FMT_USTAR;
    DetectResult eResult = DetectArchiveFile(path, eFormat);
    if (eResult != DETECT_OK) {
        AfxMessageBox(DetectMessage(eResult, path));
        CloseArchive();
        return false;
    }
    m_nFormat = eFormat;
    return true;
}

// Lines are only added, so callers clear the list first. A result of 1 from the walk marks the
// list as complete; any other value makes the next Append read the archive again.
void COstrelDoc::ListArchive()
{
    COstrelView* pView = GetListView();
    if (pView == nullptr)
        return;
    CWaitCursor wait;
    m_bListComplete = ListArchiveFile(m_strArchive, m_nFormat, [pView](std::string& strName, const CMemberStatus& status) {
                          return pView->AddEntry(strName, status);
                      }) == 1;
}

// The flag is used when a line is formatted, so lines already shown cannot change. The list is
// emptied and the archive read again with the new setting.
void COstrelDoc::OnVerbose()
{
    m_bVerbose = !m_bVerbose;
    if (COstrelView* pView = GetListView())
        pView->m_listBox.ResetContent();
    if (IsArchiveOpen())
        ListArchive();
}

void COstrelDoc::OnHelpContents()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}

// Changes the current directory of the whole process. Read and Write pass no directory on to the
// extraction or the writer, so this call is what settles where they work.
bool COstrelDoc::EnterDirectory(const std::string& strDir)
{
    if (platform::ChangeDir(strDir))
        return true;
    AfxMessageBox("Cant access specified directory");
    return false;
}

namespace {

// The members a Read takes: the selected lines, or every line.
bool ChooseMembers(COstrelView& view, bool bSelectedOnly, std::vector<int>& vecIndices)
{
    if (!bSelectedOnly) {
        for (int i = 0; i < view.m_listBox.GetCount(); i++)
            vecIndices.push_back(i);
        return true;
    }
    vecIndices = view.m_listBox.GetSelItems();
    if (!vecIndices.empty())
        return true;
    AfxMessageBox("No files selected");
    return false;
}

} // namespace

void COstrelDoc::OnReadArchive()
{
    COstrelView* pView = GetListView();
    // Declared outside the loop, so the four check boxes keep their state when a bad directory
    // brings the dialog back. The target and the all-or-selected choice are set afresh each round.
    CReadArchiveDlg dlg;
    for (;;) {
        dlg.m_strTarget = platform::GetCurrentDir();
        // Preselects 1, the selected files, when at least one line is selected, otherwise 0, all
        // files.
        dlg.m_nWhich = pView != nullptr && pView->m_listBox.GetSelCount() > 0 ? 1 : 0;
        if (dlg.DoModal() != IDOK)
            return;
        m_strDirectory = dlg.m_strTarget;
        m_bSelectedOnly = dlg.m_nWhich == 1;
        m_bRename = dlg.m_bRename;
        m_bNoOverwrite = dlg.m_bNoOverwrite;
        m_bIgnoreOlder = dlg.m_bIgnoreOlder;
        m_bRestoreTimes = dlg.m_bRestoreTimes;
        if (EnterDirectory(m_strDirectory))
            break;
    }
    // A format without an entry gives a null pointer, and the buffer size is then 0.
    const CFormatOps* pOps = FindFormatOps(m_nFormat);
    // Every member is read when all are taken, so a large buffer saves reads; members passed
    // over are sought past, and there a large buffer would read what is never used.
    std::size_t nBuffer = pOps == nullptr ? 0 : m_bSelectedOnly ? pOps->nStreamBuffer : ReadBufferSize(*pOps);
    CArchiveInput stream(m_strArchive, nBuffer);
    if (!stream.IsOpen()) {
        AfxMessageBox("cant open " + m_strArchive);
        return;
    }
    // Holds line numbers of the list, counted from 0, which stand for the members in the order
    // they were listed.
    std::vector<int> vecIndices;
    if (pView == nullptr || !ChooseMembers(*pView, m_bSelectedOnly, vecIndices))
        return;
    CWaitCursor wait;
    // Declared before the hooks that capture it by reference, so it outlives them.
    CProgressDlg progress(IDD_READ_PROGRESS);
    progress.Begin(AfxGetApp()->m_pMainWnd);
    CExtractHooks hooks;
    hooks.showProgress = [&progress](const std::string& strName) { progress.ShowMember(strName); };
    hooks.showBytes = [&progress](std::uint64_t nDone, std::uint64_t nSize) { progress.ShowBytes(nDone, nSize); };
    // Cancel returns false and leaves strTo untouched; OK returns true with the name as entered,
    // even an empty one.
    hooks.askRename = [](const std::string& strFrom, std::string& strTo) {
        CRenameDlg rename;
        rename.m_strFrom = strFrom;
        if (rename.DoModal() != IDOK)
            return false;
        strTo = rename.m_strTo;
        return true;
    };
    CExtractOptions options{m_bRename, m_bNoOverwrite, m_bIgnoreOlder, m_bRestoreTimes};
    m_nNextMember = 0;
    ExtractMembers(stream.Get(), static_cast<ArchiveFormat>(m_nFormat), vecIndices, options, hooks, m_nNextMember);
    progress.End();
}

void COstrelDoc::OnWriteArchive()
{
    CWriteArchiveDlg dlg;
    // The loop may overwrite m_nFormat with the dialog's choice, so the format at entry is kept
    // for checking the existing members and for going back when the replace question is declined.
    const std::int16_t nOpenFormat = m_nFormat;
    for (;;) {
        dlg.m_strSource = platform::GetCurrentDir();
        dlg.m_strFiles = "*.*";
        dlg.m_bDescend = true;
        dlg.m_nFormatChoice = m_nFormat;
        dlg.m_nAction = 0;
        if (dlg.DoModal() != IDOK)
            return;
        m_strDirectory = dlg.m_strSource;
        m_strPattern = dlg.m_strFiles;
        m_bDescend = dlg.m_bDescend;
        m_bAppend = dlg.m_nAction == 1;
        // Only Create takes the format choice, and only from 0 to 2. With action 1 and choice 2 on
        // a ustar archive, m_nFormat stays 1, since added members must match those already there.
        if (!m_bAppend && dlg.m_nFormatChoice >= FMT_CPIO && dlg.m_nFormatChoice <= FMT_TAR)
            m_nFormat = static_cast<std::int16_t>(dlg.m_nFormatChoice);
        if (EnterDirectory(m_strDirectory))
            break;
    }
    // Create empties the archive: a mis-click must not cost its members without a word.
    if (!m_bAppend && ArchiveHoldsMembers(m_strArchive, nOpenFormat) &&
        AskQuestion("Replace all members of " + m_strArchive + "?", QUESTION_YESNO_DEFAULT_NO) != ANSWER_YES) {
        m_nFormat = nOpenFormat;
        return;
    }
    // Filled by the writer with the new members and the count before them, which
    // ShowWrittenArchive needs to update the list.
    CWrittenMembers written;
    int nResult = 0;
    {
        // The inner block ends the wait cursor and the progress window before the list is updated.
        CWaitCursor wait;
        CProgressDlg progress(IDD_WRITE_PROGRESS);
        progress.Begin(AfxGetApp()->m_pMainWnd);
        nResult = WriteArchive(
            m_strArchive, m_nFormat, m_bAppend, m_strPattern, m_bDescend,
            [&progress](const std::string& strMember) { progress.ShowMember(strMember); }, &written,
            [&progress](std::uint64_t nDone, std::uint64_t nSize) { progress.ShowBytes(nDone, nSize); });
        progress.End();
    }
    ShowWrittenArchive(nResult == 1, written);
}

void COstrelDoc::ShowWrittenArchive(bool bComplete, const CWrittenMembers& written)
{
    COstrelView* pView = GetListView();
    if (pView == nullptr) {
        ListArchive();
        return;
    }
    // A complete write is known member by member, so the list takes the new lines instead of
    // reading the archive again; after Append that holds only when the list showed every member.
    bool bKnown = bComplete && (!m_bAppend || (m_bListComplete && written.nBefore == pView->m_listBox.GetCount()));
    // With 12 lines shown and nBefore 12, an Append of 3 members just adds 3 lines. If the list
    // had stopped at 10, the counts differ and the archive is read again.
    if (!bKnown) {
        pView->m_listBox.ResetContent();
        ListArchive();
        return;
    }
    if (!m_bAppend)
        pView->m_listBox.ResetContent();
    // Set anew from this listing, so a list that could not take every new line sends the next
    // Append to a full reading.
    m_bListComplete = ListMembers(written.vecNew, m_nFormat, [pView](std::string& strName, const CMemberStatus& status) {
                          return pView->AddEntry(strName, status);
                      }) == 1;
}

void COstrelDoc::OnDetails()
{
    CArchiveInfoDlg dlg;
    dlg.m_strName = m_strArchive;
    // Any format other than 0 and 1 is shown as tar.
    dlg.m_strFormat = m_nFormat == FMT_CPIO ? "cpio" : m_nFormat == FMT_USTAR ? "ustar" : "tar";
    COstrelView* pView = GetListView();
    dlg.m_nMembers = static_cast<std::uint16_t>(pView != nullptr ? pView->m_listBox.GetCount() : 0);
    struct stat info {};
    // A file removed since it was opened shows size 0 and no date.
    if (stat(m_strArchive.c_str(), &info) == 0) {
        dlg.m_lSize = static_cast<long>(static_cast<std::int32_t>(info.st_size));
        // ctime_r needs room for at least 26 characters and ends its text with a newline, which is
        // taken off below to suit a one-line field.
        char szTime[64] = {};
        std::time_t tModified = info.st_mtime;
        if (ctime_r(&tModified, szTime) != nullptr)
            dlg.m_strUpdated = szTime;
        if (!dlg.m_strUpdated.empty() && dlg.m_strUpdated.back() == '\n')
            dlg.m_strUpdated.pop_back();
    }
    dlg.DoModal();
}
