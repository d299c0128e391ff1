// The four companion programs run end to end unattended: dialog, engine, viewer, Save As. What
// they save is what the peer tool writes when run directly with the same options; the suite's
// own folder comes first on PATH, so a companion that ran itself instead of its engine would show.
#include "tests/companions/direct_run.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using companions_test::RunDirect;
using test_support::CProgramRun;

// Front part of PATH for the companions, and also the folder of the help pages that HelpAndCancel
// expects.
const std::string SUITE_BIN = std::string(CORVANE_BINARY_DIR) + "/bin";

// Holds one program run at a time. A test calls Run with a script of dialog actions, then compares
// Saved() with what Direct() prints. Run replaces m_run, so Work(), Saved() and HasEvent() speak
// of the latest run, and the results of one run must be checked before the next Run starts.
class CompanionPrograms : public ::testing::Test {
protected:
    // Called by gtest before a test, and again by Run after it has replaced m_run, because Write
    // puts the files into the current run's work directory.
    void SetUp() override
    {
        // The two files differ in case (Alpha and alpha), in white space (gamma with two spaces or
        // one) and in real content (9 nine and 100 hundred), so ignoring case or white space
        // changes what diff reports.
        Write("a.txt", "Alpha beta\ngamma  delta\n\nEpsilon\tzeta\nalpha\n10 ten\n9 nine\n");
        Write("b.txt", "alpha beta\ngamma delta\n\nEpsilon\tzeta\nALPHA\n10 ten\n100 hundred\nsee a.p here\n");
        Write("-lead.txt", "alphabet\nbeta\n");
        Write(ODD_NAME, "one alpha\ntwo\n");
        // The backspace makes col -b drop the overstruck letter and cat -v print ^H; the tab gives
        // col something to convert.
        Write("col.txt", "a\bab\tc\n  x\ty\n");
        // The second fields 2, 10 and 1 sort differently as numbers than as text, and the repeated
        // a:10:y line gives sort -u something to drop.
        Write("sort.txt", "b:2:x\na:10:y\nB:1:z\na:10:y\nc:3:w\n");
        // Must stay byte for byte the same as a.txt, since the identical-files test depends on it.
        Write("copy.txt", "Alpha beta\ngamma  delta\n\nEpsilon\tzeta\nalpha\n10 ten\n9 nine\n");
        Write("edit.sed", "s/alpha/ALPHA/\n/^$/d\n");
        // Holds the same commands that the sed test types into the script box with escaped line
        // ends. Change both together.
        Write("block.sed", "/alpha/I{\ns/a/o/g\np\n}\n2a\\\nadded\n");
    }

    void Write(const std::string& name, const std::string& text) { test_support::WriteFile(Work() + "/" + name, text); }
    std::string Work() const { return m_run->Work(); }
    std::string Saved() const { return test_support::ReadAll(m_run->Root() + "/saved.txt"); }
    // Save As into saved.txt beside the work directory ({saved} is filled in by Run).
    static std::string SaveScript() { return "menu 57604\nfile {saved}\n"; }
    // Matches a whole transcript line, not a part of one. The line end put in front lets the first
    // line of the transcript match too.
    bool HasEvent(const std::string& line) const
    {
        return ("\n" + m_run->Transcript()).find("\n" + line + "\n") != std::string::npos;
    }
    // A fresh directory with the fixtures for each run of a program; a leading "@" in an argument
    // stands for its work directory.
    int Run(const std::string& program, std::vector<std::string> args, const std::string& script)
    {
        // The new run is built before the old one is destroyed. Paths taken from Work() or Root()
        // before this call belong to the old run.
        m_run = std::make_unique<CProgramRun>(program, "companion");
        SetUp();
        // A result left from earlier must not pass for this run's. Removing a file that does not
        // exist is not an error here.
        std::filesystem::remove(m_run->Root() + "/saved.txt");
        // Done after m_run is replaced, so the path lies in the new work directory: "@/a.txt"
        // becomes Work() + "/a.txt". An empty argument is passed on as it is.
        for (std::string& arg : args)
            if (!arg.empty() && arg[0] == '@')
                arg = Work() + arg.substr(1);
        std::string text = script;
        // Replaces the first {saved} and no more, so a script can hold one Save As; 7 is the
        // length of the mark. Scripts given straight to RunIn skip this step and must spell the
        // path out.
        std::size_t at = text.find("{saved}");
        if (at != std::string::npos)
            text.replace(at, 7, m_run->Root() + "/saved.txt");
        return m_run->Run(args, text);
    }
    // The peer run in the work directory (the suite's folder off PATH: its programs carry the same names).
    std::string Direct(const std::vector<std::string>& argv, const std::string& stdinFile = "")
    {
        // Names such as b.txt in argv are then found among the fixtures, and the peer prints them
        // in the same short form the companion's engine does.
        CScopedChdir here(Work());
        CScopedEnv path("PATH", "/usr/bin:/bin");
        // The exit status is left aside, because diff exits with 1 when the files differ, which is
        // the normal case here.
        return RunDirect(argv, stdinFile).strOutput;
    }

