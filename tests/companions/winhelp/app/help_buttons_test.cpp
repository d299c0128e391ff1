// Every Help button and Help menu of the built programs, and every entry of the menu's help popup,
// end to end unattended: the help event names the program's page beside it (with the context its
// dialog asks for), the page is a real one with that anchor, and winhelp started as Help starts it
// shows that page at that anchor.
#include "companions/winhelp/help_topic.h"
#include "framework/app.h"
#include "framework/help.h"
#include "platform/program_start.h"
#include "tessel/core/command_table.h"

#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

const std::string BIN = std::string(CORVANE_BINARY_DIR) + "/bin";

std::set<std::string> BuiltPrograms()
{
    std::istringstream in(test_support::ReadAll(std::string(CORVANE_BINARY_DIR) + "/installed_programs.txt"));
    std::set<std::string> programs;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            programs.insert(line);
    }
    return programs;
}

std::vector<std::vector<std::string>> Events(const std::string& transcript, const std::string& kind)
{
    std::vector<std::vector<std::string>> events;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields[0] == kind)
            events.push_back(fields);
    }
    return events;
}

// Runs winhelp on a topic and answers the caption and text it showed, or why it did not.
std::string ShownBy(const std::string& argument)
{
    test_support::CProgramRun run("winhelp", "winhelp_topic");
    if (run.Run({argument}, "") != 0)
        return "(winhelp failed)";
    std::string transcript = run.Transcript();
    if (!Events(transcript, "message").empty())
        return transcript;
    std::vector<std::vector<std::string>> titles = Events(transcript, "title");
    return titles.empty() ? transcript : titles.back()[1];
}

void ExpectRealPage(const std::string& file, const std::string& context)
{
    std::string html = test_support::ReadAll(file);
    ASSERT_FALSE(html.empty()) << file;
    EXPECT_EQ(html.find("No help has been written"), std::string::npos) << file;
    winhelp::CHelpPageInfo info = winhelp::ReadPageInfo(file, html);
    EXPECT_TRUE(info.anchors.count("contents")) << file;
    if (context != "contents") {
        EXPECT_TRUE(info.anchors.count(context)) << file << " has no anchor " << context;
    }
}

struct CHelpButton {
    const char* pszProgram;
    std::vector<std::string> args; // "FILE" stands for a text file of the work directory
    const char* pszScript;
    const char* pszContext;
};

const CHelpButton kButtons[] = {
    {"vostel", {"-c", "FILE"}, "dialog 113\nclick 117\nclick 2\n", "1001"},
    {"vostel", {"-d", "FILE"}, "dialog 102\nclick 118\nclick 2\n", "1002"},
    {"vostel", {"-f", "FILE"}, "dialog 103\nclick 119\nclick 2\n", "1003"},
    {"vostel", {"-p", "FILE"}, "dialog 104\nclick 121\nclick 2\n", "1005"},
    {"vostel", {"-s", "FILE"}, "dialog 110\nclick 124\nclick 2\n", "1006"},
    {"vostel", {"-t", "FILE"}, "dialog 112\nclick 125\nclick 2\n", "1007"},
    {"vostel", {"-w", "FILE"}, "dialog 111\nclick 126\nclick 2\n", "1008"},
    {"vostel", {}, "dialog 101\nclick 3\nclick 2\n", "contents"},
    {"vostel", {"-w", "FILE"}, "dialog 111\nclick 1\nmenu 32768\n", "contents"},
    {"ostrel", {}, "menu 32775\n", "contents"},
    {"calbrin", {"-d", "FILE"}, "dialog 110\nclick 3\nclick 2\n", "contents"},
    {"setup", {}, "dialog 101\nclick 3\nclick 2\n", "contents"},
    {"diff", {"-u", "FILE"}, "dialog 200\nclick 1007\nclick 2\n", "contents"},
    {"diff", {"-c", "FILE"}, "dialog 200\nclick 1007\nclick 2\n", "contents"},
    {"grep", {"FILE"}, "dialog 210\nclick 1013\nclick 2\n", "contents"},
    {"sed", {"FILE"}, "dialog 220\nclick 1014\nclick 2\n", "contents"},
    {"filters", {"-c", "FILE"}, "dialog 230\nclick 1003\nclick 2\n", "contents"},
    {"filters", {"-n", "FILE"}, "dialog 238\nclick 1003\nclick 2\n", "contents"},
    {"more", {"FILE"}, "menu 29039\n", "contents"},
    {"hd", {"FILE"}, "menu 29039\n", "contents"},
};

