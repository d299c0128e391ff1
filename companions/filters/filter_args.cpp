/*
 * Turns a filter choice and its options into the command the engine runs. BuildFilterCommand
 * starts the argument vector with the engine's name, has the switches for that filter checked and
 * appended, and then places the files: as arguments, or as standard input for the engines that
 * take no file names. An option that cannot be used stops the work with false and a sentence in
 * error, so the command counts only when the result is true.
 */
#include "companions/filters/filter_args.h"

#include "companions/engine/engine.h"

#include <cctype>

// The position is the FilterKind: FilterOfSwitch casts the index it finds and BuildFilterCommand
// indexes with the kind, so rows and enumerators must keep the same order.
const CFilterInfo FILTERS[FILTER_COUNT] = {
    {'c', "Cat", "cat"},   {'o', "Col", "col"},   {'e', "Expand", "expand"},
    {'m', "Fmt", "fmt"},   {'f', "Fold", "fold"}, {'g', "Grex", "grep"},
    {'s', "Sort", "sort"}, {'t', "Tr", "tr"},     {'n', "Nl", "nl"},
};

namespace {

void AddIf(std::vector<std::string>& argv, bool bSet, const char* pszSwitch)
{
    if (bSet)
        argv.push_back(pszSwitch);
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    // The added blank ends the last word, which would otherwise be lost; runs of blanks and tabs
    // give no empty words.
    for (char c : text + ' ') {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// Tab stops as the engine takes them: numbers joined by commas.
bool TabStopList(const std::string& text, std::string& list, std::string& error)
{
    // Commas become blanks so either one separates: 4,8 12 gives 4,8,12. The result is appended to
    // list, which the caller passes in empty.
    std::string normal;
    for (char c : text)
        normal += c == ',' ? ' ' : c;
    for (const std::string& word : Words(normal)) {
        for (char c : word)
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                error = "Tab stops are numbers separated by commas.";
                return false;
            }
        list += (list.empty() ? "" : ",") + word;
    }
    if (list.empty()) {
        error = "Tab stops are numbers separated by commas.";
        return false;
    }
    return true;
}

bool WidthArgument(int nWidth, std::vector<std::string>& argv, std::string& error)
{
    if (nWidth < 0) {
        error = "The width must be a positive number.";
        return false;
    }
    // 0 leaves -w out, so the engine uses its own width.
    if (nWidth > 0)
        argv.insert(argv.end(), {"-w", std::to_string(nWidth)});
    return true;
}

bool SortArguments(const FilterOptions& options, std::vector<std::string>& argv, std::string& error)
{
    AddIf(argv, options.bNumeric, "-n");
    AddIf(argv, options.bReverse, "-r");
    AddIf(argv, options.bUnique, "-u");
    AddIf(argv, options.bFoldCase, "-f");
    if (options.separator.size() > 1) {
        error = "The field separator is one character.";
        return false;
    }
    if (!options.separator.empty())
        argv.insert(argv.end(), {"-t", options.separator});
    // Keys are separated by blanks because a key may hold a comma: 2,2 1n gives -k 2,2 -k 1n, and
    // sort compares by them in that order.
    for (const std::string& key : Words(options.keys))
        argv.insert(argv.end(), {"-k", key});
    return true;
}

bool TrArguments(const FilterOptions& options, std::vector<std::string>& argv, std::string& error)
{
    if (options.set1.empty()) {
        error = "Enter the set of characters to translate.";
        return false;
    }
    // Translating needs both sets; squeezing alone may have a second; deleting alone passes none,
    // since tr refuses it there; deleting with squeezing passes the second as the set to squeeze.
    bool bNeedsSet2 = !options.bDelete && !options.bSqueeze;
    bool bTakesSet2 = !options.bDelete || options.bSqueeze;
    if (bNeedsSet2 && options.set2.empty()) {
        error = "Enter the set of characters to translate to.";
        return false;
    }
    AddIf(argv, options.bDelete, "-d");
    AddIf(argv, options.bSqueeze, "-s");
    // After -- a set such as -a is read as characters, not as a switch.
    argv.insert(argv.end(), {"--", options.set1});
    if (bTakesSet2 && !options.set2.empty())
        argv.push_back(options.set2);
    return true;
}

bool OptionArguments(FilterKind kind, const FilterOptions& options, std::vector<std::string>& argv, std::string& error)
{
    switch (kind) {
    case FILTER_CAT:
        AddIf(argv, options.bNumberLines, "-n");
        AddIf(argv, options.bSqueezeBlank, "-s");
        AddIf(argv, options.bShowNonPrinting, "-v");
        return true;
    case FILTER_COL:
        AddIf(argv, options.bNoBackspaces, "-b");
        AddIf(argv, options.bSpacesForTabs, "-x");
        return true;
    case FILTER_EXPAND: {
        AddIf(argv, options.bInitialTabsOnly, "-i");
        std::string list;
        if (!TabStopList(options.tabStops, list, error))
            return false;
        argv.insert(argv.end(), {"-t", list});
        return true;
    }
    case FILTER_FMT:
        AddIf(argv, options.bSplitOnly, "-s");
        return WidthArgument(options.nWidth, argv, error);
    case FILTER_FOLD:
        AddIf(argv, options.bBreakAtBlanks, "-s");
        return WidthArgument(options.nWidth, argv, error);
    case FILTER_GREX:
        if (options.expression.empty()) {
            error = "Enter an expression.";
            return false;
        }
        // -h keeps file names off the lines when several files are read; -e below lets an
        // expression begin with a dash.
        argv.insert(argv.end(), {"-E", "-h"});
        AddIf(argv, options.nGrexMode == GREX_DROP, "-v");
        AddIf(argv, options.nGrexMode == GREX_MATCHED_TEXT, "-o");
        AddIf(argv, options.bGrexIgnoreCase, "-i");
        argv.insert(argv.end(), {"-e", options.expression});
        return true;
    case FILTER_SORT:
        return SortArguments(options, argv, error);
    case FILTER_TR:
        return TrArguments(options, argv, error);
    case FILTER_NL: {
        static const char* const STYLES[] = {"t", "a", "n"};
        if (options.nNumberWidth <= 0) {
            error = "The width must be a positive number.";
            return false;
        }
        argv.insert(argv.end(), {"-b", STYLES[options.nNumbering], "-w", std::to_string(options.nNumberWidth)});
        return true;
    }
    default:
        error = "Unknown filter.";
        return false;
    }
}

} // namespace

FilterKind FilterOfSwitch(char cSwitch)
{
    // S and s mean the same: both give index 6. The cast to unsigned char is needed because
    // tolower is undefined for negative values other than EOF.
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(cSwitch)));
    for (int i = 0; i < FILTER_COUNT; ++i)
        if (FILTERS[i].cSwitch == c)
            return static_cast<FilterKind>(i);
    return FILTER_NONE;
}

bool BuildFilterCommand(FilterKind kind, const FilterOptions& options, const std::vector<std::string>& files,
                        FilterCommand& command, std::string& error)
{
    command = {};
    if (kind < 0 || kind >= FILTER_COUNT) {
        error = "Unknown filter.";
        return false;
    }
    command.argv.push_back(FILTERS[kind].pszEngine);
    if (!OptionArguments(kind, options, command.argv, error))
        return false;
    // col and tr read standard input only, so the names go to stdinFiles unchanged, without the ./
    // that FileArguments puts before a leading dash.
    if (kind == FILTER_COL || kind == FILTER_TR) {
        command.stdinFiles = files;
        return true;
    }
    for (const std::string& file : engine::FileArguments(files))
        command.argv.push_back(file);
    return true;
}