    // Holds a space, both kinds of quote, a semicolon and a command substitution. If a shell
    // evaluated the name, touch would create a file called hacked, and the tests look for that
    // file.
    static constexpr const char* ODD_NAME = "it's a \"q\";$(touch hacked).txt";
    // Declared before m_run, so PATH is already set when the first run is built and stays set
    // until the last one is destroyed.
    CScopedEnv m_path{"PATH", SUITE_BIN + ":/usr/bin:/bin"};
    // Gives the first SetUp a work directory to fill. The program name does not matter to the
    // tests, as they call Run before they start a program.
    std::unique_ptr<CProgramRun> m_run = std::make_unique<CProgramRun>("grep", "companion");
};

TEST_F(CompanionPrograms, DiffContextAndUnified)
{
    const struct {
        const char* pszSwitch;
        const char* pszChecks; // ignore case, white space, recursive
        std::vector<std::string> directOptions;
    } cases[] = {
        {"-c", "000", {"-c"}}, {"-u", "000", {"-u"}}, {"-u", "100", {"-ui"}},
        {"-c", "010", {"-cw"}}, {"-u", "110", {"-uiw"}},
    };
    for (const auto& c : cases) {
        // The three characters of pszChecks are added as text: "110" gives check 1004 1, check
        // 1005 1 and check 1006 0, which matches -i and -w in the direct options.
        ASSERT_EQ(Run("diff", {c.pszSwitch, "@/a.txt"},
                      std::string("dialog 200\nset 1002 b.txt\ncheck 1004 ") + c.pszChecks[0] + "\ncheck 1005 " +
                          c.pszChecks[1] + "\ncheck 1006 " + c.pszChecks[2] + "\nclick 1\n" + SaveScript()),
                  0)
            << m_run->Transcript();
        std::vector<std::string> direct{"diff"};
        direct.insert(direct.end(), c.directOptions.begin(), c.directOptions.end());
        // The first file goes in by its whole path and the second by its bare name, because diff
        // prints both names in its heading as given and the companion's output has them in that
        // form.
        direct.insert(direct.end(), {Work() + "/a.txt", "b.txt"});
        EXPECT_EQ(Saved(), Direct(direct)) << c.pszSwitch << c.pszChecks;
        // Two empty results would be equal, so the comparison above proves something only when
        // there is output.
        EXPECT_FALSE(Saved().empty());
        EXPECT_TRUE(HasEvent("title\tDiff - a.txt b.txt")) << m_run->Transcript();
    }
}

TEST_F(CompanionPrograms, DiffSaysIdenticalAndRemembersTheSecondFile)
{
    ASSERT_EQ(Run("diff", {"-c", "@/a.txt"}, "dialog 200\nset 1002 copy.txt\nclick 1\n"), 0);
    EXPECT_TRUE(HasEvent("message\tDiff\t" + Work() + "/a.txt and copy.txt are identical.\tOK")) << m_run->Transcript();
    // The title event comes with the result window, so its absence shows that the message took the
    // window's place.
    EXPECT_EQ(m_run->Transcript().find("title\t"), std::string::npos);
    // the next run offers the last second file, whole, so it names the same file from elsewhere
    ASSERT_EQ(m_run->RunIn(m_run->Root(), {"-u", Work() + "/b.txt"}, "dialog 200\nclick 2\n"), 0);
    // The second file was typed as copy.txt but comes back with its directory. RunIn keeps the
    // same m_run; with Run, Work() would by now name another directory.
    EXPECT_TRUE(HasEvent("field\t1002\t" + Work() + "/copy.txt")) << m_run->Transcript();
}

