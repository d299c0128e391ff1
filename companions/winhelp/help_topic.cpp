// Help topics and pages. Names are the suite's own paths: '/' separates, a last backslash joins
// a name to its folder as well, and a name in the wrong case still finds its page.
#include "companions/winhelp/help_topic.h"

#include "framework/html_text.h"
#include "platform/dos_files.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace winhelp {

namespace {

// 8 MiB, the most ReadPage takes from one file; anything beyond that is ignored.
constexpr std::size_t kMaxPageBytes = 8u << 20;

// suffix must be given in lower case, since only the text's ending is lowered before the
// comparison.
bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && platform::AsciiLower(text.substr(text.size() - suffix.size())) == suffix;
}

// "docs/a.html" gives "docs", "/a.html" gives "/", and a bare name gives ".", so the answer can
// always be joined with a name or opened as a folder.
std::string FolderOf(const std::string& path)
{
    std::size_t sep = platform::LastSeparator(path);
    if (sep == std::string::npos)
        return ".";
    return sep == 0 ? "/" : path.substr(0, sep);
}

std::string NameOf(const std::string& path)
{
    std::size_t sep = platform::LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// A file that cannot be opened gives an empty string, the same as an empty file. ListHelpPages
// still lists such a page, under its file name.
std::string ReadPage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(kMaxPageBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The buffer starts at the full limit; gcount cuts it to the bytes really read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes %XX and keeps a '%' without two hex digits after it as it stands: "a%20b" gives "a b",
// while "50%" is unchanged.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Makes a file name or heading id fit for a link, so that ResolveLink gets the same bytes back.
// '/' stays a separator and bytes from 0x80 up pass unchanged, which keeps UTF-8 names whole. '#',
// '?', ':' and '%' are encoded because ResolveLink would give them a meaning.
std::string PercentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool bPlain = std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || byte >= 0x80;
        if (bPlain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// "http:", "mailto:", "file:" ... (two letters at least, so "c:/x" stays a path).
std::string SchemeOf(const std::string& href)
{
    std::size_t colon = href.find(':');
    // A colon at index 0 or 1 is no scheme. The loop then refuses anything with a character no
    // scheme has, such as the '#' in "page#a:b".
    if (colon == std::string::npos || colon < 2)
        return {};
    for (std::size_t i = 0; i < colon; ++i) {
        char c = href[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return platform::AsciiLower(href.substr(0, colon));
}

// Text of a title or heading as one line: runs of blanks and line ends become one blank.
std::string CollapseBlanks(const std::string& text)
{
    std::string out;
    bool bBlank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A blank is only remembered here and written before the next visible character.
            // Leading blanks are dropped because out is still empty, and trailing ones because
            // nothing follows: " A \n B " gives "A B".
            bBlank = !out.empty();
            continue;
        }
        if (bBlank)
            out += ' ';
        bBlank = false;
        out += c;
    }
    return out;
}

std::string Trim(const std::string& text)
{
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

} // namespace

// Turns a help name into the path of its page: "edit.hlp" and "edit" both become "edit.html",
// while a name with another extension, such as "edit.htm", keeps it. Only the last part is tested
// for a dot, so dots in folder names do no harm. A path not starting with '/' is taken relative to
// dir.
std::string HtmlFileOf(const std::string& name, const std::string& dir)
{
    std::size_t sep = platform::LastSeparator(name);
    std::string folder = sep == std::string::npos ? std::string() : (sep == 0 ? "/" : name.substr(0, sep));
    std::string base = sep == std::string::npos ? name : name.substr(sep + 1);
    if (EndsWithNoCase(base, ".hlp"))
        base = base.substr(0, base.size() - 4) + ".html";
    else if (base.find('.') == std::string::npos && !base.empty())
        base += ".html";
    std::string path = folder.empty() ? base : platform::JoinPath(folder, base);
    if (!path.empty() && path[0] != '/')
        path = platform::JoinPath(dir, path);
    return platform::ResolvePathNoCase(path);
}

// An argument without a page gives an empty file and the default folder, which leaves the topic
// naming just a folder.
CHelpTopic TopicOfCommandLine(const std::string& commandLine, const std::string& dir, const std::string& defaultFolder)
{
    std::string argument = Trim(commandLine);
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        argument = argument.substr(1, argument.size() - 2);
    if (argument.empty())
        return {"", "", defaultFolder};
    std::string anchor;
    std::size_t hash = argument.rfind('#');
    std::size_t sep = platform::LastSeparator(argument);
    // A '#' starts an anchor only after the last separator; one before it belongs to a folder
    // name. "c#/page#top" gives the page "c#/page" and the anchor "top".
    if (hash != std::string::npos && (sep == std::string::npos || hash > sep)) {
        anchor = argument.substr(hash + 1);
        argument = argument.substr(0, hash);
    }
    std::string file = HtmlFileOf(argument, dir);
    return {file, anchor, FolderOf(file)};
}

// Sorts a link into an external address, passed on unchanged, or a help topic. Relative names
// start from the folder of currentFile; folder serves when there is no current file, as on a
// generated contents page.
CHelpLink ResolveLink(const std::string& currentFile, const std::string& folder, const std::string& href)
{
    CHelpLink link;
    std::string scheme = SchemeOf(href);
    if (!scheme.empty() && scheme != "file") {
        link.bExternal = true;
        link.strUrl = href;
        return link;
    }
    std::string rest = href;
    if (scheme == "file") {
        rest = href.substr(5);
        if (rest.rfind("//", 0) == 0) {
            std::size_t slash = rest.find('/', 2);
            rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
        }
    }
    std::string anchor;
    std::size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        // The link is cut at '#' and '?' before its parts are decoded, so a file name written with
        // %23 keeps its '#'. The anchor goes first, which lets it contain a '?'.
        anchor = PercentDecode(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    std::size_t query = rest.find('?');
    if (query != std::string::npos)
        rest = rest.substr(0, query);
    std::string baseFolder = currentFile.empty() ? folder : FolderOf(currentFile);
    // A link such as "#top" stays on the current page and changes only the anchor.
    if (rest.empty()) {
        link.topic = {currentFile, anchor, baseFolder};
        return link;
    }
    std::string file = HtmlFileOf(PercentDecode(rest), baseFolder);
    link.topic = {file, anchor, FolderOf(file)};
    return link;
}

// Gathers title, anchors and the headings h1 to h3 in one pass over the page. ScanHtml reports
// tags and text separately, so bInTitle and pHeading carry from one call to the next what the text
// belongs to.
CHelpPageInfo ReadPageInfo(const std::string& file, const std::string& html)
{
    CHelpPageInfo info;
    info.strFile = file;
    std::string title;
    bool bInTitle = false;
    CHeading* pHeading = nullptr;
    std::string headingText;
    ScanHtml(
        html,
        [&](const CHtmlTag& tag) {
            auto id = tag.attributes.find("id");
            if (!tag.bClosing && id != tag.attributes.end() && !id->second.empty())
                info.anchors.insert(id->second);
            auto name = tag.attributes.find("name");
            if (!tag.bClosing && tag.strName == "a" && name != tag.attributes.end() && !name->second.empty())
                info.anchors.insert(name->second);
            if (tag.strName == "title")
                bInTitle = !tag.bClosing;
            bool bHeading = tag.strName.size() == 2 && tag.strName[0] == 'h' && tag.strName[1] >= '1' &&
                            tag.strName[1] <= '3';
            if (!bHeading)
                return;
            if (!tag.bClosing) {
                info.headings.push_back({tag.strName[1] - '0', id != tag.attributes.end() ? id->second : "", ""});
                // Points into the vector, which may move when it grows. It is set anew after each
                // push_back and cleared at the closing tag, so it does not outlive a move. A
                // heading left open when the next one starts keeps an empty text.
                pHeading = &info.headings.back();
                headingText.clear();
            } else if (pHeading != nullptr) {
                // The text may arrive in several pieces, for instance around a bold word, so it is
                // joined first and tidied only when the heading ends.
                pHeading->strText = CollapseBlanks(headingText);
                pHeading = nullptr;
            }
        },
        [&](const std::string& text) {
            if (bInTitle)
                title += text;
            if (pHeading != nullptr)
                headingText += text;
        });
    info.strTitle = CollapseBlanks(title);
    // A page without a title takes the text of its first heading, and failing that its file name,
    // so it can still be listed.
    if (info.strTitle.empty() && !info.headings.empty())
        info.strTitle = info.headings.front().strText;
    if (info.strTitle.empty())
        info.strTitle = NameOf(file);
    return info;
}

// Reads each page to learn its title and headings, so the cost grows with the size of the folder.
// A folder that cannot be opened gives an empty list, just like one without pages.
std::vector<CHelpPageInfo> ListHelpPages(const std::string& folder)
{
    std::vector<CHelpPageInfo> pages;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return pages;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || !(EndsWithNoCase(name, ".html") || EndsWithNoCase(name, ".htm")))
            continue;
        std::string path = platform::JoinPath(folder, name);
        platform::CFileStatus status;
        if (!platform::GetFileStatus(path, status) || status.bDirectory)
            continue;
        pages.push_back(ReadPageInfo(path, ReadPage(path)));
    }
    closedir(dir);
    std::sort(pages.begin(), pages.end(), [](const CHelpPageInfo& a, const CHelpPageInfo& b) {
        std::string ta = platform::AsciiLower(a.strTitle), tb = platform::AsciiLower(b.strTitle);
        // Equal titles are ordered by path; otherwise their order could change from one listing to
        // the next.
        return ta != tb ? ta < tb : a.strFile < b.strFile;
    });
    return pages;
}

std::string ContentsHtml(const std::vector<CHelpPageInfo>& pages)
{
    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Contents</title></head>\n<body>\n"
        << "<h1>Contents</h1>\n";
    if (pages.empty())
        out << "<p>This folder holds no help pages.</p>\n";
    else
        out << "<ul>\n";
    for (const CHelpPageInfo& page : pages) {
        // Only the file name is linked, so the result must be resolved against the folder the
        // pages came from. "a b#1.html" is written as "a%20b%231.html", which ResolveLink turns
        // back into the same name.
        std::string href = PercentEncode(NameOf(page.strFile));
        out << "<li><a href=\"" << EscapeHtml(href) << "\">" << EscapeHtml(page.strTitle) << "</a>";
        std::vector<const CHeading*> sections;
        for (const CHeading& heading : page.headings) {
            // Sections are headings below level 1 that have an id to jump to and a text to show.
            // The pointers stay valid because pages does not change here.
            if (heading.nLevel >= 2 && !heading.strId.empty() && !heading.strText.empty())
                sections.push_back(&heading);
        }
        if (!sections.empty()) {
            out << "\n<ul>\n";
            for (const CHeading* heading : sections)
                out << "<li><a href=\"" << EscapeHtml(href + "#" + PercentEncode(heading->strId)) << "\">"
                    << EscapeHtml(heading->strText) << "</a></li>\n";
            out << "</ul>\n";
        }
        out << "</li>\n";
    }
    if (!pages.empty())
        out << "</ul>\n";
    out << "</body></html>\n";
    return out.str();
}

// A new visit drops the topics ahead of the current one, as in a browser: after A, B, C and one
// step back, visiting D leaves A, B, D. Visiting the current topic again adds no entry but still
// drops those ahead.
void CHelpHistory::Visit(const CHelpTopic& topic)
{
    if (!m_topics.empty()) {
        m_topics.resize(m_nCurrent + 1);
        if (m_topics.back() == topic)
            return;
    }
    m_topics.push_back(topic);
    m_nCurrent = m_topics.size() - 1;
}

// At the first topic this stays where it is and returns that topic. At least one Visit must have
// come before, as must be the case for Forward. The reference points into the list, so copy the
// topic before the next Visit.
const CHelpTopic& CHelpHistory::Back()
{
    if (CanGoBack())
        --m_nCurrent;
    return m_topics[m_nCurrent];
}

const CHelpTopic& CHelpHistory::Forward()
{
    if (CanGoForward())
        ++m_nCurrent;
    return m_topics[m_nCurrent];
}

} // namespace winhelp