TEST(HelpButtons, OpenTheProgramsPageAtItsContext)
{
    std::set<std::string> built = BuiltPrograms();
    for (const char* pszProgram : {"vostel", "ostrel", "calbrin", "setup", "winhelp"})
        ASSERT_TRUE(built.count(pszProgram)) << pszProgram;
    for (const CHelpButton& button : kButtons) {
        if (!built.count(button.pszProgram))
            continue; // a companion of a tree that does not build it yet
        test_support::CProgramRun run(button.pszProgram, "help_button");
        test_support::WriteFile(run.Work() + "/a.txt", "some text\n");
        std::vector<std::string> args;
        for (const std::string& arg : button.args)
            args.push_back(arg == "FILE" ? run.Work() + "/a.txt" : arg);
        std::string what = std::string(button.pszProgram) + " " + button.pszScript;
        EXPECT_EQ(run.Run(args, button.pszScript), 0) << what << run.Transcript();
        std::vector<std::vector<std::string>> helps = Events(run.Transcript(), "help");
        ASSERT_EQ(helps.size(), 1u) << what << run.Transcript();
        const std::string page = BIN + "/" + button.pszProgram + ".html";
        EXPECT_EQ(helps[0], (std::vector<std::string>{"help", page, button.pszContext})) << what;
        ExpectRealPage(page, button.pszContext);
        // What Help starts with real windows, here run unattended.
        bool bContents = std::string(button.pszContext) == "contents";
        std::string topic = HelpTopicOf(page, bContents ? HELP_CONTENTS : HELP_CONTEXT,
                                        bContents ? 0 : static_cast<std::uint32_t>(std::stoul(button.pszContext)));
        EXPECT_EQ(ShownBy(topic), "Help - " + std::string(button.pszProgram) + ".html" +
                                      (bContents ? "" : std::string("#") + button.pszContext))
            << what;
    }
}

TEST(HelpButtons, HowToUseHelpIsTheViewersOwnPage)
{
    test_support::CProgramRun run("winhelp", "help_using");
    ASSERT_EQ(run.Run({BIN + "/vostel.hlp"}, "menu 32776\n"), 0);
    EXPECT_NE(run.Transcript().find("title\tHelp - winhelp.html\nview\tHow to use Help\\n"), std::string::npos)
        << run.Transcript();
    ExpectRealPage(BIN + "/winhelp.html", "contents");
}

// The Man... popup: tessel's command lines with the installation directory, started as the
// runner starts them (winhelp.exe found beside the programs), each showing its page.
TEST(HelpPopup, EveryEntryShowsItsPage)
{
    std::set<std::string> built = BuiltPrograms();
    int nEntries = 0;
    for (const CMenuCommand& command : MenuCommands()) {
        if (command.m_nKind != CMDKIND_HELP)
            continue;
        ++nEntries;
        std::string file = command.m_pszText;
        std::string name = file.substr(0, file.size() - 4);
        if (name != "pr" && !built.count(name))
            continue; // its page comes with its program
        CCommandInput input;
        input.m_strLoadPath = BIN;
        std::string line = CommandLineFor(command, input);
        std::vector<std::string> words = platform::SplitCommandArguments(line);
        ASSERT_EQ(words.size(), 2u) << line;
        EXPECT_EQ(words[0], "winhelp.exe") << line;
        EXPECT_EQ(platform::FindProgramFile(BIN + "/" + words[0]), BIN + "/winhelp");
        ExpectRealPage(BIN + "/" + name + ".html", "contents");
        EXPECT_EQ(ShownBy(words[1]), "Help - " + name + ".html") << line;
        std::string backslashed = BIN + "\\" + file; // the old system's join
        EXPECT_EQ(ShownBy(backslashed), "Help - " + name + ".html") << backslashed;
    }
    EXPECT_EQ(nEntries, 11);
}

} // namespace
