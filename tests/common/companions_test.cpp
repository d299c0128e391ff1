// The companion programs' command lines, and that a file name reaches the program as one argument.
#include "common/companions.h"

#include "platform/program_start.h"

#include <gtest/gtest.h>

namespace {

// Compares the command line built for each companion program with its full expected text, then
// checks file name quoting by a round trip. The second test does not fix the form of the quoting:
// it splits the built line with the platform's own argument splitter and expects the original name
// back as a single argument.
TEST(CompanionsTest, CommandLines)
{
    using namespace companions;
    // Neither value holds a blank or a quote, so the expected lines below show them without any
    // quoting.
    const std::string d = "/opt/corvane", f = "/home/u/a.txt";
    const struct {
        std::string strActual;
        const char* pszExpected;
    } cases[] = {
        {ViewerCommand("c:\\corvane", "ovAB12CD\r\nx"), "c:\\corvane/more.exe ovAB12CD\r\nx"},
        {DiffCommand(d, false, f), "/opt/corvane/diff.exe -c /home/u/a.txt"},
        {DiffCommand(d, true, f), "/opt/corvane/diff.exe -u /home/u/a.txt"},
        {GrepCommand(d, f), "/opt/corvane/grep.exe /home/u/a.txt"},
        {HdCommand(d, ""), "/opt/corvane/hd.exe "},
        {SedCommand(d, f), "/opt/corvane/sed.exe /home/u/a.txt"},
        {FiltersCommand(d, 'g', f), "/opt/corvane/filters.exe -g /home/u/a.txt"},
        {MoreCommand(d, f), "/opt/corvane/more.exe /home/u/a.txt"},
        {MorePrintCommand(d, f), "/opt/corvane/more.exe /p /home/u/a.txt"},
        {EditorCommand("notepad.exe", f), "notepad.exe /home/u/a.txt"},
        {ShellCommand("command.com"), "command.com"},
        {HelpViewerCommand(d, "grep.hlp"), "winhelp.exe /opt/corvane/grep.hlp"},
        {TextOpenCommand(d), "/opt/corvane/more.exe %1"},
        {TextPrintCommand(d), "/opt/corvane/more.exe /p %1"},
        {GzipProgramCommand("gzip", false, "a.txt"), "gzip -N -v a.txt"},
        {GzipProgramCommand("gzip", true, "a.txt.gz"), "gzip -N -v -d a.txt.gz"},
        {GzipProgramCommand("gzip", false, "a.txt b.txt"), "gzip -N -v a.txt b.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.strActual, c.pszExpected);
}

// A selected file whose name holds blanks or quotes must not turn into several arguments.
TEST(CompanionsTest, FileNamesStayOneArgument)
{
    // Backslashes are included because they change meaning before a quote: in a quoted name ending
    // in one, a plain closing quote would be read as part of the name.
    for (const std::string name : {"/tmp/a b.txt", "/tmp/x -rf y", "/tmp/q\"uote", "/tmp/tab\there", "/tmp/dir b\\",
                                   "/tmp/back\\\"quote", "/tmp/two\\\\ \\\\\"q\\"}) {
        const std::string strLine = companions::GrepCommand("/d", name);
        // Cuts off the program and its blank, 12 characters, so that the splitter sees the
        // arguments alone.
        const std::string strArgs = strLine.substr(std::string("/d/grep.exe ").size());
        EXPECT_EQ(platform::SplitCommandArguments(strArgs), std::vector<std::string>{name}) << strLine;
    }
}

} // namespace
