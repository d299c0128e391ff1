// Each companion's options, turned into the engine's argument vector and run through the engine
// runner, give exactly what the peer tool gives when run directly with the usual spelling of the
// same options on the same small fixtures.
#include "companions/diff/diff_args.h"
#include "companions/engine/engine.h"
#include "companions/filters/filter_args.h"
#include "companions/grep/grep_args.h"
#include "companions/sed/sed_args.h"
#include "tests/companions/direct_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using companions_test::RunDirect;

// Runs each companion's options through two paths and compares exit status and output. One path
// builds an argument vector from the option struct and hands it to the engine runner; the other
// runs the peer tool directly with hand-written arguments. The fixture's files are made so that
// the options change the result, and they include names with a leading dash and with quotes. Tests
// for refused scripts and options need no peer and check the status or the error text instead.
// File names are relative, so the working directory must stay the temporary one.
class CompanionCores : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Against b.txt this differs in letter case, in the number of blanks and in blank lines,
        // so each ignoring option of diff has something to hide. The lines "10 ten" and "9 nine"
        // sort differently as text and as numbers.
        m_dir.WriteFile("a.txt", "Alpha beta\ngamma  delta\n\n\n\nEpsilon\tzeta\nalpha\n10 ten\n9 nine\n");
        m_dir.WriteFile("b.txt", "alpha beta\ngamma delta\n\nEpsilon\tzeta\nALPHA\n10 ten\n100 hundred\n");
        m_dir.WriteFile("-lead.txt", "alphabet\nbeta\n");
        // Holds blanks, both kinds of quotes and a command substitution, so any step that passed
        // the name through a shell unquoted would break it.
        m_dir.WriteFile("with blank 'q' \"d\";$(x).txt", "one alpha\ntwo\n");
        m_dir.WriteFile("sub1/x.txt", "same\n");
        m_dir.WriteFile("sub2/x.txt", "Same\n");
        m_dir.WriteFile("col.txt", "a\bab\tc\n  x\ty\n");
        m_dir.WriteFile("sort.txt", "b:2:x\na:10:y\nB:1:z\na:10:y\nc:3:w\n");
        // Both long words exceed the fold width of 12 and the fmt width of 20, so the tables also
        // cover words that do not fit on a line. The second line has one leading and one inner
        // tab, which separates expanding all tabs from expanding the initial ones.
        m_dir.WriteFile("long.txt", std::string(30, 'w') + " " + std::string(50, 'v') + " short words here and there\n"
                                        "\tindented\tline\n");
    }

    // The runner's output and status for argv, next to the direct run.
    void ExpectSame(const std::vector<std::string>& argv, const std::vector<std::string>& direct,
                    const engine::EngineInput& input = {}, const std::string& directStdin = "")
    {
        std::string output;
        // The same input files are read by both runs, so even the file times that diff prints in
        // its headers agree.
        engine::EngineResult result = engine::RunEngineCapture(argv, output, input);
        companions_test::DirectResult expected = RunDirect(direct, directStdin);
        EXPECT_EQ(result.nStatus, expected.nStatus) << Joined(direct);
        EXPECT_EQ(output, expected.strOutput) << Joined(direct);
        // both sides empty because neither ran would prove nothing
        EXPECT_TRUE(expected.nStatus == 0 || expected.nStatus == 1) << Joined(direct);
    }

    // Serves failure messages only; the arguments are not quoted and the text is not fit to be
    // run.
    static std::string Joined(const std::vector<std::string>& argv)
    {
        std::string text;
        for (const std::string& arg : argv)
            text += arg + " ";
        return text;
    }

    // Declared before m_here, which takes its path from it.
    CTempDir m_dir;
    CScopedChdir m_here{m_dir.Path()};
};

