// The extension's command table and menu layout, its messages, and the rule that turns a command
// and what the file manager and the configuration say into one command line. Plain data and plain
// functions: no window, no file manager, nothing started here.
#pragma once

#include <cstdint>
#include <span>
#include <string>

enum SelectionState { SELECTION_NONE, SELECTION_ONE, SELECTION_SEVERAL };

enum CommandKind {
    CMDKIND_TOOL,           // installation directory + program text + the selected file
    CMDKIND_DIRECTORY_TOOL, // as a tool, with the launch directory in place of the file (du)
    CMDKIND_FILE_TOOL,      // as a tool, refused when nothing is selected (pr)
    CMDKIND_EDITOR,
    CMDKIND_SHELL,
    CMDKIND_ABOUT,
    CMDKIND_HELP,           // the help viewer on a help file in the installation directory
};

enum PopupKind { POPUP_MAIN, POPUP_EXCHANGE, POPUP_FILTERS, POPUP_HELP, POPUP_COUNT };

struct CMenuCommand {
    int m_nNumber;
    const char* m_pszMenuText;
    PopupKind m_nPopup;
    CommandKind m_nKind;
    const char* m_pszText; // program text after the directory, or the help file's name
};

// Every assigned command, in number order.
std::span<const CMenuCommand> MenuCommands();
// The row of a command number, or null for an unassigned one.
const CMenuCommand* FindMenuCommand(int nNumber);

enum LayoutKind { LAYOUT_COMMAND, LAYOUT_SEPARATOR, LAYOUT_POPUP };

// One line of a popup: a command (m_nValue its number), a separator, or an inner popup
// (m_nValue its PopupKind, shown under m_pszText).
struct CMenuLayoutEntry {
    LayoutKind m_nKind;
    int m_nValue;
    const char* m_pszText;
};

// The lines of one popup, top to bottom.
std::span<const CMenuLayoutEntry> PopupLayout(PopupKind nPopup);

inline constexpr const char* EXTENSION_MENU_NAME = "&Corvane";

enum ExtensionMessage {
    XMSG_SEVERAL_SELECTED,
    XMSG_SELECTION_FAILS,
    XMSG_NO_FILE_SELECTED,
    XMSG_EDITOR_FAILED,
    XMSG_SHELL_FAILED,
    XMSG_ABOUT,
};

enum MessageIcon : unsigned { MSGICON_EXCLAMATION = 0x30, MSGICON_INFORMATION = 0x40 };

struct CExtensionMessageText {
    const char* m_pszText;
    const char* m_pszCaption; // null: the box has no caption of its own
    MessageIcon m_nIcon;
};

const CExtensionMessageText& MessageText(ExtensionMessage nMessage);

// The selection count as the file manager answers it: a high half or two and more is several.
SelectionState SelectionOfCount(std::uint32_t nCount);

// The directory of a selected file's full name (the text before its last '/' or '\\'; "/" for a
// file at the root). False when the name has no separator.
bool LaunchDirectoryOf(const std::string& name, std::string& dir);

struct CCommandInput {
    std::string m_strLoadPath;   // installation directory
    std::string m_strFile;       // the selected file, empty when none
    std::string m_strDirectory;  // the launch directory (the du argument)
    std::string m_strEditor;
    std::string m_strShell;
};

// The command line of a row that starts something (not the about box).
std::string CommandLineFor(const CMenuCommand& command, const CCommandInput& input);