// Names that a shell would split or run, or an option parser take, are the files compared.
TEST_F(CompanionPrograms, DiffOddNames)
{
    // Both hard cases at once: the first name begins with a dash, and the second goes into the
    // dialog field with its spaces and quotes.
    ASSERT_EQ(Run("diff", {"-u", "@/-lead.txt"}, std::string("dialog 200\nset 1002 ") + ODD_NAME +
                                                                 "\nclick 1\n" + SaveScript()),
              0)
        << m_run->Transcript();
    EXPECT_EQ(Saved(), Direct({"diff", "-u", Work() + "/-lead.txt", ODD_NAME}));
    // The first line of the oddly named file shows up as added text, so the file was really opened
    // and read.
    EXPECT_NE(Saved().find("+one alpha"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Work() + "/hacked"));
    // a relative first name with a directory part names the same file from the file's directory
    ASSERT_EQ(m_run->RunIn(m_run->Root(), {"-u", "Work/a.txt"}, "dialog 200\nset 1002 b.txt\nclick 1\nmenu 57604\nfile " +
                                                                  m_run->Root() + "/saved.txt\n"),
              0)
        << m_run->Transcript();
    // The argument was Work/a.txt, yet the heading must carry the whole path of the file, just as
    // in the direct run.
    EXPECT_EQ(Saved(), Direct({"diff", "-u", Work() + "/a.txt", "b.txt"}));
    // a relative first name that begins with '-' stays a file
    ASSERT_EQ(m_run->RunIn(Work(), {"-u", "-lead.txt"}, "dialog 200\nset 1002 a.txt\nclick 1\nmenu 57604\nfile " +
                                                           m_run->Root() + "/saved.txt\n"),
              0);
    EXPECT_EQ(Saved(), Direct({"diff", "-u", "./-lead.txt", "a.txt"}));
}

TEST_F(CompanionPrograms, GrepOptions)
{
    // Rows that leave 1006 alone expect -n, so line numbers are on when the dialog opens; the row
    // that clears 1006 expects output without them.
    const struct {
        const char* pszActions;
        std::vector<std::string> direct;
    } cases[] = {
        {"set 1001 alpha\n", {"grep", "-n", "alpha", "a.txt", "b.txt"}},
        {"set 1001 alpha\ncheck 1004 1\n", {"grep", "-ni", "alpha", "a.txt", "b.txt"}},
        {"set 1001 alpha\ncheck 1005 1\ncheck 1006 0\n", {"grep", "-v", "alpha", "a.txt", "b.txt"}},
        {"set 1001 alpha\ncheck 1007 1\n", {"grep", "-c", "alpha", "a.txt", "b.txt"}},
        {"set 1001 ALPHA\ncheck 1008 1\n", {"grep", "-l", "ALPHA", "a.txt", "b.txt"}},
        {"set 1001 alpha\ncheck 1009 1\ncheck 1004 1\n", {"grep", "-nwi", "alpha", "a.txt", "b.txt"}},
        {"set 1001 ^(10|9) \nradio 1011\n", {"grep", "-nE", "^(10|9) ", "a.txt", "b.txt"}},
        {"set 1001 a.p\nradio 1012\n", {"grep", "-nF", "a.p", "a.txt", "b.txt"}},
    };
    for (const auto& c : cases) {
        // The files field takes several names separated by spaces; here it stands for the two
        // files in the direct command.
        ASSERT_EQ(Run("grep", {"@/a.txt"}, std::string("dialog 210\nset 1002 a.txt b.txt\n") +
                                                             c.pszActions + "click 1\n" + SaveScript()),
                  0)
            << m_run->Transcript();
        EXPECT_EQ(Saved(), Direct(c.direct)) << c.pszActions;
    }
    // one file: still name:line:text; the default field is the selected file, in its directory
    ASSERT_EQ(Run("grep", {"@/a.txt"}, "dialog 210\nset 1001 alpha\nclick 1\n" + SaveScript()), 0);
    // Spelled out rather than taken from Direct, because grep leaves the file name out when it is
    // given a single file. "Alpha beta" does not match, as case counts by default.
    EXPECT_EQ(Saved(), "a.txt:5:alpha\n");
    EXPECT_TRUE(HasEvent("field\t1002\ta.txt"));
    EXPECT_TRUE(HasEvent("field\t1003\t" + Work()));
}