TEST_F(CompanionCores, DiffFormatsAndOptions)
{
    // The peer's arguments spell the options in several ways, joined and separate, because the
    // result must not depend on the spelling. The pair sub1 and sub2 differs in letter case alone,
    // so ignoring case leaves no difference, and a.txt against itself covers the plain equal case.
    const struct {
        DiffOptions options;
        std::vector<std::string> direct;
        const char* pszFirst;
        const char* pszSecond;
    } cases[] = {
        {{.bUnified = false}, {"diff", "-c", "a.txt", "b.txt"}, "a.txt", "b.txt"},
        {{.bUnified = true}, {"diff", "-u", "a.txt", "b.txt"}, "a.txt", "b.txt"},
        {{.bUnified = true, .bIgnoreCase = true}, {"diff", "-u", "-i", "a.txt", "b.txt"}, "a.txt", "b.txt"},
        {{.bUnified = true, .bIgnoreWhiteSpace = true}, {"diff", "-uw", "a.txt", "b.txt"}, "a.txt", "b.txt"},
        {{.bUnified = false, .bIgnoreCase = true, .bIgnoreWhiteSpace = true}, {"diff", "-ciw", "a.txt", "b.txt"}, "a.txt", "b.txt"},
        // the engine repeats its options above each pair of a directory, so they are spelled alike
        {{.bUnified = true, .bRecursive = true}, {"diff", "-ur", "sub1", "sub2"}, "sub1", "sub2"},
        {{.bUnified = false, .bIgnoreWhiteSpace = true, .bRecursive = true}, {"diff", "-cwr", "sub1", "sub2"}, "sub1", "sub2"},
        {{.bUnified = true, .bIgnoreCase = true, .bRecursive = true}, {"diff", "-uir", "sub1", "sub2"}, "sub1", "sub2"},
        {{.bUnified = true}, {"diff", "-u", "./-lead.txt", "a.txt"}, "-lead.txt", "a.txt"},
        {{.bUnified = false}, {"diff", "-c", "a.txt", "a.txt"}, "a.txt", "a.txt"},
    };
    for (const auto& c : cases)
        ExpectSame(DiffArguments(c.options, c.pszFirst, c.pszSecond), c.direct);
    // the file names are the engine's labels: a leading dash stays a name, not an option
    std::string output;
    // Two awkward names in one run: the dashed one is given a "./" prefix, and the one with double
    // quotes appears in the header in quoted form with backslashes.
    engine::RunEngineCapture(DiffArguments({.bUnified = true}, "-lead.txt", "with blank 'q' \"d\";$(x).txt"), output);
    EXPECT_NE(output.find("--- ./-lead.txt"), std::string::npos) << output;
    EXPECT_NE(output.find("+++ \"with blank 'q' \\\"d\\\";$(x).txt\""), std::string::npos) << output;
}

TEST_F(CompanionCores, DiffIdenticalSaysSoPlainly)
{
    // The message is built from the names alone; copy.txt does not exist in the fixture.
    EXPECT_EQ(IdenticalMessage("a.txt", "copy.txt"), "a.txt and copy.txt are identical.");
}

