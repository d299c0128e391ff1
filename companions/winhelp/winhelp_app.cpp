// The help viewer's window: the command line's topic first, then whatever the user follows.
#include "companions/winhelp/winhelp_app.h"

#include "common/companions.h"
#include "platform/dos_files.h"
#include "platform/program_start.h"

#include <fstream>

namespace {

// 8u << 20 is 8 * 1,048,576 = 8,388,608 bytes. ReadPageFile reads no further, so a longer file is
// shown up to that point rather than refused.
constexpr std::size_t kMaxPageBytes = 8u << 20;

// "/opt/help/grep.html" gives "/opt/help", and a bare "grep.html" gives ".". A separator at
// position 0 is handled apart because substr(0, 0) would turn "/grep.html" into an empty folder
// name instead of "/".
std::string FolderOf(const std::string& path)
{
    std::size_t sep = platform::LastSeparator(path);
    return sep == std::string::npos ? std::string(".") : sep == 0 ? std::string("/") : path.substr(0, sep);
}

bool ReadPageFile(const std::string& path, std::string& html)
{
    platform::CFileStatus status;
    // Opening a named pipe could block, and a directory may open and then yield no bytes, so
    // whatever is not a regular file is turned down before the stream is made.
    if (!platform::GetFileStatus(path, status) || !status.bRegular)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The buffer starts at the full limit and is then cut to gcount(). A page shorter than the
    // limit sets the stream's fail bit, which is normal here, so the count and not the stream
    // state tells how much arrived. An empty file gives an empty page and still returns true.
    html.assign(kMaxPageBytes, '\0');
    in.read(html.data(), static_cast<std::streamsize>(html.size()));
    html.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

// "/opt/help/grep.html" with the anchor "1008" becomes "grep.html#1008". An empty strFile marks
// the contents topic, which has no file name to show.
std::string TitleOf(const winhelp::CHelpTopic& topic)
{
    if (topic.strFile.empty())
        return topic.strAnchor.empty() ? "Contents" : "Contents#" + topic.strAnchor;
    std::size_t sep = platform::LastSeparator(topic.strFile);
    std::string name = sep == std::string::npos ? topic.strFile : topic.strFile.substr(sep + 1);
    return topic.strAnchor.empty() ? name : name + "#" + topic.strAnchor;
}

// OnFind sets both members before DoModal and reads them after it, so the exchange below has to
// carry the values in both directions.
class CFindDlg : public CDialog {
public:
    CFindDlg() : CDialog(IDD_FIND) {}
    std::string m_strWhat;
    int m_bMatchCase = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_FIND_WHAT, m_strWhat);
        DDX_Check(pDX, IDC_MATCH_CASE, m_bMatchCase);
    }
};

} // namespace

