/*
 * Shows a file or a text in a scrolling window, and also prints it, saves it and copies from it.
 * MakeViewerModel turns a CViewerContent into a byte source with a line model on top, and window,
 * print and save all read through that pair. OpenViewer parks the content in PendingContent, and
 * CViewerDoc takes it from there when the framework makes the document. CViewerView keeps no text:
 * it asks the line model for one row at a time, by position in the source. Find, Go To and the
 * status bar work with the same positions.
 */
#include "companions/viewer/viewer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "companions/viewer/view_name.h"
#include "platform/dos_files.h"

namespace viewer {

namespace {

// Defined before kViewerResources, which uses it in its initializer; objects in one file are
// initialized from top to bottom. The key after a tab is only label text: Ctrl keys work through
// the accelerator table below, while Q is handled in CViewerView::OnChar.
const CMenuPopupTemplate kFileMenu = {"&File",
                                      {{"Save &As...\tCtrl+S", ID_FILE_SAVE_AS},
                                       {},
                                       {"&Print...\tCtrl+P", ID_FILE_PRINT},
                                       {"Print Pre&view", ID_FILE_PRINT_PREVIEW},
                                       {"P&rint Setup...", ID_FILE_PRINT_SETUP},
                                       {},
                                       {"E&xit\tQ", ID_APP_EXIT}}};

// The control numbers here must agree with those the dialog classes below pass to DDX_Text,
// DDX_Check and SetDlgItemText. Some controls change at run time: the hex box is hidden for text,
// the Go To label is replaced for hex rows, and the empty About line receives the program's name.
// A new command needs an entry in a command table of CViewerDoc or CViewerView as well as its menu
// line.
const CResourceTable kViewerResources = {
    .dialogs =
        {
            {.nId = IDD_VIEWER_FIND, .pszCaption = "Find", .x = 0, .y = 0, .cx = 220, .cy = 58,
             .controls =
                 {
                     {CTRL_LABEL, IDC_STATIC, "Fi&nd what:", 6, 8, 40, 8},
                     {CTRL_EDIT, IDC_FIND_TEXT, "", 48, 6, 110, 12, STYLE_AUTOHSCROLL},
                     {CTRL_CHECKBOX, IDC_FIND_MATCHCASE, "Match &case", 6, 26, 80, 10},
                     {CTRL_CHECKBOX, IDC_FIND_HEX, "&Hex bytes", 6, 40, 80, 10},
                     {CTRL_BUTTON, IDOK, "&Find Next", 164, 6, 50, 14, STYLE_DEFAULT},
                     {CTRL_BUTTON, IDCANCEL, "Cancel", 164, 24, 50, 14},
                 }},
            {.nId = IDD_VIEWER_GOTO, .pszCaption = "Go To", .x = 0, .y = 0, .cx = 180, .cy = 46,
             .controls =
                 {
                     {CTRL_LABEL, IDC_GOTO_LABEL, "&Line number:", 6, 8, 60, 8},
                     {CTRL_EDIT, IDC_GOTO_TEXT, "", 68, 6, 52, 12, STYLE_AUTOHSCROLL},
                     {CTRL_BUTTON, IDOK, "OK", 126, 6, 48, 14, STYLE_DEFAULT},
                     {CTRL_BUTTON, IDCANCEL, "Cancel", 126, 24, 48, 14},
                 }},
            {.nId = IDD_VIEWER_ABOUT, .pszCaption = "About", .x = 0, .y = 0, .cx = 180, .cy = 58,
             .controls =
                 {
                     {CTRL_ICON, IDC_STATIC, "", 8, 8, 20, 20},
                     {CTRL_LABEL, IDC_ABOUT_NAME, "", 36, 8, 138, 8},
                     {CTRL_LABEL, IDC_STATIC, "Corvane Version 1.5", 36, 20, 138, 8},
                     {CTRL_BUTTON, IDOK, "OK", 65, 38, 50, 14, STYLE_DEFAULT},
                 }},
        },
    .menus = {{IDR_VIEWER,
               {kFileMenu,
                {"&Edit",
                 {{"&Copy\tCtrl+C", ID_EDIT_COPY},
                  {},
                  {"&Find...\tCtrl+F", ID_VIEWER_FIND},
                  {"Find &Next\tF3", ID_VIEWER_FIND_NEXT},
                  {"&Go To...\tCtrl+G", ID_VIEWER_GOTO}}},
                {"&View",
                 {{"Next &Page\tSpace", ID_VIEWER_NEXT_PAGE},
                  {"P&revious Page\tB", ID_VIEWER_PREV_PAGE},
                  {"&Top\tHome", ID_VIEWER_TOP},
                  {"&Bottom\tEnd", ID_VIEWER_BOTTOM},
                  {},
                  {"&Status Bar", ID_VIEW_STATUS_BAR}}},
                {"&Help", {{"&Contents", ID_VIEWER_HELP}, {}, {"&About...", ID_APP_ABOUT}}}}}},
    .accelerators = {{IDR_VIEWER,
                      {{'S', ACCEL_CTRL, ID_FILE_SAVE_AS},
                       {'P', ACCEL_CTRL, ID_FILE_PRINT},
                       {'C', ACCEL_CTRL, ID_EDIT_COPY},
                       {VKEY_INSERT, ACCEL_CTRL, ID_EDIT_COPY},
                       {'F', ACCEL_CTRL, ID_VIEWER_FIND},
                       {VKEY_F1 + 2, ACCEL_NONE, ID_VIEWER_FIND_NEXT},
                       {'G', ACCEL_CTRL, ID_VIEWER_GOTO}}}},
    .strings = {{IDR_VIEWER, "\nViewer\n"},
                {ID_VIEWER_FIND, "Find a text or hex bytes"},
                {ID_VIEWER_FIND_NEXT, "Find the next match"},
                {ID_VIEWER_GOTO, "Go to a line or an offset"},
                {ID_VIEWER_NEXT_PAGE, "Show the next page"},
                {ID_VIEWER_PREV_PAGE, "Show the previous page"},
                {ID_VIEWER_TOP, "Show the first page"},
                {ID_VIEWER_BOTTOM, "Show the last page"},
                {ID_VIEWER_HELP, "Help contents"}},
};

// Hands the content from OpenViewer to CViewerDoc::OnNewDocument. The document template creates
// the document itself from its type, so the content cannot be given to a constructor.
std::optional<CViewerContent>& PendingContent()
{
    static std::optional<CViewerContent> content;
    return content;
}

// The caller fills the public members, runs DoModal and reads them back after IDOK, as OnFind
// does. DoDataExchange ties each member to its control.
class CFindDlg : public CDialog {
public:
    explicit CFindDlg(bool bHexMode) : CDialog(IDD_VIEWER_FIND), m_bHexMode(bHexMode) {}
    std::string m_strText;
    bool m_bMatchCase = false;
    bool m_bHex = false;

protected:
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Hex bytes can be searched only in a hex view. FindFrom tests IsHex() again, so a tick
        // kept in m_bHex has no effect on a text view.
        ShowDlgItem(IDC_FIND_HEX, m_bHexMode);
        GotoDlgCtrl(IDC_FIND_TEXT);
        return true;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_FIND_TEXT, m_strText);
        DDX_Check(pDX, IDC_FIND_MATCHCASE, m_bMatchCase);
        DDX_Check(pDX, IDC_FIND_HEX, m_bHex);
    }

private:
    bool m_bHexMode;
};

