// The start-up logic of vostel: switch table, command-line file, start values, new-document flow.
#include "vostel/shell/shell.h"

#include "platform/dos_files.h"

// Decides which utility's dialog runs and what values it opens with. RunNewDocument drives the
// flow: it settles CurrentUtility from the switch or by asking the host, cuts CommandLineText down
// to a file name, and hands the dialog's start values to the host. The three globals carry state
// between calls, so the switch must be read before the text is cut. The browsing functions at the
// end stand apart from this flow and touch none of these globals.
std::int16_t CurrentUtility = UTIL_NONE;
std::string CommandLineText;
std::string CommandLineFile;

namespace {

// Rows must stay in UtilityKind order, because FindUtility uses the kind as the index.
const CUtilityInfo UTILITIES[UTILITY_COUNT] = {
    {UTIL_CSPLIT, "csplit(1)", 'c', 113, 1008, 117, 1001, false},
    {UTIL_DU, "du(1)", 'd', 102, 101, 118, 1002, true},
    {UTIL_FILE, "file(1)", 'f', 103, 102, 119, 1003, true},
    {UTIL_SPLIT, "split(1)", 'p', 104, 106, 121, 1005, false},
    {UTIL_STRINGS, "strings(1)", 's', 110, 103, 124, 1006, true},
    {UTIL_TAIL, "tail(1)", 't', 112, 105, 125, 1007, true},
    {UTIL_WC, "wc(1)", 'w', 111, 104, 126, 1008, true},
};

// Searched by kind, so the order is free. Leaving out csplit and split matters:
// RequiredFieldMessage skips its check for a kind without a row.
const CBrowseRule BROWSE_RULES[] = {
    {UTIL_DU, 1007, 1005, 0, false, false},
    {UTIL_FILE, 1002, 1001, 1000, false, true},
    {UTIL_STRINGS, 123, 1006, 121, true, true},
    {UTIL_TAIL, 109, 110, 108, true, true},
    {UTIL_WC, 1007, 107, 1000, false, false},
};

CStartValue Text(int nControl, std::string strText)
{
    return {nControl, START_TEXT, std::move(strText), 0};
}

CStartValue Number(int nControl, long nValue)
{
    return {nControl, START_NUMBER, {}, nValue};
}

CStartValue Check(int nControl, long nValue)
{
    return {nControl, START_CHECK, {}, nValue};
}

CStartValue Radio(int nFirstButton, long nIndex)
{
    return {nFirstButton, START_RADIO, {}, nIndex};
}

} // namespace

const CUtilityInfo* FindUtility(int kind)
{
    if (kind < 0 || kind >= UTILITY_COUNT)
        return nullptr;
    return &UTILITIES[kind];
}

UtilityKind UtilityFromCommandLine(const std::string& text)
{
    if (text.size() < 2 || text[0] != '-')
        return UTIL_NONE;
    for (const CUtilityInfo& info : UTILITIES) {
        // Only the second character counts, so "-wabc" selects wc just as "-w" does.
        if (info.cSwitch == text[1])
            return info.nKind;
    }
    return UTIL_NONE;
}

void TakeCommandLineFile()
{
    const std::size_t nSep = platform::LastSeparator(CommandLineText);
    // A name without a separator is dropped too: "-w notes.txt" leaves both strings empty.
    if (nSep == std::string::npos)
        CommandLineText.clear();
    else
        CommandLineText = platform::AsciiLower(std::string_view(CommandLineText).substr(nSep + 1));
    CommandLineFile = CommandLineText;
}

std::string WcFilePattern(const std::string& file)
{
    const std::size_t nDot = file.rfind('.');
    if (file.empty() || nDot == std::string::npos)
        return "*.*";
    // Only the last dot counts: "a.tar.GZ" gives "*.gz", and "notes." gives "*.".
    return "*." + platform::AsciiLower(std::string_view(file).substr(nDot + 1));
}

