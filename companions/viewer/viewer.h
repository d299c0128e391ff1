// The one viewer window of more, hd and the companions' results: a read-only window over a file of
// any size (read lazily) or over a text a program made, as text lines or as hex dump rows, with
// Save As, Print, Print Preview, Copy, Find, Find Next, Go to, the paging keys of more (Space, b, q)
// beside the usual ones, Help and an About box. No Qt: the window is the framework's line view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "companions/viewer/byte_source.h"
#include "companions/viewer/find.h"
#include "companions/viewer/line_model.h"
#include "framework/framework.h"

namespace viewer {

// Resource numbers 29000-29099 are the viewer's.
inline constexpr int IDR_VIEWER = 29000;
inline constexpr int IDD_VIEWER_FIND = 29010;
inline constexpr int IDD_VIEWER_GOTO = 29011;
inline constexpr int IDD_VIEWER_ABOUT = 29012;
inline constexpr int IDC_FIND_TEXT = 29020;
inline constexpr int IDC_FIND_MATCHCASE = 29021;
inline constexpr int IDC_FIND_HEX = 29022;
inline constexpr int IDC_GOTO_TEXT = 29023;
inline constexpr int IDC_GOTO_LABEL = 29024;
inline constexpr int IDC_ABOUT_NAME = 29025;
inline constexpr int ID_VIEWER_FIND = 29030;
inline constexpr int ID_VIEWER_FIND_NEXT = 29031;
inline constexpr int ID_VIEWER_GOTO = 29032;
inline constexpr int ID_VIEWER_NEXT_PAGE = 29033;
inline constexpr int ID_VIEWER_PREV_PAGE = 29034;
inline constexpr int ID_VIEWER_TOP = 29035;
inline constexpr int ID_VIEWER_BOTTOM = 29036;
inline constexpr int ID_VIEWER_HELP = 29039;

struct CViewerContent {
    std::string strTitle;     // the document title in the caption
    std::string strText;      // the bytes shown when strPath is empty
    std::string strPath;      // a file shown instead, read lazily
    bool bRemoveFile = false; // strPath is the caller's temporary: removed when the program ends
    bool bHex = false;        // hex dump rows instead of text lines
    std::string strSaveName;  // the name Save As offers ("*.*" when empty)
};

// The source and paging model of a content; false with the reason in error when the file cannot
// be read. A file to remove is removed here, opened or not.
struct CViewerModel {
    std::unique_ptr<CByteSource> pSource;
    std::unique_ptr<CLineModel> pLines;
};
bool MakeViewerModel(const CViewerContent& content, CViewerModel& model, std::string& error);

// Registers the viewer's resources, then opens the main window of app on content. Call from
// InitInstance and answer its result: false when no window could be made (a message said why).
bool OpenViewer(CWinApp& app, CViewerContent content);

// The print dialog for content (no window), then printing; false when it cannot be read (a message
// said why). For `more /p FILE` and the like: InitInstance then answers false and the program ends.
bool PrintViewerContent(CViewerContent content);

// The first argument of a file viewer's command line as the file to open: the name the text holds
// (see FindNamedFile, looked up again without regard to case), else a message naming the text and
// an empty answer. An empty text asks for a file with the open dialog (empty on Cancel).
std::string ChooseViewerFile(const std::string& text);

// Save As: the bytes shown, or for hex rows the dump text (every row, then the end offset).
bool SaveViewerContent(const CViewerContent& content, const CLineModel& lines, const std::string& path);

class CViewerDoc : public CDocument {
public:
    ~CViewerDoc() override;
    bool OnNewDocument() override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;

    CViewerContent m_content;
    CViewerModel m_model;

    void OnFileSaveAs();
};

class CViewerView : public CLineView {
public:
    void OnInitialUpdate() override;
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;
    bool OnKey(int nVirtualKey, unsigned nModifiers) override;
    bool OnChar(char32_t ch) override;
    void OnTopChanged() override;

    std::uint64_t GetEndPosition() const override;
    std::uint64_t GetLineStart(std::uint64_t nPosition) const override;
    std::uint64_t GetNextLine(std::uint64_t nStart) const override;
    CLine GetLine(std::uint64_t nStart) const override;

    // Finds the pattern from nFrom: marks it and scrolls to it; false (and a message) when missing.
    bool FindFrom(std::uint64_t nFrom);
    // Puts a line (text: number from 1) or an offset (hex: hex digits) at the top.
    bool GoTo(const std::string& where);

    void OnFind();
    void OnFindNext();
    void OnGoTo();
    void OnEditCopy();
    // Copy's text: the bytes selected (hex: the rows that hold them), else the page.
    std::string CopiedText() const;
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnNextPage() { NextPage(); }
    void OnPrevPage() { PreviousPage(); }
    void OnTop() { GoToTop(); }
    void OnBottom() { GoToBottom(); }
    void OnHelp();
    void OnAbout();

    std::string m_strFindText;
    bool m_bMatchCase = false;
    bool m_bFindHex = false;
    std::string m_strGoTo;

private:
    CLineModel* Lines() const;
    bool IsHex() const;
    std::uint64_t m_nFoundAt = NOT_FOUND;
    std::uint64_t m_nFoundLength = 0;
};

// The viewer's own frame: a status bar showing where the page is.
class CViewerFrame : public CFrameWnd {
public:
    bool OnCreate() override;
    CStatusBar m_wndStatusBar;
};

} // namespace viewer
