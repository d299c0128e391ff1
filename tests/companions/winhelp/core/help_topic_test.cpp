// The help viewer's core: command lines and links to topics (.hlp to .html, a backslash join,
// case, anchors, escapes), page titles, headings and anchors, the contents page and the history.
#include "companions/winhelp/help_topic.h"

#include "framework/html_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using winhelp::CHelpTopic;

// Checks the help viewer's core functions against real files in a temporary folder and HTML given
// as strings. Command lines and links both end up as a topic, made of a file, an anchor and the
// folder it belongs to. Page information read from the HTML feeds the contents page, whose links
// must resolve back to the same topics. The history keeps the topics visited, and the last table
// covers the plain text made from HTML.
class HelpTopicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The capital in Sed.html and the blank in "my help" are deliberate, as the cases below
        // look for sed.hlp and for a path with a blank.
        m_dir.WriteFile("lib/corvane/grep.html", "<title>grep</title>");
        m_dir.WriteFile("lib/corvane/Sed.html", "<title>sed</title>");
        m_dir.WriteFile("lib/my help/pr.html", "<title>pr</title>");
    }
    std::string Lib(const std::string& name = {}) const { return m_dir.Join("lib/corvane") + (name.empty() ? "" : "/" + name); }
    CTempDir m_dir;
};

TEST_F(HelpTopicTest, CommandLines)
{
    const std::string lib = Lib(), here = m_dir.Join("lib");
    struct CLineCase {
        std::string strLine;
        CHelpTopic expected;
    };
    // An absent file still gives its .html path, so a caller can name it. An empty or blank line
    // gives no file and the fallback folder "/own". An unquoted blank inside a path does not split
    // it, since the line is taken as one name.
    const CLineCase cases[] = {
        {lib + "/grep.hlp", {lib + "/grep.html", "", lib}},
        {lib + "\\grep.hlp", {lib + "/grep.html", "", lib}},        // tessel's backslash join
        {lib + "/GREP.HLP", {lib + "/grep.html", "", lib}},
        {lib + "/sed.hlp#1002", {lib + "/Sed.html", "1002", lib}},  // found without regard to case
        {lib + "/grep.html#options", {lib + "/grep.html", "options", lib}},
        {"corvane/grep.hlp", {lib + "/grep.html", "", lib}},        // relative to the current directory
        {"  \"" + lib + "/grep.hlp\"  ", {lib + "/grep.html", "", lib}},
        {here + "/my help/pr.hlp#2", {here + "/my help/pr.html", "2", here + "/my help"}},
        {lib + "/grep", {lib + "/grep.html", "", lib}},
        {lib + "/absent.hlp", {lib + "/absent.html", "", lib}},
        {"", {"", "", "/own"}},
        {"   ", {"", "", "/own"}},
    };
    for (const CLineCase& c : cases)
        EXPECT_EQ(winhelp::TopicOfCommandLine(c.strLine, here, "/own"), c.expected) << c.strLine;
}

TEST_F(HelpTopicTest, Links)
{
    const std::string lib = Lib(), grep = Lib("grep.html");
    struct CLinkCase {
        std::string strCurrent, strHref;
        bool bExternal;
        CHelpTopic topic;
    };
    // An empty current file stands for the contents page, so names are looked up in the folder
    // passed beside it and "#top" keeps the file empty. %20 is decoded in path and anchor alike,
    // while ".." is left in the path as written.
    const CLinkCase cases[] = {
        {grep, "#2", false, {grep, "2", lib}},
        {grep, "", false, {grep, "", lib}},
        {grep, "sed.html", false, {lib + "/Sed.html", "", lib}},
        {grep, "sed.hlp#script", false, {lib + "/Sed.html", "script", lib}},
        {grep, "../my%20help/pr.html#a%20b", false, {m_dir.Join("lib/corvane/../my help/pr.html"), "a b", m_dir.Join("lib/corvane/../my help")}},
        {grep, "file://" + lib + "/sed.html#x", false, {lib + "/Sed.html", "x", lib}},
        {grep, "file:" + lib + "/grep.html", false, {grep, "", lib}},
        {"", "grep.html#1", false, {grep, "1", lib}},   // from the contents page of lib
        {"", "#top", false, {"", "top", lib}},
        {grep, "https://example.org/x", true, {}},
        {grep, "mailto:a@b", true, {}},
    };
    for (const CLinkCase& c : cases) {
        winhelp::CHelpLink link = winhelp::ResolveLink(c.strCurrent, lib, c.strHref);
        EXPECT_EQ(link.bExternal, c.bExternal) << c.strHref;
        if (c.bExternal)
            EXPECT_EQ(link.strUrl, c.strHref);
        else
            EXPECT_EQ(link.topic, c.topic) << c.strHref;
    }
}

