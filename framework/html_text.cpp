// HTML scanning for help pages: tolerant of what hand-written pages hold (unquoted attributes,
// unclosed elements, stray '<'), never reading past the text.
#include "framework/html_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <vector>

namespace {

// Turns HTML into tag and text callbacks, and those into plain text. ScanHtml walks the page,
// hands each possible tag to ReadTag and holds text back until a tag or the end, so that
// references are decoded over a whole run. HtmlToPlainText is one user of ScanHtml: its two
// callbacks share the pending line break, the pending blank and the <pre> and list depths. The tag
// callback mostly notes what must separate texts, and the separator is written only when more
// output follows.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

void AppendUtf8(std::string& out, std::uint32_t code)
{
    // Zero, surrogates and values above 0x10FFFF are replaced by U+FFFD, so the branches below
    // only ever encode valid code points.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // Lead byte with the high bits, then six bits per following byte: 0xE9 gives 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Names are matched with their case. An unknown one leaves out untouched, so the caller can still
// write the reference as plain text.
bool NamedEntity(const std::string& name, std::string& out)
{
    static const std::map<std::string, std::uint32_t> kNames = {
        {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},    {"apos", '\''},
        {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"mdash", 0x2014}, {"ndash", 0x2013},
        {"hellip", 0x2026}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
        {"larr", 0x2190},  {"rarr", 0x2192},  {"times", 0xD7},   {"middot", 0xB7},  {"bull", 0x2022},
    };
    auto it = kNames.find(name);
    if (it == kNames.end())
        return false;
    AppendUtf8(out, it->second);
    return true;
}

// Reads a tag starting after '<' at pos; answers the position after it, or npos when no tag name
// follows the '<' (then it is text).
std::size_t ReadTag(const std::string& html, std::size_t pos, CHtmlTag& tag)
{
    std::size_t i = pos;
    if (i < html.size() && html[i] == '/') {
        tag.bClosing = true;
        ++i;
    }
    std::size_t nameStart = i;
    while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-'))
        tag.strName += Lower(html[i++]);
    // In "a < b" a blank follows the '<', so no name is read and the caller keeps the '<' as text.
    if (i == nameStart)
        return std::string::npos;
    while (i < html.size() && html[i] != '>') {
        if (IsSpace(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        std::string name;
        // Stopping at '/' lets "<br/>" end cleanly; a name without '=' is stored with an empty
        // value.
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/')
            name += Lower(html[i++]);
        while (i < html.size() && IsSpace(html[i]))
            ++i;
        std::string value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && IsSpace(html[i]))
                ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                char quote = html[i++];
                // Searching for the matching quote keeps a '>' or the other kind of quote inside
                // the value.
                std::size_t end = html.find(quote, i);
                if (end == std::string::npos)
                    return html.size(); // an open quote runs to the end, as in browsers
                value = html.substr(i, end - i);
                i = end + 1;
            } else {
                // Unlike a name, an unquoted value may hold '/', so href=a/b.html stays whole.
                while (i < html.size() && !IsSpace(html[i]) && html[i] != '>')
                    value += html[i++];
            }
        }
        // A stray '=' gives an empty name: its value has been consumed, which keeps the loop
        // moving, but is not stored. For a repeated attribute emplace keeps the first value.
        if (!name.empty())
            tag.attributes.emplace(name, DecodeHtmlEntities(value));
    }
    // A tag still open at the end takes the rest; scanning on from every '<' would be quadratic.
    return i < html.size() ? i + 1 : html.size();
}

// Where a raw-text element (script, style) ends: after its closing tag, or the end.
std::size_t SkipRawText(const std::string& html, std::size_t pos, const std::string& name)
{
    std::string close = "</" + name;
    // The bound keeps html[i + k] inside the text for the whole comparison.
    for (std::size_t i = pos; i + close.size() <= html.size(); ++i) {
        bool bMatch = true;
        // Only the page's side is lowered, since ReadTag has already made the name lower case.
        for (std::size_t k = 0; k < close.size() && bMatch; ++k)
            bMatch = Lower(html[i + k]) == close[k];
        if (bMatch) {
            std::size_t end = html.find('>', i);
            return end == std::string::npos ? html.size() : end + 1;
        }
    }
    return html.size();
}

} // namespace