TEST_F(CompanionPrograms, GrepOddNamesAndNoMatch)
{
    // The files field is left as the dialog filled it. The name has spaces, at which a plainly
    // typed field is split, so this checks that the default names one file.
    ASSERT_EQ(Run("grep", {std::string("@/") + ODD_NAME}, "dialog 210\nset 1001 alpha\nclick 1\n" + SaveScript()), 0)
        << m_run->Transcript();
    EXPECT_EQ(Saved(), std::string(ODD_NAME) + ":1:one alpha\n");
    // Both the pattern and the file name begin with a dash. No line of the file holds -lead, so
    // the message must quote the pattern as it was entered.
    ASSERT_EQ(Run("grep", {"@/-lead.txt"}, "dialog 210\nset 1001 -lead\nset 1002 -lead.txt\nclick 1\n"), 0);
    EXPECT_TRUE(HasEvent("message\tGrep\tNo match for -lead.\tOK")) << m_run->Transcript();
    ASSERT_EQ(Run("grep", {"@/-lead.txt"}, "dialog 210\nset 1001 bet\nclick 1\n" + SaveScript()), 0);
    // The default field gives the name with ./ in front, and the output keeps that prefix; "bet"
    // is found in alphabet and in beta.
    EXPECT_EQ(Saved(), "./-lead.txt:1:alphabet\n./-lead.txt:2:beta\n");
    EXPECT_FALSE(std::filesystem::exists(Work() + "/hacked"));
    // a files field that matches nothing brings the dialog back
    ASSERT_EQ(Run("grep", {"@/a.txt"}, "dialog 210\nset 1001 x\nset 1002 none.*\nclick 1\ndialog 210\nclick 2\n"), 0);
    EXPECT_TRUE(HasEvent("message\tGrep\tCant open specified input file\tOK")) << m_run->Transcript();
}