TEST(PageInfo, TitleHeadingsAnchors)
{
    winhelp::CHelpPageInfo info = winhelp::ReadPageInfo(
        "/h/grep.html", "<html><head><title>\n  grep &amp; friends </title></head><body>"
                        "<h1 id=\"contents\">Searching files</h1><p>x<a name=\"old\">y</a></p>"
                        "<H2 ID=1>The <code>-i</code>\n option</h2><h3 id='x'>Deep</h3><h4 id=\"d4\">Too deep</h4>"
                        "<h2>No id</h2><div id=\"box\"></div></body></html>");
    EXPECT_EQ(info.strTitle, "grep & friends");
    // The four are the h1, the two h2 and the h3. The h4 is too deep to be listed, yet its id
    // still counts as an anchor below.
    ASSERT_EQ(info.headings.size(), 4u);
    EXPECT_EQ(info.headings[1].strText, "The -i option");
    EXPECT_EQ(info.headings[1].strId, "1");
    EXPECT_EQ(info.headings[1].nLevel, 2);
    EXPECT_EQ(info.headings[2].nLevel, 3);
    // Anchors come from the id of an element, whatever the element is, and from the name of an a
    // tag. Upper-case and unquoted attributes are read as well.
    EXPECT_EQ(info.anchors, (std::set<std::string>{"contents", "old", "1", "x", "d4", "box"}));
    // Without a title the heading serves as one, and without either the file name does.
    EXPECT_EQ(winhelp::ReadPageInfo("/h/a.html", "<h1>Only a heading</h1>").strTitle, "Only a heading");
    EXPECT_EQ(winhelp::ReadPageInfo("/h/a.html", "plain").strTitle, "a.html");
}

TEST(ContentsPage, EveryPageWithItsSections)
{
    CTempDir dir;
    dir.WriteFile("b.html", "<title>Zeta &lt;z&gt;</title><h2 id=\"s 1\">Part one</h2><h2>no id</h2>");
    dir.WriteFile("a b.html", "<title>alpha</title>");
    dir.WriteFile("notes.txt", "not a page");
    dir.WriteFile(".hidden.html", "<title>hidden</title>");
    std::vector<winhelp::CHelpPageInfo> pages = winhelp::ListHelpPages(dir.Path());
    // The text file and the one whose name starts with a dot are left out.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].strTitle, "alpha");
    std::string html = winhelp::ContentsHtml(pages);
    // Titles were decoded when read, so they are escaped again here, and blanks in file names and
    // anchors become %20 in the links.
    EXPECT_NE(html.find("<a href=\"a%20b.html\">alpha</a>"), std::string::npos) << html;
    EXPECT_NE(html.find("<a href=\"b.html\">Zeta &lt;z&gt;</a>"), std::string::npos) << html;
    EXPECT_NE(html.find("<a href=\"b.html#s%201\">Part one</a>"), std::string::npos) << html;
    // The h2 without an id is missing because there is no anchor to link to.
    EXPECT_EQ(HtmlToPlainText(html), "Contents\n\n- alpha\n- Zeta <z>\n  - Part one");
    // Every link of the contents leads back to its page and anchor.
    winhelp::CHelpLink link = winhelp::ResolveLink("", dir.Path(), "b.html#s%201");
    EXPECT_EQ(link.topic, (CHelpTopic{dir.Join("b.html"), "s 1", dir.Path()}));
    EXPECT_EQ(HtmlToPlainText(winhelp::ContentsHtml({})), "Contents\n\nThis folder holds no help pages.");
}

TEST(HelpHistory, BackForwardAndANewVisitDropsWhatLayAhead)
{
    winhelp::CHelpHistory history;
    // An empty history answers a null pointer, so callers must test before they dereference it.
    EXPECT_EQ(history.Current(), nullptr);
    const CHelpTopic a{"/a.html", "", "/"}, b{"/b.html", "1", "/"}, c{"/c.html", "", "/"};
    history.Visit(a);
    history.Visit(a); // the same topic again is no new step
    EXPECT_FALSE(history.CanGoBack());
    history.Visit(b);
    history.Visit(c);
    EXPECT_EQ(history.Back(), b);
    EXPECT_EQ(history.Back(), a);
    EXPECT_FALSE(history.CanGoBack());
    // Back at the first topic stays there and answers it again.
    EXPECT_EQ(history.Back(), a);
    EXPECT_EQ(history.Forward(), b);
    EXPECT_TRUE(history.CanGoForward());
    // The history was a, b, c with b current. The visit drops c and appends a, giving a, b, a,
    // because a repeat is ignored just when it equals the current topic.
    history.Visit(a);
    EXPECT_FALSE(history.CanGoForward());
    EXPECT_EQ(history.Back(), b);
    EXPECT_EQ(*history.Current(), b);
}

TEST(HtmlToPlainText, BlocksListsPreAndReferences)
{
    // Blocks are parted by a blank line, list items and table rows by one line end, cells by a
    // blank. A < followed by a blank is text, but "<unclosed" opens a tag that swallows the rest.
    // In the open-quote case the > lies inside the quoted value and does not end the tag. An
    // unknown reference stays as written.
    const std::pair<const char*, const char*> cases[] = {
        {"<p>one\n  two</p><p>three</p>", "one two\n\nthree"},
        {"<head><title>T</title><style>p{x}</style></head><body><h1>Head</h1>text</body>", "Head\n\ntext"},
        {"<ul><li>a</li><li>b <b>c</b></li></ul>after", "- a\n- b c\n\nafter"},
        {"<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>", "- a\n  - b\n- c"},
        {"<pre>  x = 1;\n\n  y</pre>", "  x = 1;\n\n  y"},
        {"a<br>b", "a\nb"},
        {"&lt;&gt;&amp;&quot;&#65;&#x42;&nbsp;&unknown; & x", "<>&\"AB\xC2\xA0&unknown; & x"},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "a b\nc"},
        {"x<!-- <p>hidden</p> -->y<script>var a = '<p>';</script>z", "xyz"},
        {"1 < 2 and <unclosed", "1 < 2 and"},
        {"a <b title=\"open quote>c", "a"},
        {"", ""},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(HtmlToPlainText(html), text) << html;
}

} // namespace
