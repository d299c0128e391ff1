// The application object and its single-document template: start-up with the command-line text,
// the new-document step (its failure at start-up ends the program with no window; a later failure
// leaves the window as it was), opening a document, help and the framework's own commands. No Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/docview.h"
#include "framework/frame.h"

enum DocStringIndex {
    DOCSTRING_WINDOWTITLE = 0,
    DOCSTRING_DOCNAME = 1,    // default document title
    DOCSTRING_FILENEWNAME = 2,
};

// Help commands.
inline constexpr unsigned HELP_CONTEXT = 1;
inline constexpr unsigned HELP_QUIT = 2;
inline constexpr unsigned HELP_CONTENTS = 3;

constexpr std::uint32_t RGB(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r & 0xFF) | static_cast<std::uint32_t>(g & 0xFF) << 8 |
           static_cast<std::uint32_t>(b & 0xFF) << 16;
}

// One resource number (menu, accelerators, toolbar, document string) with the factories of the
// document, frame and view it makes. The template owns the document and the frame.
class CSingleDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<std::unique_ptr<CFrameWnd>()>;
    using ViewFactory = std::function<std::unique_ptr<CView>()>;

    CSingleDocTemplate(int nResourceId, DocumentFactory makeDocument, FrameFactory makeFrame,
                       ViewFactory makeView);
    ~CSingleDocTemplate();

    template <class TDoc, class TFrame, class TView>
    static std::unique_ptr<CSingleDocTemplate> Make(int nResourceId)
    {
        return std::make_unique<CSingleDocTemplate>(
            nResourceId, [] { return std::make_unique<TDoc>(); },
            [] { return std::make_unique<TFrame>(); }, [] { return std::make_unique<TView>(); });
    }

    // New (path null) or open: creates document, frame and view the first time (frame hidden),
    // runs OnNewDocument / OnOpenDocument, and on success shows the frame and runs the view's
    // initial update. A failure with a frame just made destroys it; with an existing frame it
    // leaves the window and the document's title as they were. Returns the document or null.
    CDocument* OpenDocumentFile(const std::string* pPath);

    std::string GetDocString(DocStringIndex nIndex) const;
    int GetResourceId() const { return m_nResourceId; }
    CDocument* GetDocument() const { return m_pDocument.get(); }
    CFrameWnd* GetFrame() const { return m_pFrame.get(); }

private:
    bool CreateFrame();
    void SetDefaultTitle();
    void InitialUpdateFrame();
    void DropFrame();

    int m_nResourceId;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::unique_ptr<CDocument> m_pDocument;
    std::unique_ptr<CFrameWnd> m_pFrame;
};

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    // Register the document template and run OnFileNew here. Returning false ends the program.
    virtual bool InitInstance() { return true; }
    // Called when the program ends; answers its exit status.
    virtual int ExitInstance() { return 0; }

    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> pTemplate);
    // Deletes the template with its document, frame and view (done when the program ends).
    void ReleaseDocuments();
    CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }

    // Built-in commands: File > New, File > Open, File > Print Setup, Exit. Derived applications
    // dispatch their own table first and fall back to this.
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;
    void OnFileNew();
    // The file-open dialog (initial name "*.*", all files), then OpenDocumentFile.
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    // Makes the path absolute; the path of the open document only brings the window forward.
    CDocument* OpenDocumentFile(const std::string& path);

    // Colours of every dialog's background and text.
    void SetDialogBkColor(std::uint32_t nBackground = RGB(192, 192, 192),
                          std::uint32_t nText = RGB(0, 0, 0));

    // Opens the help file: HELP_CONTENTS, or HELP_CONTEXT at the anchor of nData.
    void WinHelp(std::uint32_t nData, unsigned nCommand = HELP_CONTEXT);

    std::string m_strCmdLine;      // the arguments joined by single blanks
    std::string m_strAppName;      // the application title: string AFX_IDS_APP_TITLE, else the program name
    std::string m_strExePath;      // the program's own path
    std::string m_strHelpFilePath; // m_strExePath + ".html"
    CFrameWnd* m_pMainWnd = nullptr; // the frame while it exists and is not destroyed
    std::uint32_t m_nDialogBackground = RGB(192, 192, 192);
    std::uint32_t m_nDialogText = RGB(0, 0, 0);
    bool m_bDialogColors = false;

private:
    std::unique_ptr<CSingleDocTemplate> m_pDocTemplate;
};

// The one application object (set by CWinApp's constructor).
CWinApp* AfxGetApp();
// The application title, or "" before there is an application.
std::string AfxGetAppName();