TEST_F(CompanionCores, GrepOptionTable)
{
    const std::vector<std::string> two{"a.txt", "b.txt"};
    // Line numbers are on unless switched off, which is why the first case expects -n without
    // asking for it. Several cases must find nothing and compare status 1: "a.p" as fixed text
    // occurs in neither file, though as an expression it would match "alp". With whole words,
    // "alphabet" in the dashed file must not count as alpha.
    const struct {
        GrepOptions options;
        std::vector<std::string> files;
        std::vector<std::string> direct;
    } cases[] = {
        {{.pattern = "alpha"}, two, {"grep", "-n", "alpha", "a.txt", "b.txt"}},
        {{.pattern = "alpha", .bLineNumbers = false}, two, {"grep", "alpha", "a.txt", "b.txt"}},
        // one file: still name:line:text
        {{.pattern = "alpha"}, {"a.txt"}, {"grep", "-Hn", "alpha", "a.txt"}},
        {{.pattern = "alpha", .bIgnoreCase = true}, two, {"grep", "-ni", "alpha", "a.txt", "b.txt"}},
        {{.pattern = "alpha", .bInvert = true}, two, {"grep", "-nv", "alpha", "a.txt", "b.txt"}},
        {{.pattern = "alpha", .bCountOnly = true}, two, {"grep", "-c", "alpha", "a.txt", "b.txt"}},
        {{.pattern = "ALPHA", .bNamesOnly = true}, two, {"grep", "-l", "ALPHA", "a.txt", "b.txt"}},
        {{.pattern = "alpha", .bWholeWords = true}, {"-lead.txt", "a.txt"}, {"grep", "-Hnw", "alpha", "./-lead.txt", "a.txt"}},
        {{.pattern = "^(10|9) ", .nSyntax = GREP_EXTENDED}, two, {"grep", "-nE", "^(10|9) ", "a.txt", "b.txt"}},
        {{.pattern = "a.p", .nSyntax = GREP_FIXED}, two, {"grep", "-nF", "a.p", "a.txt", "b.txt"}},
        {{.pattern = "al.ha", .nSyntax = GREP_BASIC}, two, {"grep", "-n", "al.ha", "a.txt", "b.txt"}},
        // a pattern that looks like an option is still the pattern
        {{.pattern = "-lead"}, {"-lead.txt"}, {"grep", "-Hn", "-e", "-lead", "--", "-lead.txt"}},
        {{.pattern = "nothing here"}, two, {"grep", "-n", "nothing here", "a.txt", "b.txt"}},
        {{.pattern = "alpha"}, {"with blank 'q' \"d\";$(x).txt", "-lead.txt"},
         {"grep", "-n", "alpha", "with blank 'q' \"d\";$(x).txt", "./-lead.txt"}},
    };
    for (const auto& c : cases)
        ExpectSame(GrepArguments(c.options, c.files), c.direct);
    // For grep a lone dash means standard input, so the argument builder has to turn this name
    // into "./-" to reach the file.
    m_dir.WriteFile("-", "beta\n");
    std::string output;
    engine::RunEngineCapture(GrepArguments({.pattern = "beta"}, {"-"}), output);
    EXPECT_EQ(output, "./-:1:beta\n") << "a file named - is no standard input";
}

TEST_F(CompanionCores, SedScripts)
{
    m_dir.WriteFile("script.sed", "s/alpha/ALPHA/g\n/^$/d\n");
    // The two "$!d" cases form a pair: with separate files the last line of each file stays,
    // without it just the last line of b.txt does. Blank lines in a script add no commands, so the
    // second case equals two -e options.
    const struct {
        SedOptions options;
        std::vector<std::string> files;
        std::vector<std::string> direct;
    } cases[] = {
        {{.script = "s/alpha/omega/"}, {"a.txt"}, {"sed", "s/alpha/omega/", "a.txt"}},
        {{.script = "s/a/A/g\n\n/^$/d\n  \n"}, {"a.txt", "b.txt"}, {"sed", "-e", "s/a/A/g", "-e", "/^$/d", "a.txt", "b.txt"}},
        {{.script = "2,4p", .bQuiet = true}, {"a.txt"}, {"sed", "-n", "2,4p", "a.txt"}},
        {{.script = "s/(al)(pha)/\\2\\1/", .bExtended = true}, {"a.txt"}, {"sed", "-E", "s/(al)(pha)/\\2\\1/", "a.txt"}},
        {{.script = "$!d", .bSeparate = true}, {"a.txt", "b.txt"}, {"sed", "-s", "$!d", "a.txt", "b.txt"}},
        {{.script = "$!d"}, {"a.txt", "b.txt"}, {"sed", "$!d", "a.txt", "b.txt"}},
        {{.script = "1i\\\nfirst"}, {"b.txt"}, {"sed", "1i\\\nfirst", "b.txt"}},
        {{.scriptFile = "script.sed"}, {"a.txt"}, {"sed", "-f", "script.sed", "a.txt"}},
        {{.script = "s/b/B/"}, {"-lead.txt", "with blank 'q' \"d\";$(x).txt"},
         {"sed", "s/b/B/", "./-lead.txt", "with blank 'q' \"d\";$(x).txt"}},
    };
    for (const auto& c : cases)
        ExpectSame(SedArguments(c.options, c.files), c.direct);
}