// Returns the entry as typed; CViewerView::GoTo parses it, since its meaning depends on the view:
// a decimal line number for text, a hex offset for hex rows.
class CGoToDlg : public CDialog {
public:
    explicit CGoToDlg(bool bHexMode) : CDialog(IDD_VIEWER_GOTO), m_bHexMode(bHexMode) {}
    std::string m_strWhere;

protected:
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_bHexMode)
            SetDlgItemText(IDC_GOTO_LABEL, "&Offset (hex):");
        GotoDlgCtrl(IDC_GOTO_TEXT);
        return true;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_GOTO_TEXT, m_strWhere); }

private:
    bool m_bHexMode;
};

// The name is filled in at run time because several programs share this viewer and its resources.
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_VIEWER_ABOUT) {}

protected:
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowText("About " + AfxGetAppName());
        SetDlgItemText(IDC_ABOUT_NAME, AfxGetAppName());
        return true;
    }
};

// The caller's title, else the file's name.
std::string TitleOf(const CViewerContent& content)
{
    // With neither title nor path the answer is empty, and OnNewDocument then keeps the title the
    // framework gave. A path of "docs/a.txt" without a title gives "a.txt".
    if (!content.strTitle.empty() || content.strPath.empty())
        return content.strTitle;
    std::size_t sep = platform::LastSeparator(content.strPath);
    return sep == std::string::npos ? content.strPath : content.strPath.substr(sep + 1);
}

