// CBrowserView: a read-only view of one HTML page at a time (a help page), with the link the user
// follows handed to the program, an anchor to show, Find over the page's text and Print. No Qt.
#pragma once

#include <cstddef>
#include <string>

#include "framework/docview.h"

class CBrowserView : public CView {
public:
    ViewKind GetViewKind() const override { return VIEW_BROWSER; }
    // The page as plain text.
    std::string GetViewText() const override { return m_strText; }

    // Shows a page: its HTML, the file it came from (links and pictures are relative to it; empty
    // for a page made by the program) and the anchor to bring into view (empty: the top). The
    // search of a previous page is forgotten.
    void ShowPage(const std::string& html, const std::string& file, const std::string& anchor);
    const std::string& GetHtml() const { return m_strHtml; }
    const std::string& GetFile() const { return m_strFile; }
    const std::string& GetAnchor() const { return m_strAnchor; }
    // Counts the pages shown, so a backend tells a new page from the same one at another anchor.
    unsigned GetPageSerial() const { return m_nSerial; }

    // The user followed a link of the page; href as written in it.
    virtual void OnFollowLink(const std::string& href) {}

    // Moves to the next occurrence of text after the one found last (the first when none was, and
    // the first again after the last); false when the page holds none.
    bool FindText(const std::string& text, bool bMatchCase);
    const std::string& GetFindText() const { return m_strFindText; }
    bool IsMatchCase() const { return m_bMatchCase; }
    // Which occurrence (from 0) was found last, or -1, and where it starts in the page's text.
    int GetFoundIndex() const { return m_nFoundIndex; }
    std::size_t GetFoundOffset() const { return m_nFoundOffset; }

    // Print and Print Preview.
    bool OnCmdMsg(int nId, CCmdUI* pCmdUI) override;
    void OnFilePrint();
    void OnFilePrintPreview();

private:
    std::string m_strHtml;
    std::string m_strFile;
    std::string m_strAnchor;
    std::string m_strText;
    unsigned m_nSerial = 0;
    std::string m_strFindText;
    bool m_bMatchCase = false;
    int m_nFoundIndex = -1;
    std::size_t m_nFoundOffset = 0;
};