// A script of several lines, as the dialog's box holds it, does what the same lines do as a script file.
TEST_F(CompanionCores, SedScriptOfSeveralLinesReadsAsItsScriptFile)
{
    const struct {
        const char* pszScript;
        bool bQuiet;
    } cases[] = {
        {"s/alpha/ALPHA/g\n/^$/d\n", false},
        {"/alpha/I{\ns/a/o/g\np\n}", true},                // a block across lines
        {"2a\\\nadded one\\\nadded two\n3d", false},    // appended text of two lines, then a command
        {"1i\\\n  indented\n$c\\\nlast", false},
        {"#n\n/beta/p", false},                           // "#n" as the first line means -n
        {"# a comment\n\n   \ns/ /_/g ; 1d\n\n", false}, // comments, blank lines, two commands on one
        {"y/abc/xyz/\n$!N\nP\nD", false},
        {"s/a/\\\n/", false},                             // a replacement holding a line end
    };
    for (const auto& c : cases) {
        // The same text goes to the peer as a file and to the engine as the option's script, so
        // any difference comes from how the lines are handed over.
        m_dir.WriteFile("lines.sed", c.pszScript);
        std::vector<std::string> direct{"sed"};
        if (c.bQuiet)
            direct.push_back("-n");
        // Two input files make line numbers and "$" run across a file boundary, which a per-file
        // treatment would get wrong.
        direct.insert(direct.end(), {"-f", "lines.sed", "a.txt", "b.txt"});
        ExpectSame(SedArguments({.script = c.pszScript, .bQuiet = c.bQuiet}, {"a.txt", "b.txt"}), direct);
    }
    EXPECT_TRUE(SedScriptIsBlank(" \n\t\r\n"));
    // One command after empty lines is enough to make a script count as not blank.
    EXPECT_FALSE(SedScriptIsBlank("\n\np"));
}

// A script can change neither its input nor another file, nor start a program.
TEST_F(CompanionCores, SedNeverWritesFiles)
{
    const std::string before = m_dir.ReadFile("a.txt");
    // The four scripts write to the input, write through a substitution's w flag, start a program
    // and read another file. The last would change nothing, but it is refused with the others.
    const char* const scripts[] = {"w a.txt", "s/a/b/w a.txt", "e touch started", "1r /etc/hostname"};
    for (const char* script : scripts) {
        std::string output;
        engine::EngineResult result = engine::RunEngineCapture(SedArguments({.script = script}, {"a.txt"}), output);
        // Each script must fail with an error text, not be skipped quietly, so that the user
        // learns why no output appeared.
        EXPECT_NE(result.nStatus, 0) << script;
        EXPECT_FALSE(result.strError.empty()) << script;
    }
    EXPECT_EQ(m_dir.ReadFile("a.txt"), before);
    // The file would exist if the e command had run touch.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("started")));
}