TEST_F(CompanionPrograms, SedScriptsNeverChangeTheInput)
{
    // Read from the fixture's first run. Later runs get the same text in a fresh directory, so the
    // content can be compared although the path changes.
    const std::string before = test_support::ReadAll(Work() + "/a.txt");
    // The actions pass through two levels of escapes, C++ and then the script's own:
    // 1i\\\\\\nfirst reaches the program as 1i\\\nfirst and becomes 1i, one backslash, a line end
    // and first. In the last row, -s makes $ mean the last line of each file, so "9 nine" and "see
    // a.p here" are left.
    const struct {
        const char* pszActions;
        std::vector<std::string> direct;
    } cases[] = {
        {"set 1001 s/a/A/g\\n/^$/d\n", {"sed", "-e", "s/a/A/g", "-e", "/^$/d", "a.txt"}},
        {"set 1001 /alpha/I{\\ns/a/o/g\\np\\n}\\n2a\\\\\\nadded\ncheck 1011 1\n", {"sed", "-n", "-f", "block.sed", "a.txt"}},
        {"set 1001 2,3p\ncheck 1011 1\n", {"sed", "-n", "2,3p", "a.txt"}},
        {"set 1001 s/(al)(pha)/\\\\2\\\\1/\ncheck 1012 1\n", {"sed", "-E", "s/(al)(pha)/\\2\\1/", "a.txt"}},
        {"set 1001 1i\\\\\\nfirst\n", {"sed", "1i\\\nfirst", "a.txt"}},
        {"set 1007 edit.sed\n", {"sed", "-f", "edit.sed", "a.txt"}},
        {"set 1001 $!d\nset 1009 a.txt b.txt\ncheck 1013 1\n", {"sed", "-s", "$!d", "a.txt", "b.txt"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run("sed", {"@/a.txt"}, std::string("dialog 220\n") + c.pszActions + "click 1\n" + SaveScript()), 0)
            << m_run->Transcript();
        EXPECT_EQ(Saved(), Direct(c.direct)) << c.pszActions;
    }
    // the script box shows its lines in the transcript's escapes, as every field does
    ASSERT_EQ(Run("sed", {"@/a.txt"}, "dialog 220\nset 1001 1d\\r\\n$d\\n\\ts/\\\\t/ /\nshow\nclick 2\n"), 0);
    // The typed CR LF comes back as a plain line end. A real tab shows as \t, while a backslash
    // followed by t shows as \\t, so the two stay distinct.
    EXPECT_TRUE(HasEvent("field\t1001\t1d\\n$d\\n\\ts/\\\\t/ /")) << m_run->Transcript();
    // a script that would write the input is refused by the engine, and the input stays
    ASSERT_EQ(Run("sed", {"@/a.txt"}, "dialog 220\nset 1001 w a.txt\nclick 1\n"), 0);
    // Only the start of the message is matched, since the rest is the engine's own wording.
    EXPECT_NE(m_run->Transcript().find("message\tSed\t"), std::string::npos) << m_run->Transcript();
    EXPECT_EQ(test_support::ReadAll(Work() + "/a.txt"), before);
    ASSERT_EQ(Run("sed", {std::string("@/") + ODD_NAME}, "dialog 220\nset 1001 s/two/2/\nclick 1\n" + SaveScript()), 0);
    EXPECT_EQ(Saved(), "one alpha\n2\n");
}

TEST_F(CompanionPrograms, EachFilter)
{
    const struct {
        const char* pszSwitch;
        const char* pszFile;
        const char* pszActions;
        std::vector<std::string> direct;
        // Names the file fed to standard input, for col and tr, which take no file argument; empty
        // for the filters that open the file themselves.
        const char* pszStdin;
    } cases[] = {
        {"-c", "a.txt", "check 1010 1\ncheck 1011 1\n", {"cat", "-ns", "a.txt"}, ""},
        {"-c", "col.txt", "check 1012 1\n", {"cat", "-v", "col.txt"}, ""},
        {"-o", "col.txt", "check 1010 1\n", {"col", "-b"}, "col.txt"},
        {"-e", "a.txt", "set 1010 4\n", {"expand", "-t4", "a.txt"}, ""},
        {"-m", "a.txt", "set 1010 12\n", {"fmt", "-w12", "a.txt"}, ""},
        {"-f", "a.txt", "set 1010 6\ncheck 1011 1\n", {"fold", "-s", "-w6", "a.txt"}, ""},
        {"-g", "a.txt", "set 1010 ^(alpha|gamma)\n", {"grep", "-E", "^(alpha|gamma)", "a.txt"}, ""},
        {"-g", "a.txt", "set 1010 ^(alpha|gamma)\nradio 1012\n", {"grep", "-vE", "^(alpha|gamma)", "a.txt"}, ""},
        {"-g", "a.txt", "set 1010 [0-9]+\nradio 1013\n", {"grep", "-oE", "[0-9]+", "a.txt"}, ""},
        {"-s", "sort.txt", "set 1010 2,2n\nset 1011 :\ncheck 1013 1\n", {"sort", "-r", "-t:", "-k2,2n", "sort.txt"}, ""},
        {"-s", "sort.txt", "check 1014 1\ncheck 1015 1\n", {"sort", "-uf", "sort.txt"}, ""},
        {"-t", "a.txt", "set 1010 a-z\nset 1011 A-Z\n", {"tr", "a-z", "A-Z"}, "a.txt"},
        {"-t", "a.txt", "set 1010 aeiou\ncheck 1012 1\n", {"tr", "-d", "aeiou"}, "a.txt"},
        {"-n", "a.txt", "radio 1011\nset 1013 3\n", {"nl", "-ba", "-w3", "a.txt"}, ""},
        {"-n", "-lead.txt", "", {"nl", "./-lead.txt"}, ""},
    };
    for (const auto& c : cases) {
        // The dialog number is 230 plus the place of the switch letter in "coemfgstn": -c gives
        // 230, -g gives 235 and -n gives 238. A new filter needs its letter added at the matching
        // place.
        ASSERT_EQ(Run("filters", {c.pszSwitch, std::string("@/") + c.pszFile},
                      "dialog " + std::to_string(230 + std::string("coemfgstn").find(c.pszSwitch[1])) + "\n" +
                          c.pszActions + "click 1\n" + SaveScript()),
                  0)
            << c.pszSwitch << " " << c.pszActions << m_run->Transcript();
        EXPECT_EQ(Saved(), Direct(c.direct, c.pszStdin)) << c.pszSwitch << " " << c.pszActions;
        EXPECT_FALSE(Saved().empty()) << c.pszSwitch;
    }
}

TEST_F(CompanionPrograms, FilterOptionsChecked)
{
    // The message leaves the same dialog open, so the script goes on with click 2 and no second
    // dialog line. Grep's files field differs: there the dialog is opened again and must be named
    // again.
    ASSERT_EQ(Run("filters", {"-t", "@/a.txt"}, "dialog 237\nset 1010 a\nclick 1\nclick 2\n"), 0) << m_run->Transcript();
    EXPECT_TRUE(HasEvent("message\tFilters\tEnter the set of characters to translate to.\tOK")) << m_run->Transcript();
    ASSERT_EQ(Run("filters", {"-f", "@/a.txt"}, "dialog 234\nset 1010 wide\nclick 1\nclick 2\n"), 0);
    EXPECT_TRUE(HasEvent("message\tFilters\tPlease enter an integer.\tOK")) << m_run->Transcript();
    ASSERT_EQ(Run("filters", {"-z", "@/a.txt"}, ""), 0);
    // An unknown switch ends in a message before a dialog opens, which is why the script is empty.
    EXPECT_NE(m_run->Transcript().find("message\tFilters\tStart filters with"), std::string::npos) << m_run->Transcript();
}

// Each dialog's Help opens the program's own page; Cancel runs nothing.
TEST_F(CompanionPrograms, HelpAndCancel)
{
    const struct {
        const char* pszProgram;
        std::vector<std::string> switches;
        const char* pszScript;
    } cases[] = {
        {"diff", {"-c"}, "dialog 200\nclick 1007\nclick 2\n"},
        {"grep", {}, "dialog 210\nclick 1013\nclick 2\n"},
        {"sed", {}, "dialog 220\nclick 1014\nclick 2\n"},
        {"filters", {"-g"}, "dialog 235\nclick 1003\nclick 2\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.switches;
        args.push_back("@/a.txt");
        ASSERT_EQ(Run(c.pszProgram, args, c.pszScript), 0) << m_run->Transcript();
        EXPECT_TRUE(HasEvent("help\t" + SUITE_BIN + "/" + c.pszProgram + ".html\tcontents")) << m_run->Transcript();
        // A title event would mean that a result window had opened after Cancel.
        EXPECT_EQ(m_run->Transcript().find("title\t"), std::string::npos) << c.pszProgram;
    }
}

TEST_F(CompanionPrograms, MissingEngineNamesThePackage)
{
    CTempDir empty;
    // The system folders are left out so the real tools cannot be found, while the suite's folder
    // stays in. It holds companions named diff, grep and sed, and these must not be taken for the
    // missing engines.
    CScopedEnv path("PATH", empty.Path() + ":" + SUITE_BIN);
    // For filters, the program and package named depend on the switch: -o needs col and -s needs
    // sort, which come from different packages.
    const struct {
        const char* pszProgram;
        std::vector<std::string> switches;
        const char* pszScript;
        const char* pszMessage;
    } cases[] = {
        {"diff", {"-u"}, "dialog 200\nset 1002 b.txt\nclick 1\n",
         "message\tDiff\tCannot find the program diff on PATH: install the Debian package diffutils.\tOK"},
        {"grep", {}, "dialog 210\nset 1001 a\nclick 1\n",
         "message\tGrep\tCannot find the program grep on PATH: install the Debian package grep.\tOK"},
        {"sed", {}, "dialog 220\nset 1001 p\nclick 1\n",
         "message\tSed\tCannot find the program sed on PATH: install the Debian package sed.\tOK"},
        {"filters", {"-o"}, "dialog 231\nclick 1\n",
         "message\tFilters\tCannot find the program col on PATH: install the Debian package bsdextrautils.\tOK"},
        {"filters", {"-s"}, "dialog 236\nclick 1\n",
         "message\tFilters\tCannot find the program sort on PATH: install the Debian package coreutils.\tOK"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.switches;
        args.push_back("@/a.txt");
        ASSERT_EQ(Run(c.pszProgram, args, c.pszScript), 0) << m_run->Transcript();
        EXPECT_TRUE(HasEvent(c.pszMessage)) << m_run->Transcript();
    }
}

} // namespace
