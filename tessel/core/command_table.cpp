// The command table as rows, the popups as layout tables, and the command-line rule per kind.
// Program texts follow the installation directory after a '/', help files after a '/' too: the
// directory is joined the same way for both.
#include "tessel/core/command_table.h"

#include <algorithm>

#include "common/companions.h"
#include "platform/dos_files.h"

namespace {

// The number is both the menu item's id and the event value that comes back when the item is
// chosen, so it must be unique and stay within 1 to 99; 100 and up are events of the extension
// interface. Gaps such as 19, 20 and 29 are allowed and find no row. Tool texts end in a blank,
// help rows hold a bare file name, and the editor, shell and about rows are empty because
// CommandLineFor does not use their text.
const CMenuCommand COMMANDS[] = {
    {1, "&Cmp...", POPUP_MAIN, CMDKIND_TOOL, "diff.exe -c "},
    {2, "Cspl&it...", POPUP_MAIN, CMDKIND_TOOL, "vostel.exe -c "},
    {3, "&Diff...", POPUP_MAIN, CMDKIND_TOOL, "diff.exe -u "},
    {4, "D&u...", POPUP_MAIN, CMDKIND_DIRECTORY_TOOL, "vostel.exe -d "},
    {5, "&File...", POPUP_MAIN, CMDKIND_TOOL, "vostel.exe -f "},
    {6, "&Grep...", POPUP_MAIN, CMDKIND_TOOL, "grep.exe "},
    {7, "&Hd...", POPUP_MAIN, CMDKIND_TOOL, "hd.exe "},
    {8, "&More...", POPUP_MAIN, CMDKIND_TOOL, "more.exe "},
    {9, "Pa&x...", POPUP_MAIN, CMDKIND_TOOL, "ostrel.exe "},
    {10, "&Pr...", POPUP_MAIN, CMDKIND_FILE_TOOL, "more.exe /p "},
    {11, "&Sed...", POPUP_MAIN, CMDKIND_TOOL, "sed.exe "},
    {12, "Sp&lit...", POPUP_MAIN, CMDKIND_TOOL, "vostel.exe -p "},
    {13, "St&rings...", POPUP_MAIN, CMDKIND_TOOL, "vostel.exe -s "},
    {14, "&Tail...", POPUP_MAIN, CMDKIND_TOOL, "vostel.exe -t "},
    {15, "&Wc...", POPUP_MAIN, CMDKIND_TOOL, "vostel.exe -w "},
    {16, "&Editor...", POPUP_MAIN, CMDKIND_EDITOR, ""},
    {17, "She&ll...", POPUP_MAIN, CMDKIND_SHELL, ""},
    {18, "&About...", POPUP_MAIN, CMDKIND_ABOUT, ""},
    {21, "Do&s2unix...", POPUP_EXCHANGE, CMDKIND_TOOL, "calbrin.exe -d "},
    {22, "Uni&x2dos...", POPUP_EXCHANGE, CMDKIND_TOOL, "calbrin.exe -u "},
    {23, "Uu&encode...", POPUP_EXCHANGE, CMDKIND_TOOL, "calbrin.exe -e "},
    {24, "Uu&decode...", POPUP_EXCHANGE, CMDKIND_TOOL, "calbrin.exe -f "},
    {25, "&Compress...", POPUP_EXCHANGE, CMDKIND_TOOL, "calbrin.exe -x "},
    {26, "U&ncompress...", POPUP_EXCHANGE, CMDKIND_TOOL, "calbrin.exe -y "},
    {27, "&Gzip...", POPUP_EXCHANGE, CMDKIND_TOOL, "calbrin.exe -s "},
    {28, "G&unzip...", POPUP_EXCHANGE, CMDKIND_TOOL, "calbrin.exe -r "},
    {30, "&Cat...", POPUP_FILTERS, CMDKIND_TOOL, "filters.exe -c "},
    {31, "C&ol...", POPUP_FILTERS, CMDKIND_TOOL, "filters.exe -o "},
    {32, "&Expand...", POPUP_FILTERS, CMDKIND_TOOL, "filters.exe -e "},
    {33, "F&mt...", POPUP_FILTERS, CMDKIND_TOOL, "filters.exe -m "},
    {34, "&Fold...", POPUP_FILTERS, CMDKIND_TOOL, "filters.exe -f "},
    {35, "&Grex...", POPUP_FILTERS, CMDKIND_TOOL, "filters.exe -g "},
    {36, "&Sort...", POPUP_FILTERS, CMDKIND_TOOL, "filters.exe -s "},
    {37, "&Tr...", POPUP_FILTERS, CMDKIND_TOOL, "filters.exe -t "},
    {38, "&Nl...", POPUP_FILTERS, CMDKIND_TOOL, "filters.exe -n "},
    {41, "&Utilites", POPUP_HELP, CMDKIND_HELP, "vostel.hlp"},
    {42, "&Archiving", POPUP_HELP, CMDKIND_HELP, "ostrel.hlp"},
    {43, "&Compare files", POPUP_HELP, CMDKIND_HELP, "diff.hlp"},
    {44, "&Search files", POPUP_HELP, CMDKIND_HELP, "grep.hlp"},
    {45, "&Display files (binary)", POPUP_HELP, CMDKIND_HELP, "hd.hlp"},
    {46, "&Display files (text)", POPUP_HELP, CMDKIND_HELP, "more.hlp"},
    {47, "&Printing", POPUP_HELP, CMDKIND_HELP, "pr.hlp"},
    {48, "&Stream editor", POPUP_HELP, CMDKIND_HELP, "sed.hlp"},
    {49, "&Filters...", POPUP_HELP, CMDKIND_HELP, "filters.hlp"},
    {50, "e&Xchange...", POPUP_HELP, CMDKIND_HELP, "calbrin.hlp"},
    {51, "&Setup...", POPUP_HELP, CMDKIND_HELP, "setup.hlp"},
};

// A command line carries no text of its own: FillPopup takes it from the row in COMMANDS and
// relies on finding one, so a number used in a layout must have a row there.
constexpr CMenuLayoutEntry Cmd(int nNumber) { return {LAYOUT_COMMAND, nNumber, nullptr}; }
constexpr CMenuLayoutEntry SEPARATOR = {LAYOUT_SEPARATOR, 0, nullptr};
// The PopupKind is kept as a plain int in m_nValue, which FillPopup uses as the index into its
// array of popup handles.
constexpr CMenuLayoutEntry Popup(PopupKind nPopup, const char* pszText) { return {LAYOUT_POPUP, nPopup, pszText}; }

// These tables alone decide where and in what order FillPopup adds an item; it does not look at a
// row's m_nPopup. When a command moves to another popup, keep the layout and the row in step.
const CMenuLayoutEntry MAIN_LAYOUT[] = {
    Cmd(1), Cmd(2), Cmd(3), Cmd(4), Cmd(5), Cmd(6), Cmd(7), Popup(POPUP_HELP, "Ma&n..."),
    Cmd(8), Cmd(9), Cmd(10), Cmd(11), Cmd(12), Cmd(13), Cmd(14), Cmd(15), SEPARATOR,
    Popup(POPUP_EXCHANGE, "e&Xchange..."), Popup(POPUP_FILTERS, "&Filters..."), SEPARATOR,
    Cmd(16), Cmd(17), SEPARATOR, Cmd(18),
};
const CMenuLayoutEntry EXCHANGE_LAYOUT[] = {Cmd(21), Cmd(22), Cmd(23), Cmd(24),
                                            Cmd(25), Cmd(26), Cmd(27), Cmd(28)};
// Nl stands before Sort and Tr.
const CMenuLayoutEntry FILTERS_LAYOUT[] = {Cmd(30), Cmd(31), Cmd(32), Cmd(33), Cmd(34),
                                           Cmd(35), Cmd(38), Cmd(36), Cmd(37)};
const CMenuLayoutEntry HELP_LAYOUT[] = {Cmd(41), SEPARATOR, Cmd(42), Cmd(43), Cmd(44), Cmd(45),
                                        Cmd(46), Cmd(47), Cmd(48), SEPARATOR, Cmd(49), Cmd(50),
                                        SEPARATOR, Cmd(51)};

// MessageText indexes this array with the enum value, so the rows must stay in the order of
// ExtensionMessage: XMSG_NO_FILE_SELECTED is 2 and picks the third row. A new message needs its
// row at the matching place.
const CExtensionMessageText MESSAGES[] = {
    {"Multiple file selections cannot be made "
     "from this level.  Select a single file (or "
     "none) and then select the required tool; "
     "multiple files can be selected in the "
     "resulting dialog (where appropriate)",
     "Corvane File Selection", MSGICON_INFORMATION},
    {"File Selection Fails", nullptr, MSGICON_EXCLAMATION},
    {"No file selected!", nullptr, MSGICON_EXCLAMATION},
    {"Cant execute editor - sorry", "Editor Option", MSGICON_INFORMATION},
    {"Cant run command interpreter - sorry", "Shell Option", MSGICON_INFORMATION},
    {"        Corvane Version 1.5\r\n", "UNIX Tools for Windows", MSGICON_INFORMATION},
};

} // namespace