// The tables are function statics, built on the first call, so the returned reference stays valid
// until the program ends. Menu item, key and toolbar button of a command are tied together by
// sharing one ID; a new ID also needs an entry in an OnCmdMsg table.
const CResourceTable& WinhelpResources()
{
    static const CMenuPopupTemplate kFile = {"&File",
                                             {{"&Print...\tCtrl+P", ID_FILE_PRINT},
                                              {"Print Pre&view", ID_FILE_PRINT_PREVIEW},
                                              {"P&rint Setup...", ID_FILE_PRINT_SETUP},
                                              {},
                                              {"E&xit", ID_APP_EXIT}}};
    static const CResourceTable resources = {
        .dialogs =
            {
                {.nId = IDD_ABOUTBOX, .pszCaption = "About Help", .cx = 180, .cy = 62,
                 .pszFont = "MS Sans Serif", .nPointSize = 8, .nStyle = DLG_NONE,
                 .controls = {
                     {CTRL_ICON, IDC_STATIC, "", 8, 8, 20, 20},
                     {CTRL_LABEL, IDC_STATIC, "Corvane Help Viewer", 36, 10, 138, 8},
                     {CTRL_LABEL, IDC_STATIC, "Corvane Version 1.5", 36, 22, 138, 8},
                     {CTRL_BUTTON, IDOK, "OK", 65, 40, 50, 14, STYLE_DEFAULT},
                 }},
                {.nId = IDD_FIND, .pszCaption = "Find", .cx = 220, .cy = 52, .pszFont = "MS Sans Serif",
                 .nPointSize = 8, .nStyle = DLG_NONE,
                 .controls = {
                     {CTRL_LABEL, IDC_STATIC, "Fi&nd what:", 6, 8, 40, 8},
                     {CTRL_EDIT, IDC_FIND_WHAT, "", 48, 6, 110, 12, STYLE_AUTOHSCROLL},
                     {CTRL_CHECKBOX, IDC_MATCH_CASE, "Match &case", 6, 30, 80, 10},
                     {CTRL_BUTTON, IDOK, "&Find Next", 164, 5, 50, 14, STYLE_DEFAULT},
                     {CTRL_BUTTON, IDCANCEL, "Cancel", 164, 23, 50, 14},
                 }},
            },
        .menus = {{IDR_HELPFRAME,
                   {kFile,
                    {"&Edit", {{"&Find...\tCtrl+F", ID_HELP_FIND}, {"Find &Next\tF3", ID_HELP_FIND_NEXT}}},
                    {"&Go",
                     {{"&Contents", ID_HELP_CONTENTS_PAGE}, {"&Back\tAlt+Left", ID_HELP_BACK}, {"&Forward\tAlt+Right", ID_HELP_FORWARD}}},
                    {"&Help", {{"&How to Use Help", ID_HELP_USING}, {}, {"&About Help...", ID_APP_ABOUT}}}}}},
        .accelerators = {{IDR_HELPFRAME,
                          {{'F', ACCEL_CTRL, ID_HELP_FIND},
                           {VKEY_F1 + 2, 0, ID_HELP_FIND_NEXT},
                           {'P', ACCEL_CTRL, ID_FILE_PRINT},
                           {VKEY_LEFT, ACCEL_ALT, ID_HELP_BACK},
                           {VKEY_RIGHT, ACCEL_ALT, ID_HELP_FORWARD}}}},
        .toolbars = {{IDR_HELPFRAME,
                      {ID_HELP_CONTENTS_PAGE, ID_HELP_BACK, ID_HELP_FORWARD, ID_SEPARATOR, ID_HELP_FIND,
                       ID_FILE_PRINT},
                      {{ID_HELP_CONTENTS_PAGE, TOOLIMAGE_CONTENTS},
                       {ID_HELP_BACK, TOOLIMAGE_BACK},
                       {ID_HELP_FORWARD, TOOLIMAGE_FORWARD},
                       {ID_HELP_FIND, TOOLIMAGE_FIND}}}},
        .strings =
            {
                {IDR_HELPFRAME, "Help\nContents\n"},
                {AFX_IDS_APP_TITLE, "Help"},
                {ID_HELP_FIND, "Finds text on this page\nFind"},
                {ID_HELP_FIND_NEXT, "Finds the next place of the same text\nFind Next"},
                {ID_HELP_CONTENTS_PAGE, "Lists every help page of this folder\nContents"},
                {ID_HELP_BACK, "Goes back to the page shown before\nBack"},
                {ID_HELP_FORWARD, "Goes forward again\nForward"},
                {ID_HELP_USING, "How to use the help viewer\nHow to Use Help"},
            },
    };
    return resources;
}

void CHelpView::OnInitialUpdate()
{
    CWinApp* pApp = AfxGetApp();
    std::string ownFolder = FolderOf(pApp->m_strExePath);
    winhelp::CHelpTopic topic = winhelp::TopicOfCommandLine(pApp->m_strCmdLine, platform::GetCurrentDir(), ownFolder);
    m_strFolder = topic.strFolder;
    if (!Show(topic)) {
        // The user still gets the pages that are there.
        platform::CFileStatus status;
        // The folder that was asked for is kept if it exists, so a misspelt page name still leads
        // to its neighbours; otherwise the program's own folder is taken. The second Show cannot
        // fail, because a topic without a file is built from the folder listing and returns true.
        bool bFolder = platform::GetFileStatus(m_strFolder, status) && status.bDirectory;
        topic = {"", "", bFolder ? m_strFolder : ownFolder};
        m_strFolder = topic.strFolder;
        Show(topic);
    }
    // Visited after the fallback, so the history begins with the topic really on screen and not
    // with one that could not be opened. From here on Current() is not null.
    m_history.Visit(topic);
}