std::vector<CStartValue> DialogStartValues(UtilityKind kind, const std::string& directory,
                                           const std::string& file)
{
    // Control numbers are local to each dialog: 1000 is split's file edit but the first button of
    // a radio group in strings.
    switch (kind) {
    case UTIL_CSPLIT:
        return {Text(1000, file), Text(114, "xx"), Number(115, 2)};
    case UTIL_DU:
        return {Text(1007, directory), Radio(105, 0)};
    case UTIL_FILE:
        return {Text(1002, directory), Text(1000, "*.*"), Radio(101, 0)};
    case UTIL_SPLIT:
        return {Text(1000, file), Text(1001, "xaa"), Number(1004, 1000), Radio(103, 0), Radio(101, 0)};
    case UTIL_STRINGS:
        return {Text(123, directory), Text(121, file), Number(122, 4), Radio(1000, 0)};
    case UTIL_TAIL:
        return {Text(109, directory), Text(108, file), Number(111, 10), Radio(112, 1)};
    case UTIL_WC:
        return {Text(1007, directory), Text(1000, WcFilePattern(file)), Check(1002, 1), Check(1003, 1),
                Check(1004, 1)};
    default:
        return {};
    }
}

bool RunNewDocument(CNewDocumentHost& host)
{
    if (CurrentUtility == UTIL_NONE) {
        UtilityKind choice = UtilityFromCommandLine(CommandLineText);
        if (choice == UTIL_NONE)
            choice = host.SelectUtility();
        // UTIL_NONE has no row, so a cancelled selection ends here with CurrentUtility still
        // unset, and the next call asks again.
        if (FindUtility(choice) == nullptr)
            return false;
        CurrentUtility = choice;
    }
    const std::string strDirectory = platform::AsciiLower(host.CurrentDirectory());
    // A second call finds no separator in the leftover tail and empties it, so the file reaches
    // one dialog only.
    TakeCommandLineFile();

    const UtilityKind kind = static_cast<UtilityKind>(CurrentUtility);
    const bool bOk = host.RunUtilityDialog(kind, DialogStartValues(kind, strDirectory, CommandLineFile));
    // The row is used without a null check, so a CurrentUtility set before the call must be a
    // valid kind.
    if (!FindUtility(kind)->bReports || !bOk)
        return false;
    // Asked for again because strDirectory is lower-cased and dates from before the dialog ran.
    host.SetDocumentTitle(host.CurrentDirectory());
    CommandLineText.clear();
    return true;
}

const CBrowseRule* FindBrowseRule(UtilityKind kind)
{
    for (const CBrowseRule& rule : BROWSE_RULES) {
        if (rule.nKind == kind)
            return &rule;
    }
    return nullptr;
}

ListEntryKind ParseListEntry(const std::string& entry, bool bListFiles, std::string& target)
{
    if (bListFiles && (entry.empty() || entry[0] != '[')) {
        target = entry;
        return ENTRY_FILE;
    }
    // Strips the first and last characters: "[docs]" gives "docs", while "[-C-]" leaves "-C-",
    // from which the drive "c" is taken below.
    target = entry.size() >= 2 ? entry.substr(1, entry.size() - 2) : std::string();
    if (!target.empty() && target[0] == '-') {
        target = target.size() >= 2 ? std::string(1, platform::AsciiLower(target.substr(1, 1))[0]) : std::string();
        return ENTRY_DRIVE;
    }
    return ENTRY_DIRECTORY;
}

std::string AppendFileName(const std::string& files, const std::string& name)
{
    return files.empty() ? name : files + " " + name;
}

const char* RequiredFieldMessage(UtilityKind kind, const std::string& directory, const std::string& files)
{
    // du has no file-pattern control, so its directory is checked instead.
    if (kind == UTIL_DU)
        return directory.empty() ? "No directory specified" : nullptr;
    if (FindBrowseRule(kind) == nullptr)
        return nullptr;
    return files.empty() ? "No input file specified" : nullptr;
}