// Repeats write until all bytes are out, since one call may take only part of them. A call
// interrupted by a signal is tried again; any other error, or a call that writes nothing, ends
// with false and may leave part of the bytes written. Empty input succeeds without a write.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t nDone = 0;
    while (nDone < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + nDone, bytes.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads a number in base 10 or 16, with blanks ignored wherever they stand: "00 1f" in base 16
// gives 31. Use value only when the answer is true, because a bad digit is noticed halfway: "12g"
// in base 16 fails with 18 already stored.
bool ParseUnsigned(const std::string& text, int nBase, std::uint64_t& value)
{
    std::string digits;
    for (char c : text) {
        if (c != ' ' && c != '\t')
            digits += c;
    }
    // The prefix goes only when something follows it. A bare "0x" keeps its x and is refused by
    // the digit test.
    if (nBase == 16 && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    // Sixteen hex digits fill 64 bits exactly and sixteen decimal digits need fewer, so the sum
    // below cannot overflow. Leading zeros count towards the limit.
    if (digits.empty() || digits.size() > 16)
        return false;
    value = 0;
    for (char c : digits) {
        // 99 stands for a character that is no digit; it is above both bases, so the next test
        // refuses it just as it refuses 'a' in base 10.
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (d >= nBase)
            return false;
        value = value * static_cast<std::uint64_t>(nBase) + static_cast<std::uint64_t>(d);
    }
    return true;
}

} // namespace

// On failure model is left as it was and error holds the text for the caller to show; nothing is
// displayed here. The line model works on *pSource, so the source must live as long as the lines.
// CViewerModel declares pSource first, which makes pLines go first on destruction.
bool MakeViewerModel(const CViewerContent& content, CViewerModel& model, std::string& error)
{
    if (!content.strPath.empty()) {
        auto file = std::make_unique<CFileSource>();
        bool bOpened = file->Open(content.strPath);
        // Saved at once, because unlink may set errno itself and the message would then name the
        // wrong reason.
        int nError = errno;
        if (content.bRemoveFile)
            unlink(content.strPath.c_str()); // an open file stays readable; a failed one is not left behind
        if (!bOpened) {
            error = "cant open file " + content.strPath + ": " + std::strerror(nError);
            return false;
        }
        model.pSource = std::move(file);
    } else {
        model.pSource = std::make_unique<CTextSource>(content.strText);
    }
    if (content.bHex)
        model.pLines = std::make_unique<CHexRows>(*model.pSource);
    else
        model.pLines = std::make_unique<CTextLines>(*model.pSource);
    return true;
}

// The order matters. Resources are registered before the template that refers to IDR_VIEWER, and
// the content is parked before OnFileNew, which creates the document that takes it.
bool OpenViewer(CWinApp& app, CViewerContent content)
{
    RegisterResources(kViewerResources);
    PendingContent() = std::move(content);
    app.AddDocTemplate(CSingleDocTemplate::Make<CViewerDoc, CViewerFrame, CViewerView>(IDR_VIEWER));
    app.OnFileNew();
    // The document has moved the content out by now. Emptying the slot lets a later new document
    // start with a default content instead of the moved-from one.
    PendingContent().reset();
    // The window may be absent or already destroyed, for instance after OnNewDocument refused a
    // file that could not be opened.
    return app.m_pMainWnd != nullptr && !app.m_pMainWnd->IsDestroyed();
}

// Builds document and view by hand, without template or frame, so OnNewDocument never runs and its
// steps are repeated here: model, error message, title. The answer tells only whether the content
// could be read; what happens in the print dialog does not change it.
bool PrintViewerContent(CViewerContent content)
{
    CViewerDoc doc;
    doc.m_content = std::move(content);
    std::string error;
    if (!MakeViewerModel(doc.m_content, doc.m_model, error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    doc.SetTitle(TitleOf(doc.m_content));
    // Declared after doc, so it is destroyed first and its m_pDocument stays valid for its whole
    // life.
    CViewerView view;
    view.m_pDocument = &doc;
    view.Print(false);
    return true;
}

std::string ChooseViewerFile(const std::string& text)
{
    if (text.empty()) {
        CFileDialog dlg(true, "", "*.*", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
        return dlg.DoModal() == IDOK ? dlg.GetPathName() : std::string();
    }
    // Each candidate is tested under its resolved name, so "NOTES.TXT" is accepted when the folder
    // holds notes.txt. FindNamedFile answers with the name as written, which is why it is resolved
    // once more for the return value.
    std::string name = FindNamedFile(text, [](const std::string& candidate) {
        return IsViewableFile(platform::ResolvePathNoCase(candidate));
    });
    if (name.empty()) {
        AfxMessageBox("File not found: " + text, MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    return platform::ResolvePathNoCase(name);
}

bool SaveViewerContent(const CViewerContent& content, const CLineModel& lines, const std::string& path)
{
    // The new text goes to a file beside the target and replaces it once complete, so saving over
    // the very file on show never reads what it is writing.
    std::size_t sep = platform::LastSeparator(path);
    // The folder is "." for a bare name and "/" for a file in the root: "/out.txt" has its
    // separator at 0, where a plain cut would give an empty folder. Using the target's own folder
    // matters because rename cannot move a file to another file system.
    std::string dir = sep == std::string::npos ? "." : path.substr(0, sep == 0 ? 1 : sep);
    std::string temp = platform::JoinPath(dir, ".cvXXXXXX");
    // mkstemp replaces the X's inside temp itself, so temp afterwards holds the real name that
    // rename and unlink need.
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    struct stat st;
    // mkstemp makes a file only its owner can use. An existing target passes its permission bits
    // on, with the file type masked off; a new file gets 0644.
    fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    const CByteSource& source = lines.Source();
    bool bOk = true;
    std::string piece;
    if (content.bHex) {
        // Rows are gathered in piece and written once it reaches 1 MiB, so a large source needs
        // neither a write for each row nor memory for the whole dump. What remains is written
        // after the loop.
        for (std::uint64_t nAt = 0; bOk && nAt < source.Size(); nAt += CHexRows::ROW_BYTES) {
            piece += HexRow(nAt, source.Bytes(nAt, nAt + CHexRows::ROW_BYTES)) + "\n";
            if (piece.size() >= 1024 * 1024) {
                bOk = WriteAll(fd, piece);
                piece.clear();
            }
        }
        // The dump ends with a line holding just the end offset, which shows the length of the
        // source. An empty source has no rows and gives an empty file.
        if (source.Size() > 0)
            piece += HexOffset(source.Size()) + "\n";
        bOk = bOk && WriteAll(fd, piece);
    } else {
        for (std::uint64_t nAt = 0; bOk && nAt < source.Size(); nAt += 1024 * 1024) {
            piece.clear();
            source.Read(nAt, 1024 * 1024, piece);
            bOk = WriteAll(fd, piece);
        }
    }
    // close stands first so that it runs even after a failed write. Its own result counts too,
    // since some write errors are reported only there.
    bOk = close(fd) == 0 && bOk;
    if (bOk && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    // Reached after any failure once the temporary file exists. The target has not been touched.
    unlink(temp.c_str());
    return false;
}

CViewerDoc::~CViewerDoc() = default;

// False tells the framework that the document could not be made, and the user has then seen the
// reason. Without a parked content the default one is used, which shows an empty text.
bool CViewerDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    if (PendingContent().has_value())
        m_content = std::move(*PendingContent());
    std::string error;
    if (!MakeViewerModel(m_content, m_model, error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::string title = TitleOf(m_content);
    // SetTitle is called in both cases; for a content with no name of its own it repeats the title
    // already there.
    SetTitle(title.empty() ? GetTitle() : title);
    return true;
}

// The document answers the commands in its own table and leaves the others to CDocument.
// CViewerView::OnCmdMsg follows the same pattern.
bool CViewerDoc::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CViewerDoc> kCommands[] = {{ID_FILE_SAVE_AS, &CViewerDoc::OnFileSaveAs}};
    return DispatchCommand<CViewerDoc>(this, kCommands, nId, pCmdUI) || CDocument::OnCmdMsg(nId, pCmdUI);
}

void CViewerDoc::OnFileSaveAs()
{
    CFileDialog dlg(false, "", m_content.strSaveName.empty() ? "*.*" : m_content.strSaveName,
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    if (dlg.DoModal() != IDOK)
        return;
    // pLines is set whenever OnNewDocument succeeded. SaveViewerContent gives no reason for a
    // failure, hence the general message.
    if (!SaveViewerContent(m_content, *m_model.pLines, dlg.GetPathName()))
        AfxMessageBox("cant create output file");
}

// The bar must exist before it can take panes. Its single pane has index 0, the one OnTopChanged
// writes to.
bool CViewerFrame::OnCreate()
{
    return m_wndStatusBar.Create(this) && m_wndStatusBar.SetIndicators({ID_SEPARATOR});
}

// Null without a document or before its model is made, so each caller tests it. The cast relies on
// this view being attached to a CViewerDoc, as OpenViewer and PrintViewerContent do.
CLineModel* CViewerView::Lines() const
{
    auto* pDoc = static_cast<CViewerDoc*>(GetDocument());
    return pDoc != nullptr ? pDoc->m_model.pLines.get() : nullptr;
}

bool CViewerView::IsHex() const
{
    auto* pDoc = static_cast<CViewerDoc*>(GetDocument());
    return pDoc != nullptr && pDoc->m_content.bHex;
}

// Positions in this view are byte offsets in the source, for text and hex alike. Without a model
// the end is 0, which makes the view empty.
std::uint64_t CViewerView::GetEndPosition() const
{
    return Lines() != nullptr ? Lines()->End() : 0;
}

std::uint64_t CViewerView::GetLineStart(std::uint64_t nPosition) const
{
    return Lines() != nullptr ? Lines()->LineStart(nPosition) : 0;
}

std::uint64_t CViewerView::GetNextLine(std::uint64_t nStart) const
{
    return Lines() != nullptr ? Lines()->NextLine(nStart) : 0;
}

// Builds one row for display: its text, the source offset of each shown element, and the marks to
// highlight. Marks are half-open index ranges into the shown text, not source offsets.
CLine CViewerView::GetLine(std::uint64_t nStart) const
{
    CLine line;
    if (Lines() == nullptr)
        return line;
    CShownText shown = Lines()->Show(nStart);
    line.text = shown.text;
    line.positions = shown.sourceOf;
    for (const auto& [nBegin, nEnd] : shown.special)
        line.marks.push_back({nBegin, nEnd, LINEMARK_SPECIAL});
    // The last match is kept as a source range, so each row works out which part of it it shows.
    // With a match of 4 bytes at 100 and a row showing offsets 98 to 101, indexes 2 and 3 lie
    // inside and the mark is {2, 4}; the next row marks the rest. Elements with NO_SOURCE belong
    // to no byte and split a match into several marks.
    if (m_nFoundAt != NOT_FOUND) {
        std::uint64_t nFoundEnd = m_nFoundAt + m_nFoundLength;
        std::size_t i = 0;
        while (i < shown.sourceOf.size()) {
            auto found = [&](std::size_t k) {
                return shown.sourceOf[k] != NO_SOURCE && shown.sourceOf[k] >= m_nFoundAt && shown.sourceOf[k] < nFoundEnd;
            };
            if (found(i)) {
                std::size_t j = i;
                while (j < shown.sourceOf.size() && found(j))
                    ++j;
                line.marks.push_back({i, j, LINEMARK_FOUND});
                i = j;
            } else {
                ++i;
            }
        }
    }
    return line;
}

void CViewerView::OnInitialUpdate()
{
    // Called by hand so that the status bar has its text before the first scroll.
    OnTopChanged();
    Refresh();
}

void CViewerView::OnTopChanged()
{
    CFrameWnd* pFrame = GetParentFrame();
    auto* pViewerFrame = dynamic_cast<CViewerFrame*>(pFrame);
    // A view printed without a window has no viewer frame, so there is no status bar to update.
    if (pViewerFrame == nullptr || Lines() == nullptr)
        return;
    std::uint64_t nEnd = GetEndPosition();
    std::string text;
    // An empty source is handled first, which also keeps the division below from dividing by zero.
    // The bottom is tested before the percentage because the top line of the last page still lies
    // before the end and would give less than 100. A top line at 250 of 1000 gives "25%".
    if (nEnd == 0)
        text = "(empty)";
    else if (IsAtBottom())
        text = "(END)";
    else
        text = std::to_string(static_cast<unsigned>(GetTopLine() * 100 / nEnd)) + "%";
    if (IsHex())
        text = "Offset " + HexOffset(GetTopLine()) + "  " + text;
    pViewerFrame->m_wndStatusBar.SetPaneText(0, text);
}

bool CViewerView::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CViewerView> kCommands[] = {
        {ID_VIEWER_FIND, &CViewerView::OnFind},
        {ID_VIEWER_FIND_NEXT, &CViewerView::OnFindNext},
        {ID_VIEWER_GOTO, &CViewerView::OnGoTo},
        {ID_EDIT_COPY, &CViewerView::OnEditCopy},
        {ID_FILE_PRINT, &CViewerView::OnFilePrint},
        {ID_FILE_PRINT_PREVIEW, &CViewerView::OnFilePrintPreview},
        {ID_VIEWER_NEXT_PAGE, &CViewerView::OnNextPage},
        {ID_VIEWER_PREV_PAGE, &CViewerView::OnPrevPage},
        {ID_VIEWER_TOP, &CViewerView::OnTop},
        {ID_VIEWER_BOTTOM, &CViewerView::OnBottom},
        {ID_VIEWER_HELP, &CViewerView::OnHelp},
        {ID_APP_ABOUT, &CViewerView::OnAbout},
    };
    return DispatchCommand<CViewerView>(this, kCommands, nId, pCmdUI) || CLineView::OnCmdMsg(nId, pCmdUI);
}

// Space goes through the frame as a command, just as the menu item does. Return scrolls directly
// because no command exists for a single line.
bool CViewerView::OnKey(int nVirtualKey, unsigned nModifiers)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr)
        return false;
    switch (nVirtualKey) {
    case VKEY_SPACE: return pFrame->SendCommand(ID_VIEWER_NEXT_PAGE);
    case VKEY_RETURN: ScrollLines(1); return true;
    default: return CLineView::OnKey(nVirtualKey, nModifiers);
    }
}

// Letters are told apart by case: g goes to the top and G to the bottom. An unlisted character
// answers false, so it counts as not handled.
bool CViewerView::OnChar(char32_t ch)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr)
        return false;
    switch (ch) {
    case U' ':
    case U'f': return pFrame->SendCommand(ID_VIEWER_NEXT_PAGE);
    case U'b': return pFrame->SendCommand(ID_VIEWER_PREV_PAGE);
    case U'j': ScrollLines(1); return true;
    case U'k': ScrollLines(-1); return true;
    case U'g': return pFrame->SendCommand(ID_VIEWER_TOP);
    case U'G': return pFrame->SendCommand(ID_VIEWER_BOTTOM);
    case U'/': return pFrame->SendCommand(ID_VIEWER_FIND);
    case U'n': return pFrame->SendCommand(ID_VIEWER_FIND_NEXT);
    case U'q':
    case U'Q': return pFrame->SendCommand(ID_APP_EXIT);
    default: return false;
    }
}

// Searches forward from nFrom without starting again at the top. After a miss the earlier match
// stays marked and remains the point from which Find Next continues.
bool CViewerView::FindFrom(std::uint64_t nFrom)
{
    CFindPattern pattern;
    pattern.bMatchCase = m_bMatchCase;
    if (IsHex() && m_bFindHex) {
        if (!ParseHexBytes(m_strFindText, pattern.bytes)) {
            AfxMessageBox("Please enter hex bytes, such as 0d 0a.");
            return false;
        }
        // Bytes given in hex must match exactly. With case ignored, 41 would also find 61, since
        // these are the codes of A and a.
        pattern.bMatchCase = true;
    } else {
        pattern.bytes = m_strFindText;
    }
    std::uint64_t nAt = Lines() != nullptr ? FindForward(Lines()->Source(), nFrom, pattern) : NOT_FOUND;
    if (nAt == NOT_FOUND) {
        AfxMessageBox("Cannot find \"" + m_strFindText + "\"", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Position and length are stored before Refresh, because GetLine reads them to mark the match.
    m_nFoundAt = nAt;
    m_nFoundLength = pattern.bytes.size();
    EnsureVisible(nAt);
    Refresh();
    return true;
}

void CViewerView::OnFind()
{
    CFindDlg dlg(IsHex());
    dlg.m_strText = m_strFindText;
    dlg.m_bMatchCase = m_bMatchCase;
    dlg.m_bHex = m_bFindHex;
    // Cancel or an empty text leaves the previous search as it was, so Find Next can still repeat
    // it.
    if (dlg.DoModal() != IDOK || dlg.m_strText.empty())
        return;
    m_strFindText = dlg.m_strText;
    m_bMatchCase = dlg.m_bMatchCase;
    m_bFindHex = dlg.m_bHex;
    // Starts at the top of the page and not after the last match, so a hit already on the screen
    // can be found.
    FindFrom(GetTopLine());
}

void CViewerView::OnFindNext()
{
    if (m_strFindText.empty()) {
        OnFind();
        return;
    }
    // One byte further is enough to leave the old match and still find one that overlaps it: "aa"
    // in "aaa" is found at 0 and then at 1.
    FindFrom(m_nFoundAt == NOT_FOUND ? GetTopLine() : m_nFoundAt + 1);
}

bool CViewerView::GoTo(const std::string& where)
{
    std::uint64_t nValue = 0;
    if (Lines() == nullptr)
        return false;
    if (IsHex()) {
        if (!ParseUnsigned(where, 16, nValue)) {
            AfxMessageBox("Please enter an offset in hex digits.");
            return false;
        }
        SetTopLine(nValue);
    } else {
        if (!ParseUnsigned(where, 10, nValue) || nValue == 0) {
            AfxMessageBox("Please enter a line number from 1.");
            return false;
        }
        SetTopLine(Lines()->StartOfLine(nValue - 1));
    }
    return true;
}

void CViewerView::OnGoTo()
{
    CGoToDlg dlg(IsHex());
    dlg.m_strWhere = m_strGoTo;
    if (dlg.DoModal() != IDOK)
        return;
    // Kept even when GoTo refuses it, so the next dialog opens with the entry ready to correct.
    m_strGoTo = dlg.m_strWhere;
    GoTo(m_strGoTo);
}

void CViewerView::OnEditCopy()
{
    CopyTextToClipboard(CopiedText());
}

std::string CViewerView::CopiedText() const
{
    if (!HasSelection() || Lines() == nullptr)
        return GetViewText();
    std::uint64_t nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    // A text selection is copied as the source's own bytes, not as the characters shown for them.
    if (!IsHex())
        return Lines()->Source().Bytes(nStart, nEnd);
    std::string rows;
    // Hex copies whole rows: LineStart moves back to the row holding the first selected byte, and
    // the loop runs until a row starts at or after nEnd, which is exclusive.
    for (std::uint64_t nRow = Lines()->LineStart(nStart); nRow < nEnd && nRow < GetEndPosition();
         nRow = Lines()->NextLine(nRow))
        rows += Lines()->Show(nRow).text + "\n";
    return rows;
}

void CViewerView::OnFilePrint()
{
    Print(false);
}

void CViewerView::OnFilePrintPreview()
{
    // The argument chooses the preview; OnFilePrint passes false for printing itself.
    Print(true);
}

void CViewerView::OnHelp()
{
    AfxGetApp()->WinHelp(0, HELP_CONTENTS);
}

void CViewerView::OnAbout()
{
    CAboutDlg().DoModal();
}

} // namespace viewer
