// The application object, its single-document template and the help call.
#include "framework/app.h"

#include "framework/backend.h"
#include "framework/ui.h"
#include "platform/dos_files.h"

namespace {

// Holds the application object and drives its one document window. New and Open end in the
// template's OpenDocumentFile, which builds document, frame and view when no live frame exists and
// otherwise reuses them. The template owns the document and the frame, and the frame owns the
// view; the pointers between them and m_pMainWnd are plain, so the order of teardown matters.
// g_pApp is set by the constructor and gives the free functions their way to the application.
CWinApp* g_pApp = nullptr;

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    return platform::JoinPath(platform::GetCurrentDir(), path);
}

} // namespace

CWinApp* AfxGetApp()
{
    return g_pApp;
}

std::string AfxGetAppName()
{
    if (g_pApp == nullptr)
        return {};
    if (!g_pApp->m_strAppName.empty())
        return g_pApp->m_strAppName;
    std::string title = LoadString(AFX_IDS_APP_TITLE);
    if (!title.empty())
        return title;
    const std::string& exe = g_pApp->m_strExePath;
    std::size_t sep = platform::LastSeparator(exe);
    return sep == std::string::npos ? exe : exe.substr(sep + 1);
}

CSingleDocTemplate::CSingleDocTemplate(int nResourceId, DocumentFactory makeDocument,
                                       FrameFactory makeFrame, ViewFactory makeView)
    : m_nResourceId(nResourceId), m_makeDocument(std::move(makeDocument)),
      m_makeFrame(std::move(makeFrame)), m_makeView(std::move(makeView))
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    DropFrame();
}

std::string CSingleDocTemplate::GetDocString(DocStringIndex nIndex) const
{
    return GetSubString(LoadString(m_nResourceId), nIndex);
}

bool CSingleDocTemplate::CreateFrame()
{
    m_pFrame = m_makeFrame();
    CFrameWnd& frame = *m_pFrame;
    frame.m_nResourceId = m_nResourceId;
    frame.m_pMenu = FindMenu(m_nResourceId);
    frame.m_pAccelerators = FindAccelerators(m_nResourceId);
    std::unique_ptr<CView> view = m_makeView();
    // The links are made before either OnCreate runs, so both can already reach the document, the
    // view and the frame.
    view->m_pDocument = m_pDocument.get();
    view->m_pFrame = &frame;
    m_pDocument->m_pView = view.get();
    frame.m_pView = std::move(view);
    // The view is created first, and a refusal there skips the frame's OnCreate. The half-built
    // set stays in place for OpenDocumentFile to drop.
    if (!frame.m_pView->OnCreate() || !frame.OnCreate())
        return false;
    GetBackend().FrameCreated(frame);
    if (CWinApp* pApp = AfxGetApp())
        pApp->m_pMainWnd = &frame;
    return true;
}

// Takes the window down before the objects behind it. The document's m_pView is cleared before the
// frame deletes the view, and the document goes last because the view holds a plain pointer to it.
// Works with either part missing, as after a failed creation.
void CSingleDocTemplate::DropFrame()
{
    if (m_pFrame != nullptr)
        m_pFrame->DestroyWindow();
    if (m_pDocument != nullptr)
        m_pDocument->m_pView = nullptr;
    m_pFrame.reset();
    m_pDocument.reset();
}

void CSingleDocTemplate::SetDefaultTitle()
{
    std::string name = GetDocString(DOCSTRING_DOCNAME);
    m_pDocument->m_strTitle = name.empty() ? "Untitled" : name;
}

void CSingleDocTemplate::InitialUpdateFrame()
{
    CFrameWnd& frame = *m_pFrame;
    frame.OnUpdateFrameTitle();
    frame.ShowWindow();
    if (CView* pView = frame.GetActiveView())
        pView->OnInitialUpdate();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const std::string* pPath)
{
    bool bCreated = false;
    if (m_pFrame == nullptr || m_pFrame->IsDestroyed()) {
        // A destroyed window's frame object may still be held here; it and its view go before the
        // document they point to is replaced.
        m_pFrame.reset();
        m_pDocument = m_makeDocument();
        if (!CreateFrame()) {
            DropFrame();
            return nullptr;
        }
        bCreated = true;
    }
    CDocument& document = *m_pDocument;
    // Kept because SetDefaultTitle changes the title before OnNewDocument can refuse.
    std::string oldTitle = document.m_strTitle;
    bool bOk = false;
    if (pPath == nullptr) {
        SetDefaultTitle();
        bOk = document.OnNewDocument();
    } else {
        bOk = document.OnOpenDocument(*pPath);
        // The path is set here only after success, so a refused open does not give the document
        // the new name.
        if (bOk)
            document.SetPathName(*pPath);
    }
    if (!bOk) {
        if (bCreated)
            DropFrame();
        else if (pPath == nullptr)
            document.m_strTitle = oldTitle; // a failed New leaves the window as it was
        return nullptr;
    }
    InitialUpdateFrame();
    return &document;
}

CWinApp::CWinApp()
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // Released while g_pApp is still set, so code run by the window's destruction can still call
    // AfxGetApp.
    m_pDocTemplate.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> pTemplate)
{
    m_pDocTemplate = std::move(pTemplate);
}

void CWinApp::ReleaseDocuments()
{
    m_pDocTemplate.reset();
    m_pMainWnd = nullptr;
}

bool CWinApp::OnCmdMsg(int nId, CCmdUI* pCmdUI)
{
    static const CCommandEntry<CWinApp> kCommands[] = {
        {ID_FILE_NEW, &CWinApp::OnFileNew},
        {ID_FILE_OPEN, &CWinApp::OnFileOpen},
        {ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup},
        {ID_APP_EXIT, &CWinApp::OnAppExit},
    };
    return DispatchCommand<CWinApp>(this, kCommands, nId, pCmdUI);
}

void CWinApp::OnFileNew()
{
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CFileDialog dialog(true, "", "*.*", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    if (dialog.DoModal() == IDOK)
        OpenDocumentFile(dialog.GetPathName());
}

void CWinApp::OnFilePrintSetup()
{
    GetBackend().PrintSetup();
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd != nullptr)
        m_pMainWnd->DestroyWindow();
}

CDocument* CWinApp::OpenDocumentFile(const std::string& path)
{
    if (m_pDocTemplate == nullptr)
        return nullptr;
    std::string fullPath = AbsolutePath(path);
    CDocument* pDocument = m_pDocTemplate->GetDocument();
    CFrameWnd* pFrame = m_pDocTemplate->GetFrame();
    // A destroyed frame does not count as open, so the same path then goes through the template
    // and gets a new window.
    bool bOpen = pDocument != nullptr && pFrame != nullptr && !pFrame->IsDestroyed();
    if (bOpen && !fullPath.empty() && pDocument->GetPathName() == fullPath)
        return pDocument; // already open: only brought forward
    return m_pDocTemplate->OpenDocumentFile(&fullPath);
}

void CWinApp::SetDialogBkColor(std::uint32_t nBackground, std::uint32_t nText)
{
    m_nDialogBackground = nBackground;
    m_nDialogText = nText;
    // Set even when the defaults are passed, so a call with no arguments still counts as a choice
    // of colours.
    m_bDialogColors = true;
}

void CWinApp::WinHelp(std::uint32_t nData, unsigned nCommand)
{
    if (nCommand == HELP_QUIT)
        return;
    GetBackend().ShowHelp(m_strHelpFilePath, nCommand, nData);
}