TEST_F(CompanionCores, FilterOptionTables)
{
    const std::vector<std::string> a{"a.txt"};
    // Where a filter accepts file names, they are passed as arguments. The peers col and tr read
    // standard input alone, so for them the files travel in the command's stdinFiles, and the
    // direct run names one file to read instead. Free-form lists are normalised: the tab stops "3,
    // 10 20" become 3,10,20, and the keys "3,3  1,1" become two -k options in that order.
    const struct {
        FilterKind kind;
        FilterOptions options;
        std::vector<std::string> files;
        std::vector<std::string> direct;
        const char* pszStdin; // the direct run reads this file on standard input
    } cases[] = {
        {FILTER_CAT, {}, {"a.txt", "b.txt"}, {"cat", "a.txt", "b.txt"}, ""},
        {FILTER_CAT, {.bNumberLines = true}, a, {"cat", "-n", "a.txt"}, ""},
        {FILTER_CAT, {.bSqueezeBlank = true}, a, {"cat", "-s", "a.txt"}, ""},
        {FILTER_CAT, {.bNumberLines = true, .bSqueezeBlank = true, .bShowNonPrinting = true}, {"col.txt"}, {"cat", "-nsv", "col.txt"}, ""},
        {FILTER_CAT, {}, {"-lead.txt"}, {"cat", "./-lead.txt"}, ""},
        {FILTER_COL, {}, {"col.txt"}, {"col"}, "col.txt"},
        {FILTER_COL, {.bNoBackspaces = true}, {"col.txt"}, {"col", "-b"}, "col.txt"},
        {FILTER_COL, {.bNoBackspaces = true, .bSpacesForTabs = true}, {"col.txt"}, {"col", "-bx"}, "col.txt"},
        {FILTER_EXPAND, {}, {"long.txt"}, {"expand", "long.txt"}, ""},
        {FILTER_EXPAND, {.tabStops = "4"}, {"long.txt"}, {"expand", "-t", "4", "long.txt"}, ""},
        {FILTER_EXPAND, {.tabStops = "3, 10 20"}, {"long.txt"}, {"expand", "-t3,10,20", "long.txt"}, ""},
        {FILTER_EXPAND, {.tabStops = "4", .bInitialTabsOnly = true}, {"long.txt"}, {"expand", "-i", "-t4", "long.txt"}, ""},
        {FILTER_FMT, {}, {"long.txt", "a.txt"}, {"fmt", "long.txt", "a.txt"}, ""},
        {FILTER_FMT, {.nWidth = 20}, {"long.txt"}, {"fmt", "-w", "20", "long.txt"}, ""},
        {FILTER_FMT, {.nWidth = 30, .bSplitOnly = true}, {"long.txt"}, {"fmt", "-s", "-w30", "long.txt"}, ""},
        {FILTER_FOLD, {}, {"long.txt"}, {"fold", "long.txt"}, ""},
        {FILTER_FOLD, {.nWidth = 12}, {"long.txt"}, {"fold", "-w", "12", "long.txt"}, ""},
        {FILTER_FOLD, {.nWidth = 12, .bBreakAtBlanks = true}, {"long.txt"}, {"fold", "-s", "-w12", "long.txt"}, ""},
        {FILTER_GREX, {.expression = "^(alpha|gamma)"}, {"a.txt", "b.txt"}, {"grep", "-hE", "^(alpha|gamma)", "a.txt", "b.txt"}, ""},
        {FILTER_GREX, {.expression = "^(alpha|gamma)", .nGrexMode = GREX_DROP}, a, {"grep", "-Ev", "^(alpha|gamma)", "a.txt"}, ""},
        {FILTER_GREX, {.expression = "[0-9]+", .nGrexMode = GREX_MATCHED_TEXT}, {"a.txt", "b.txt"}, {"grep", "-hoE", "[0-9]+", "a.txt", "b.txt"}, ""},
        {FILTER_GREX, {.expression = "alpha", .bGrexIgnoreCase = true}, a, {"grep", "-iE", "alpha", "a.txt"}, ""},
        {FILTER_SORT, {}, {"a.txt", "b.txt"}, {"sort", "a.txt", "b.txt"}, ""},
        {FILTER_SORT, {.bNumeric = true}, a, {"sort", "-n", "a.txt"}, ""},
        {FILTER_SORT, {.bNumeric = true, .bReverse = true}, {"b.txt"}, {"sort", "-rn", "b.txt"}, ""},
        {FILTER_SORT, {.bUnique = true}, {"sort.txt"}, {"sort", "-u", "sort.txt"}, ""},
        {FILTER_SORT, {.bUnique = true, .bFoldCase = true}, {"sort.txt"}, {"sort", "-uf", "sort.txt"}, ""},
        {FILTER_SORT, {.keys = "2,2n", .separator = ":"}, {"sort.txt"}, {"sort", "-t:", "-k2,2n", "sort.txt"}, ""},
        {FILTER_SORT, {.keys = "3,3  1,1", .separator = ":", .bReverse = true}, {"sort.txt"}, {"sort", "-r", "-t", ":", "-k", "3,3", "-k1,1", "sort.txt"}, ""},
        {FILTER_TR, {.set1 = "a-z", .set2 = "A-Z"}, {"a.txt", "b.txt"}, {"tr", "a-z", "A-Z"}, "ab"},
        {FILTER_TR, {.set1 = "aeiou", .bDelete = true}, a, {"tr", "-d", "aeiou"}, "a.txt"},
        {FILTER_TR, {.set1 = "\\n", .bSqueeze = true}, a, {"tr", "-s", "\\n"}, "a.txt"},
        {FILTER_TR, {.set1 = "a-z", .set2 = "x", .bSqueeze = true}, a, {"tr", "-s", "a-z", "x"}, "a.txt"},
        {FILTER_TR, {.set1 = "a", .set2 = " ", .bDelete = true, .bSqueeze = true}, a, {"tr", "-ds", "a", " "}, "a.txt"},
        {FILTER_TR, {.set1 = "-a", .set2 = "_A"}, {"-lead.txt"}, {"tr", "--", "-a", "_A"}, "-lead.txt"},
        {FILTER_NL, {}, a, {"nl", "a.txt"}, ""},
        {FILTER_NL, {.nNumbering = NL_ALL}, a, {"nl", "-ba", "a.txt"}, ""},
        {FILTER_NL, {.nNumbering = NL_NONE}, a, {"nl", "-b", "n", "a.txt"}, ""},
        {FILTER_NL, {.nNumbering = NL_ALL, .nNumberWidth = 3}, {"a.txt", "-lead.txt"}, {"nl", "-ba", "-w3", "a.txt", "./-lead.txt"}, ""},
    };
    // Holds both files joined, because the runner feeds several input files to tr as one stream
    // while the direct run can name just one.
    m_dir.WriteFile("ab", m_dir.ReadFile("a.txt") + m_dir.ReadFile("b.txt"));
    for (const auto& c : cases) {
        FilterCommand command;
        std::string error;
        // Fatal, because without a built command the comparison below would have nothing valid to
        // run.
        ASSERT_TRUE(BuildFilterCommand(c.kind, c.options, c.files, command, error)) << error;
        ExpectSame(command.argv, c.direct, engine::EngineInput{command.stdinFiles}, c.pszStdin);
    }
}