std::string DecodeHtmlEntities(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        std::size_t semi = text.find(';', i + 1);
        // A reference has at most nine characters between '&' and ';', enough for "#x10FFFF". A
        // ';' further on is taken as unrelated punctuation.
        if (semi == std::string::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        std::string name = text.substr(i + 1, semi - i - 1);
        bool bDone = false;
        // The size test makes name[1] readable; "&#;" falls to the name lookup, fails there and
        // stays text.
        if (name.size() > 1 && name[0] == '#') {
            bool bHex = name[1] == 'x' || name[1] == 'X';
            std::string digits = name.substr(bHex ? 2 : 1);
            std::uint32_t code = 0;
            bool bValid = !digits.empty();
            for (char c : digits) {
                int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                            : bHex && std::isxdigit(static_cast<unsigned char>(c)) ? Lower(c) - 'a' + 10
                                                                                     : -1;
                // Testing before the multiplication prevents overflow: 0x10FFFF * 16 + 15 still
                // fits in 32 bits. A last digit may carry the code past the limit, and AppendUtf8
                // then substitutes U+FFFD.
                if (digit < 0 || code > 0x10FFFF) {
                    bValid = false;
                    break;
                }
                code = code * (bHex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            }
            if (bValid) {
                AppendUtf8(out, code);
                bDone = true;
            }
        } else {
            bDone = NamedEntity(name, out);
        }
        // On success the loop's own increment steps over the ';'. The decoded character is not
        // scanned again, so "&amp;lt;" gives "&lt;" and not "<". On failure only the '&' is copied
        // and the rest follows as ordinary text.
        if (bDone)
            i = semi;
        else
            out += '&';
    }
    return out;
}

void ScanHtml(const std::string& html, const std::function<void(const CHtmlTag&)>& onTag,
              const std::function<void(const std::string&)>& onText)
{
    std::size_t pos = 0;
    std::string text;
    auto flushText = [&] {
        if (!text.empty())
            onText(DecodeHtmlEntities(text));
        text.clear();
    };
    while (pos < html.size()) {
        char c = html[pos];
        if (c != '<') {
            text += c;
            ++pos;
            continue;
        }
        // Tested before other declarations because a comment may contain '>'. It does not flush
        // the text, so "a<!-- x -->b" arrives as the single run "ab".
        if (html.compare(pos, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", pos + 4);
            pos = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        // ReadTag would find no name after '!' or '?' and the declaration would show up as text.
        if (pos + 1 < html.size() && (html[pos + 1] == '!' || html[pos + 1] == '?')) {
            std::size_t end = html.find('>', pos);
            pos = end == std::string::npos ? html.size() : end + 1;
            continue;
        }
        CHtmlTag tag;
        std::size_t end = ReadTag(html, pos + 1, tag);
        if (end == std::string::npos) {
            text += c; // a '<' that starts no tag is text
            ++pos;
            continue;
        }
        // The text before a tag must be delivered first to keep page order.
        flushText();
        onTag(tag);
        pos = end;
        // A '<' in script or style code must not be read as a tag. The closing tag is skipped as
        // well, so onTag sees only the opening one.
        if (!tag.bClosing && (tag.strName == "script" || tag.strName == "style"))
            pos = SkipRawText(html, pos, tag.strName);
    }
    flushText();
}

std::string HtmlToPlainText(const std::string& html)
{
    static const std::set<std::string> kBlocks = {
        "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li", "dl", "dt", "dd", "pre",
        "table", "tr", "blockquote", "hr", "br", "section", "header", "footer", "nav", "article", "caption"};
    static const std::set<std::string> kParagraphs = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "pre",
                                                      "table", "ul", "ol", "dl", "blockquote", "hr"};
    std::string out;
    int nBreak = 0; // before the next text: 1 a new line, 2 a blank line
    int nPre = 0;
    int nListDepth = 0;
    bool bInHead = false, bSpace = false;
    auto trimEnd = [&out] {
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
    };
    auto emit = [&](const std::string& piece) {
        if (piece.empty())
            return;
        // No break is written before the first output. Line ends already there are removed first,
        // so a pending 2 gives exactly one blank line whatever a <pre> left behind.
        if (!out.empty() && nBreak > 0) {
            trimEnd();
            while (!out.empty() && out.back() == '\n')
                out.pop_back();
            out += nBreak == 2 ? "\n\n" : "\n";
        }
        nBreak = 0;
        out += piece;
    };
    ScanHtml(
        html,
        [&](const CHtmlTag& tag) {
            // An opening <body> also ends the hidden part, for pages that leave out </head>.
            if (tag.strName == "head" || tag.strName == "title")
                bInHead = !tag.bClosing;
            else if (tag.strName == "body")
                bInHead = false;
            if (tag.strName == "pre")
                nPre = std::max(0, nPre + (tag.bClosing ? -1 : 1));
            // A closing list lowers the depth here, while an opening one raises it at the end.
            // Both tags of an outer list thus see depth 0 and ask for a blank line, and both tags
            // of a list inside it see 1 and ask for a new line.
            bool bList = tag.strName == "ul" || tag.strName == "ol";
            if (bList && tag.bClosing)
                nListDepth = std::max(0, nListDepth - 1);
            if (kBlocks.count(tag.strName) != 0) {
                bSpace = false;
                bool bNested = bList && nListDepth > 0; // a list inside an item follows it directly
                // The larger request wins: </p> followed by <div> still gives a blank line.
                nBreak = std::max(nBreak, kParagraphs.count(tag.strName) != 0 && !bNested ? 2 : 1);
                // Written at once, so the item's text continues on the same line. Depth 1 gives "-
                // ", depth 2 gives "  - ".
                if (tag.strName == "li" && !tag.bClosing)
                    emit(std::string(2 * static_cast<std::size_t>(std::max(0, nListDepth - 1)), ' ') + "- ");
            } else if ((tag.strName == "td" || tag.strName == "th") && !tag.bClosing) {
                // Separates this cell from the one before; in a row's first cell the pending line
                // break makes the blank drop out.
                bSpace = true;
            }
            if (bList && !tag.bClosing)
                ++nListDepth;
        },
        [&](const std::string& text) {
            if (bInHead)
                return;
            if (nPre > 0) {
                std::string piece;
                for (char c : text) {
                    if (c == '\r')
                        continue;
                    if (c == '\n') {
                        emit(piece);
                        piece.clear();
                        // While a break is still pending, nothing of this block has been written,
                        // so line ends right after <pre> are dropped. Later ones are kept, blank
                        // lines included.
                        if (!out.empty() && nBreak == 0)
                            out += '\n';
                        continue;
                    }
                    piece += c;
                }
                emit(piece);
                return;
            }
            std::string collapsed;
            for (char c : text) {
                if (IsSpace(c)) {
                    bSpace = true;
                    continue;
                }
                bool bLineStart = out.empty() || out.back() == '\n' || nBreak > 0;
                // A blank is written only ahead of a visible character, so runs shrink to one and
                // none starts a line. It stays pending between callbacks: "a <b>b</b>" gives "a
                // b". When collapsed is empty, bLineStart being false proves that out has a last
                // character to look at.
                if (bSpace && (!collapsed.empty() || !bLineStart) && (collapsed.empty() ? out.back() != ' ' : true))
                    collapsed += ' ';
                bSpace = false;
                collapsed += c;
            }
            emit(collapsed);
        });
    trimEnd();
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}