std::span<const CMenuCommand> MenuCommands()
{
    return COMMANDS;
}

const CMenuCommand* FindMenuCommand(int nNumber)
{
    // The rows are searched from the top, so if a number stood in the table twice, the later row
    // would not be reached.
    const CMenuCommand* it = std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                                          [nNumber](const CMenuCommand& row) { return row.m_nNumber == nNumber; });
    return it == std::end(COMMANDS) ? nullptr : it;
}

std::span<const CMenuLayoutEntry> PopupLayout(PopupKind nPopup)
{
    switch (nPopup) {
    case POPUP_MAIN: return MAIN_LAYOUT;
    case POPUP_EXCHANGE: return EXCHANGE_LAYOUT;
    case POPUP_FILTERS: return FILTERS_LAYOUT;
    case POPUP_HELP: return HELP_LAYOUT;
    // POPUP_COUNT or a value outside the enum gives an empty span, so a loop over it adds no
    // lines.
    default: return {};
    }
}

const CExtensionMessageText& MessageText(ExtensionMessage nMessage)
{
    return MESSAGES[nMessage];
}

SelectionState SelectionOfCount(std::uint32_t nCount)
{
    // The high half counts on its own, so 0x00010000 is several although its low half is 0. A
    // negative answer turned into an unsigned number, such as -1 as 0xFFFFFFFF, ends here too.
    if ((nCount >> 16) != 0 || (nCount & 0xFFFF) >= 2)
        return SELECTION_SEVERAL;
    return (nCount & 0xFFFF) == 0 ? SELECTION_NONE : SELECTION_ONE;
}