bool CHelpView::Show(const winhelp::CHelpTopic& topic)
{
    std::string html, file = topic.strFile;
    if (file.empty()) {
        html = winhelp::ContentsHtml(winhelp::ListHelpPages(topic.strFolder));
    } else if (!ReadPageFile(file, html)) {
        AfxMessageBox("Cannot open the help file " + file + ".", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The contents page has no file of its own, so the folder joined with an empty name stands in
    // as its path.
    ShowPage(html, file.empty() ? platform::JoinPath(topic.strFolder, "") : file, topic.strAnchor);
    if (GetDocument() != nullptr)
        GetDocument()->SetTitle(TitleOf(topic));
    return true;
}

// The visit depends on Show succeeding. Visit drops the topics ahead of the current one, so
// recording a page that failed to open would lose Forward and leave a dead entry behind Back.
void CHelpView::GoTo(const winhelp::CHelpTopic& topic)
{
    if (Show(topic))
        m_history.Visit(topic);
}

void CHelpView::OnFollowLink(const std::string& href)
{
    // A link is resolved against the history's current topic: "#1002" needs the file it was
    // written in. On the contents page that file is empty, and m_strFolder serves as the base
    // instead.
    const winhelp::CHelpTopic* pCurrent = m_history.Current();
    std::string currentFile = pCurrent != nullptr ? pCurrent->strFile : std::string();
    winhelp::CHelpLink link = winhelp::ResolveLink(currentFile, m_strFolder, href);
    // External addresses return early and stay out of the history, since the page in the window
    // does not change. The address is quoted because StartProgram gets program and argument as one
    // string.
    if (link.bExternal) {
        // Web and mail addresses belong to the desktop's own programs.
        platform::StartProgram("xdg-open " + companions::QuoteArgument(link.strUrl));
        return;
    }
    GoTo(link.topic);
}

bool CHelpView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CHelpView> kCommands[] = {
        {ID_HELP_CONTENTS_PAGE, &CHelpView::OnContents},
        {ID_HELP_BACK, &CHelpView::OnBack, &CHelpView::OnUpdateBack},
        {ID_HELP_FORWARD, &CHelpView::OnForward, &CHelpView::OnUpdateForward},
        {ID_HELP_FIND, &CHelpView::OnFind},
        {ID_HELP_FIND_NEXT, &CHelpView::OnFindNext},
        {ID_HELP_USING, &CHelpView::OnHelpUsing},
    };
    // The view's own table is tried first. IDs it does not list, such as ID_FILE_PRINT, go on to
    // the base class.
    return DispatchCommand<CHelpView>(this, kCommands, nId, pCmdUI) || CBrowserView::OnCmdMsg(nId, pCmdUI);
}

void CHelpView::OnContents()
{
    GoTo({"", "", m_strFolder});
}

// Uses Show and not GoTo, because a visit would erase the topics that Forward needs. With A, B, C
// visited and C current (index 2), Back shows B at index 1, and Forward stays possible since 1 + 1
// < 3.
void CHelpView::OnBack()
{
    if (m_history.CanGoBack())
        Show(m_history.Back());
}

void CHelpView::OnForward()
{
    if (m_history.CanGoForward())
        Show(m_history.Forward());
}

void CHelpView::OnUpdateBack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_history.CanGoBack());
}

void CHelpView::OnUpdateForward(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_history.CanGoForward());
}

void CHelpView::OnFind()
{
    CFindDlg dlg;
    dlg.m_strWhat = GetFindText();
    dlg.m_bMatchCase = IsMatchCase() ? 1 : 0;
    // OK with an empty box counts as a cancel, so there is no search for an empty text.
    if (dlg.DoModal() != IDOK || dlg.m_strWhat.empty())
        return;
    SearchAndTell(dlg.m_strWhat, dlg.m_bMatchCase != 0);
}

void CHelpView::OnFindNext()
{
    // Without an earlier search text there is nothing to repeat, so F3 opens the Find dialog
    // instead of doing nothing.
    if (GetFindText().empty())
        OnFind();
    else
        SearchAndTell(GetFindText(), IsMatchCase());
}

void CHelpView::SearchAndTell(const std::string& text, bool bMatchCase)
{
    if (!FindText(text, bMatchCase))
        AfxMessageBox("Cannot find \"" + text + "\" on this page.", MB_OK | MB_ICONINFORMATION);
}

void CHelpView::OnHelpUsing()
{
    // The page is expected beside the executable. Going through GoTo puts it in the history, so
    // Back returns to the page read before; m_strFolder is left alone, so Contents keeps listing
    // the folder chosen at start-up.
    GoTo({platform::JoinPath(FolderOf(AfxGetApp()->m_strExePath), "winhelp.html"), "",
          FolderOf(AfxGetApp()->m_strExePath)});
}

bool CHelpFrame::OnCreate()
{
    // The order matters: the toolbar must exist before its buttons are loaded. The first step that
    // fails ends the chain and makes the whole creation report false.
    return m_wndToolBar.Create(this) && m_wndToolBar.LoadToolBar(IDR_HELPFRAME) && m_wndStatusBar.Create(this) &&
           m_wndStatusBar.SetIndicators({ID_SEPARATOR});
}

bool CHelpApp::InitInstance()
{
    // Resources come first because the template refers to IDR_HELPFRAME, and the template must be
    // in place before OnFileNew uses it to make the document, frame and view.
    RegisterResources(WinhelpResources());
    AddDocTemplate(CSingleDocTemplate::Make<CHelpDoc, CHelpFrame, CHelpView>(IDR_HELPFRAME));
    OnFileNew();
    return true;
}

bool CHelpApp::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CHelpApp> kCommands[] = {{ID_APP_ABOUT, &CHelpApp::OnAppAbout}};
    // About is handled by the application because it needs nothing from the page or its view.
    return DispatchCommand<CHelpApp>(this, kCommands, nId, pCmdUI) || CWinApp::OnCmdMsg(nId, pCmdUI);
}

void CHelpApp::OnAppAbout()
{
    CDialog(IDD_ABOUTBOX).DoModal();
}
