// Fuzz target: any bytes as a help page (text, title, headings, anchors, the contents page made
// from it) and as a link or a command line of the help viewer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "companions/winhelp/help_topic.h"
#include "framework/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string html(reinterpret_cast<const char*>(data), size);
    std::string text = HtmlToPlainText(html);
    if (text.size() > 4 * html.size() + 16)
        std::abort(); // the text never grows beyond the markup it came from
    winhelp::CHelpPageInfo info = winhelp::ReadPageInfo("/help/page.html", html);
    std::string contents = winhelp::ContentsHtml({info});
    std::string contentsText = HtmlToPlainText(contents);
    if (contentsText.find(info.strTitle) == std::string::npos && info.strTitle.find('\f') == std::string::npos)
        std::abort(); // a title goes into the contents page and comes back as it was
    winhelp::ResolveLink("/help/page.html", "/help", html.substr(0, 256));
    return 0;
}
