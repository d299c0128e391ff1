// vostel's start-up logic without windows: the utilities and their switches, the command-line
// text and the file it names, each dialog's start values, and the new-document decision. No Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum UtilityKind : std::int16_t {
    UTIL_NONE = -1,
    UTIL_CSPLIT = 0,
    UTIL_DU = 1,
    UTIL_FILE = 2,
    UTIL_SPLIT = 3,
    UTIL_STRINGS = 4,
    UTIL_TAIL = 5,
    UTIL_WC = 6,
};
constexpr int UTILITY_COUNT = 7;

struct CUtilityInfo {
    UtilityKind nKind;
    const char* pszName;  // as the selection dialog shows it
    char cSwitch;         // the command-line letter
    int nDialogId;        // the dialog template
    int nSelectButtonId;  // its radio button in the selection dialog
    int nHelpButtonId;
    int nHelpContext;
    bool bReports;        // false: only writes files, never opens or changes the window
};

// The row of kind, or null when kind is not a utility.
const CUtilityInfo* FindUtility(int kind);

extern std::int16_t CurrentUtility;   // -1 until chosen, and again after Switch to...
extern std::string CommandLineText;   // the command line, then its file-name tail, then empty
extern std::string CommandLineFile;   // the file handed to the first dialog

// The utility the switch of the command-line text selects: "-" and one of the lower-case letters.
// UTIL_NONE for anything else.
UtilityKind UtilityFromCommandLine(const std::string& text);

// Step 4 of the new-document operation: keeps the lower-cased tail after the last separator, or
// nothing when there is none, and makes it CommandLineFile.
void TakeCommandLineFile();

// "*." and the lower-cased extension of file, or "*.*" when file is empty or has no '.'.
std::string WcFilePattern(const std::string& file);

enum StartValueKind { START_TEXT, START_NUMBER, START_CHECK, START_RADIO };

// One control's start value: an edit's text or number, a check box's state, or a radio group's
// index (nControl is then the group's first button).
struct CStartValue {
    int nControl;
    StartValueKind nKind;
    std::string strText;
    long nValue = 0;

    bool operator==(const CStartValue&) const = default;
};

// The values the new-document operation gives a utility's dialog; directory is the lower-cased
// current directory and file CommandLineFile.
std::vector<CStartValue> DialogStartValues(UtilityKind kind, const std::string& directory,
                                           const std::string& file);

// The directory browsing of a utility's dialog: which controls show the directory, its listing and
// the file patterns (0: none), whether files are listed too, and whether the directory is shown
// lower-cased after a change.
struct CBrowseRule {
    UtilityKind nKind;
    int nDirectoryId;
    int nListId;
    int nFilesId;
    bool bListFiles;
    bool bLowerCase;
};

// The rule of kind, or null for the utilities that do not browse (split, csplit).
const CBrowseRule* FindBrowseRule(UtilityKind kind);

enum ListEntryKind { ENTRY_DIRECTORY, ENTRY_DRIVE, ENTRY_FILE };

// What a double-clicked list entry names: a directory ("[name]"), a drive ("[-x-]") or, in lists
// that hold files, a file. target gets the directory, the drive letter or the file name.
ListEntryKind ParseListEntry(const std::string& entry, bool bListFiles, std::string& target);

// The file patterns with name added, one blank between.
std::string AppendFileName(const std::string& files, const std::string& name);

// The message of the required-field check of a browsing dialog, or null when it passes.
const char* RequiredFieldMessage(UtilityKind kind, const std::string& directory, const std::string& files);

// What the new-document operation needs from its surroundings, so the flow runs without windows.
class CNewDocumentHost {
public:
    virtual ~CNewDocumentHost() = default;
    // The selection dialog with csplit checked: the chosen utility, or UTIL_NONE on Cancel.
    virtual UtilityKind SelectUtility() = 0;
    // Runs the utility's dialog modally with its start values: true when it ended with OK.
    virtual bool RunUtilityDialog(UtilityKind kind, const std::vector<CStartValue>& values) = 0;
    virtual std::string CurrentDirectory() = 0;
    virtual void SetDocumentTitle(const std::string& title) = 0;
};

// The new-document operation after the framework's base step: true when the output window is to
// show the results text.
bool RunNewDocument(CNewDocumentHost& host);
