// The help viewer's core: which page and anchor a command line or a link names, the pages of a
// help folder with their titles and headings, the contents page made from them, and the history
// behind Back and Forward. No windows.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace winhelp {

// A page and the anchor to show; a topic without a file is the contents of strFolder.
struct CHelpTopic {
    std::string strFile;
    std::string strAnchor;
    std::string strFolder;
    bool operator==(const CHelpTopic&) const = default;
};

// The page a help file name means: NAME.hlp is NAME.html in the same folder; a name joined to its
// folder with a backslash ("/opt/corvane\grep.hlp") is joined with '/'; a name that does not exist
// as written is looked up again without regard to case. Relative names are taken from dir.
std::string HtmlFileOf(const std::string& name, const std::string& dir);

// The topic of the viewer's command line ("DIR/NAME.hlp", "NAME.html#1008", a file name with
// blanks, or nothing: the contents of defaultFolder).
CHelpTopic TopicOfCommandLine(const std::string& commandLine, const std::string& dir, const std::string& defaultFolder);

// A followed link: another topic, or an address for the desktop's opener (http:, mailto: ...).
struct CHelpLink {
    bool bExternal = false;
    CHelpTopic topic;
    std::string strUrl;
};
// href as written in the page of currentFile (empty for the contents page of folder): "#1002",
// "grep.html", "sed.hlp#script", "file:///..."; percent escapes of file links are decoded.
CHelpLink ResolveLink(const std::string& currentFile, const std::string& folder, const std::string& href);

struct CHeading {
    int nLevel = 1;
    std::string strId;
    std::string strText;
};

struct CHelpPageInfo {
    std::string strFile;
    std::string strTitle;            // <title>, else the first heading, else the file name
    std::vector<CHeading> headings;  // h1 to h3
    std::set<std::string> anchors;   // every id and <a name>
};

CHelpPageInfo ReadPageInfo(const std::string& file, const std::string& html);
// Every .html page of the folder, by title.
std::vector<CHelpPageInfo> ListHelpPages(const std::string& folder);
// The contents page: each page a link, its headings with ids links to their anchors.
std::string ContentsHtml(const std::vector<CHelpPageInfo>& pages);

// The topics visited, for Back and Forward.
class CHelpHistory {
public:
    // A new topic: what lay ahead of the current one is forgotten.
    void Visit(const CHelpTopic& topic);
    bool CanGoBack() const { return m_nCurrent > 0; }
    bool CanGoForward() const { return m_nCurrent + 1 < m_topics.size(); }
    const CHelpTopic& Back();
    const CHelpTopic& Forward();
    const CHelpTopic* Current() const { return m_topics.empty() ? nullptr : &m_topics[m_nCurrent]; }

private:
    std::vector<CHelpTopic> m_topics;
    std::size_t m_nCurrent = 0;
};

} // namespace winhelp
