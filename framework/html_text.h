// A small reader of the HTML the suite's help pages are written in: tags with their attributes
// and the text between them (character references decoded), and the page as plain text. No Qt.
#pragma once

#include <functional>
#include <map>
#include <string>

struct CHtmlTag {
    std::string strName;                            // lower case
    bool bClosing = false;                          // </name>
    std::map<std::string, std::string> attributes;  // names lower case, values decoded
};

// Calls onTag for each tag and onText for each run of text between tags, in order. Comments,
// declarations and the contents of <script> and <style> are passed over.
void ScanHtml(const std::string& html, const std::function<void(const CHtmlTag&)>& onTag,
              const std::function<void(const std::string&)>& onText);

// "&amp;", "&lt;", "&#233;", "&#xE9;" and the other common references as UTF-8.
std::string DecodeHtmlEntities(const std::string& text);

// The page's body as text: blanks collapsed outside <pre>, one line per block, a blank line
// between paragraphs and headings, list items after "- ", table cells separated by blanks.
std::string HtmlToPlainText(const std::string& html);
