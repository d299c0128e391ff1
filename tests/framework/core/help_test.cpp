// Help goes to the suite's viewer beside the program, on the topic and anchor asked for, as one
// argument however the folder is named; the desktop's opener gets a file: URL only when the viewer
// is missing (or cannot be run).
#include "framework/app.h"
#include "framework/help.h"
#include "platform/program_start.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The four folders differ in what they offer: a runnable viewer, a runnable viewer under a name
// with blanks and quotes, a viewer file without execute permission, and no folder at all. The last
// two both lead to the opener.
TEST(HelpCommandLine, ViewerBesideTheProgramElseTheOpener)
{
    CTempDir dir;
    dir.WriteFile("bin/winhelp", "#!/bin/sh\n");
    chmod(dir.Join("bin/winhelp").c_str(), 0755);
    dir.WriteFile("my \"help\" dir/winhelp", "#!/bin/sh\n");
    chmod(dir.Join("my \"help\" dir/winhelp").c_str(), 0755);
    dir.WriteFile("plain/winhelp", "not runnable");
    const std::string bin = dir.Join("bin"), odd = dir.Join("my \"help\" dir");
    struct CHelpCase {
        std::string strFolder, strHelpFile;
        unsigned nCommand;
        std::uint32_t nContext;
        std::string strExpected;
    };
    // HELP_CONTEXT appends the topic as an anchor, while HELP_CONTENTS drops it, as the 7 shows.
    // Names with blanks are quoted and their own quotes get a backslash. In a URL the file's own %
    // and # become %25 and %23, so that the # before the topic remains the only anchor mark.
    const CHelpCase cases[] = {
        {bin, bin + "/vostel.html", HELP_CONTEXT, 1008, bin + "/winhelp " + bin + "/vostel.html#1008"},
        {bin, bin + "/vostel.html", HELP_CONTENTS, 7, bin + "/winhelp " + bin + "/vostel.html"},
        {odd, odd + "/setup.html", HELP_CONTENTS, 0,
         "\"" + dir.Join("my \\\"help\\\" dir/winhelp") + "\" \"" + dir.Join("my \\\"help\\\" dir/setup.html") + "\""},
        {dir.Join("none"), "/opt/my corvane/ostrel.html", HELP_CONTENTS, 0,
         "xdg-open file:///opt/my%20corvane/ostrel.html"},
        {dir.Join("plain"), "/opt/c/calbrin.html", HELP_CONTEXT, 3, "xdg-open file:///opt/c/calbrin.html#3"},
        {dir.Join("none"), "/o/%#ü.html", HELP_CONTEXT, 1001, "xdg-open file:///o/%25%23%C3%BC.html#1001"},
    };
    for (const CHelpCase& c : cases)
        EXPECT_EQ(HelpCommandLine(c.strFolder, c.strHelpFile, c.nCommand, c.nContext), c.strExpected)
            << c.strHelpFile;
}

TEST(HelpCommandLine, FolderWithBlanksReachesTheViewerAsOneArgument)
{
    CTempDir dir;
    std::string folder = dir.Join("lib/my corvane");
    dir.WriteFile("lib/my corvane/winhelp", "#!/bin/sh\nprintf '[%s]' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                                            "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
    chmod((folder + "/winhelp").c_str(), 0755);
    CScopedEnv run("CORVANE_EXEC", "run");
    ASSERT_EQ(platform::StartProgram(HelpCommandLine(folder, folder + "/grep.html", HELP_CONTEXT, 2)),
              platform::EXEC_STARTED);
    std::string args;
    // The viewer runs on its own after StartProgram returns, so its output is polled for, up to
    // 500 times with 10 ms between tries, about five seconds. If nothing arrives, args stays empty
    // and the comparison fails.
    for (int i = 0; i < 500 && args.empty(); ++i) {
        args = dir.ReadFile("lib/my corvane/args");
        if (args.empty())
            usleep(10000);
    }
    EXPECT_EQ(args, "[" + folder + "/grep.html#2]");
}

} // namespace