// When no separator is found, dir keeps the value it had.
bool LaunchDirectoryOf(const std::string& name, std::string& dir)
{
    std::size_t sep = platform::LastSeparator(name);
    if (sep == std::string::npos)
        return false;
    // At the root the separator itself is the directory: "/a.txt" has it at index 0 and gives "/",
    // where cutting before it would leave an empty string. "/home/a.txt" has it at index 5 and
    // gives "/home".
    dir = sep == 0 ? name.substr(0, 1) : name.substr(0, sep);
    return true;
}

std::string CommandLineFor(const CMenuCommand& command, const CCommandInput& input)
{
    switch (command.m_nKind) {
    case CMDKIND_DIRECTORY_TOOL:
        return companions::ProgramCommand(input.m_strLoadPath, command.m_pszText, input.m_strDirectory);
    case CMDKIND_EDITOR:
        return companions::EditorCommand(input.m_strEditor, input.m_strFile);
    case CMDKIND_SHELL:
        return companions::ShellCommand(input.m_strShell);
    case CMDKIND_HELP:
        return companions::HelpViewerCommand(input.m_strLoadPath, command.m_pszText);
    case CMDKIND_ABOUT:
        // RunAction shows the about box and returns before it would ask for a command line, so
        // this empty string is not started from there.
        return {};
    default:
        // CMDKIND_TOOL and CMDKIND_FILE_TOOL share this line; RunAction has already turned away a
        // file tool without a file. For a plain tool with nothing selected, the argument passed on
        // is an empty string.
        return companions::ProgramCommand(input.m_strLoadPath, command.m_pszText, input.m_strFile);
    }
}