TEST_F(CompanionCores, FilterOptionsThatCannotRun)
{
    // Each case breaks one rule and must give its exact message. A second set is needed for tr
    // unless characters are deleted or squeezed, and tab stops made of blanks alone are refused
    // although leaving the field unset is allowed. Widths must be above zero, so both -3 and 0
    // fail.
    const struct {
        FilterKind kind;
        FilterOptions options;
        const char* pszError;
    } cases[] = {
        {FILTER_TR, {}, "Enter the set of characters to translate."},
        {FILTER_TR, {.set1 = "a"}, "Enter the set of characters to translate to."},
        {FILTER_GREX, {}, "Enter an expression."},
        {FILTER_EXPAND, {.tabStops = "4,x"}, "Tab stops are numbers separated by commas."},
        {FILTER_EXPAND, {.tabStops = " "}, "Tab stops are numbers separated by commas."},
        {FILTER_SORT, {.separator = "::"}, "The field separator is one character."},
        {FILTER_FOLD, {.nWidth = -3}, "The width must be a positive number."},
        {FILTER_NL, {.nNumberWidth = 0}, "The width must be a positive number."},
    };
    for (const auto& c : cases) {
        FilterCommand command;
        std::string error;
        EXPECT_FALSE(BuildFilterCommand(c.kind, c.options, {"a.txt"}, command, error)) << c.pszError;
        EXPECT_EQ(error, c.pszError);
    }
    FilterCommand command;
    std::string error;
    // The counterpart to the second case above: the same single set is enough once deletion is
    // chosen.
    EXPECT_TRUE(BuildFilterCommand(FILTER_TR, {.set1 = "a", .bDelete = true}, {"a.txt"}, command, error)) << error;
}

TEST(FilterSwitches, EachLetterNamesItsFilter)
{
    // The position of a letter is the value of its filter, so the string must follow the order of
    // the FilterKind values and be at least FILTER_COUNT long. Adding or moving a filter means
    // changing this string too.
    const char* const letters = "coemfgstn";
    for (int i = 0; i < FILTER_COUNT; ++i) {
        EXPECT_EQ(FilterOfSwitch(letters[i]), i);
        // Turns the small letter into its capital, for example c (99) into 99 - 97 + 65 = 67,
        // which is C; both cases must select the same filter.
        EXPECT_EQ(FilterOfSwitch(static_cast<char>(letters[i] - 'a' + 'A')), i);
    }
    EXPECT_EQ(FilterOfSwitch('x'), FILTER_NONE);
    // The zero character ends a command line, so a switch with its letter missing must select no
    // filter.
    EXPECT_EQ(FilterOfSwitch('\0'), FILTER_NONE);
}

} // namespace
