// The nine filters: the switch letter of each, its options, and the engine's argument vector.
// Filters whose engine reads only standard input (col, tr) get the files fed to it in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum FilterKind : std::int16_t {
    FILTER_CAT,
    FILTER_COL,
    FILTER_EXPAND,
    FILTER_FMT,
    FILTER_FOLD,
    FILTER_GREX,
    FILTER_SORT,
    FILTER_TR,
    FILTER_NL,
    FILTER_COUNT,
    FILTER_NONE = -1,
};

enum GrexMode : std::int16_t { GREX_KEEP, GREX_DROP, GREX_MATCHED_TEXT };
enum NlNumbering : std::int16_t { NL_NON_EMPTY, NL_ALL, NL_NONE };

struct CFilterInfo {
    char cSwitch;        // the letter after '-' on the command line
    const char* pszName; // the dialog's caption and the engine's name (grex runs grep)
    const char* pszEngine;
};

extern const CFilterInfo FILTERS[FILTER_COUNT];

// The filter a switch letter names (upper case too), or FILTER_NONE.
FilterKind FilterOfSwitch(char cSwitch);

struct FilterOptions {
    // cat
    bool bNumberLines = false;
    bool bSqueezeBlank = false;
    bool bShowNonPrinting = false;
    // col
    bool bNoBackspaces = false;
    bool bSpacesForTabs = false;
    // expand
    std::string tabStops = "8"; // one number, or a list of columns separated by commas or blanks
    bool bInitialTabsOnly = false;
    // fmt and fold
    int nWidth = 0; // 0: the filter's own default (fmt 75, fold 80)
    bool bSplitOnly = false;  // fmt -s
    bool bBreakAtBlanks = false; // fold -s
    // grex
    std::string expression;
    GrexMode nGrexMode = GREX_KEEP;
    bool bGrexIgnoreCase = false;
    // sort
    std::string keys;      // blank-separated key definitions, each one -k
    std::string separator; // the field separator, one character, or empty for blanks
    bool bNumeric = false;
    bool bReverse = false;
    bool bUnique = false;
    bool bFoldCase = false;
    // tr
    std::string set1, set2;
    bool bDelete = false;
    bool bSqueeze = false;
    // nl
    NlNumbering nNumbering = NL_NON_EMPTY;
    int nNumberWidth = 6;
};

struct FilterCommand {
    std::vector<std::string> argv;
    std::vector<std::string> stdinFiles; // fed to the engine's standard input (col, tr)
};

// The command, or false with the reason in error (a missing set or expression, a bad width or
// tab stop list, a separator of more than one character).
bool BuildFilterCommand(FilterKind kind, const FilterOptions& options, const std::vector<std::string>& files,
                        FilterCommand& command, std::string& error);
