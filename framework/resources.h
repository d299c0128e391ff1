// Resource tables: dialog templates, menus, accelerators, toolbars and string tables written as C++
// tables by each program, registered once at start-up and looked up by resource number. Also the
// framework's standard command and string numbers. No Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Standard command numbers (the values the suite's resources use).
inline constexpr int ID_SEPARATOR = 0;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDC_STATIC = -1;

inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57608;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
inline constexpr int ID_INDICATOR_CAPS = 59137;
inline constexpr int ID_INDICATOR_NUM = 59138;
inline constexpr int ID_INDICATOR_SCRL = 59139;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// Standard strings: the application title (caption of every message box) and the idle prompt.
inline constexpr int AFX_IDS_APP_TITLE = 57344;
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;

enum ControlKind {
    CTRL_LABEL,    // static text
    CTRL_EDIT,
    CTRL_CHECKBOX, // automatic check box
    CTRL_RADIO,    // automatic radio button
    CTRL_BUTTON,   // push button
    CTRL_GROUPBOX,
    CTRL_LISTBOX,
    CTRL_ICON,     // the program's icon
};

enum ControlStyle : unsigned {
    STYLE_NONE = 0,
    STYLE_DEFAULT = 1u << 0,     // push button: the default button (Enter)
    STYLE_GROUP = 1u << 1,       // radio button: starts a new group even right after another radio
    STYLE_READONLY = 1u << 2,    // edit
    STYLE_LOWERCASE = 1u << 3,   // edit: every character typed or set is lower-cased
    STYLE_AUTOHSCROLL = 1u << 4, // edit: scrolls horizontally instead of stopping at its width
    STYLE_SORT = 1u << 5,        // list box keeps its entries sorted (without regard to case)
    STYLE_MULTISELECT = 1u << 6, // list box: extended selection (Shift and Ctrl clicks)
    STYLE_MULTICOLUMN = 1u << 7, // list box shown in columns
    STYLE_FIXEDFONT = 1u << 8,   // edit or list box shown in the fixed-pitch font
    STYLE_DISABLED = 1u << 9,    // created greyed
    STYLE_RIGHT = 1u << 10,      // label: right-aligned text
    STYLE_CENTER = 1u << 11,     // label: centred text
    STYLE_MULTILINE = 1u << 12,  // edit of several lines: its text holds "\n" between lines
    STYLE_WANTRETURN = 1u << 13, // multi-line edit: Enter makes a new line (else it presses the
                                 // default button and Ctrl+Enter makes one)
    STYLE_VSCROLL = 1u << 14,    // multi-line edit: a vertical scroll bar when the text is taller
    STYLE_HEADER = 1u << 15,     // list box: a header of clickable columns, their titles the
                                 // control's text with '\t' between
};

// One control of a dialog template. Positions and sizes are in dialog units.
struct CControlTemplate {
    ControlKind nKind = CTRL_LABEL;
    int nId = IDC_STATIC;
    const char* pszText = "";
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned nStyle = STYLE_NONE;
    int nLimit = 0; // edit: at most this many characters can be typed (0: no limit)
};

enum DialogStyle : unsigned {
    DLG_NONE = 0,
    DLG_NOCLOSE = 1u << 0, // no close box and no system menu (progress windows)
    DLG_CHILD = 1u << 1,   // no caption: the body of a form view
};

// A dialog template: caption, font, size and position in dialog units, controls in control order
// (the order of radio groups, tab order and field events).
struct CDialogTemplate {
    int nId = 0;
    const char* pszCaption = "";
    int x = 0, y = 0, cx = 0, cy = 0;
    const char* pszFont = "MS Sans Serif";
    int nPointSize = 8;
    unsigned nStyle = DLG_NONE;
    std::vector<CControlTemplate> controls{};
};

// Menus: a bar of popups; an item with id ID_SEPARATOR (and no text and no submenu) is a separator,
// an item with a submenu opens that popup. A '&' marks the mnemonic and "\t" separates the
// accelerator text.
struct CMenuPopupTemplate;
struct CMenuItemTemplate {
    const char* pszText = nullptr;
    int nId = ID_SEPARATOR;
    const CMenuPopupTemplate* pSubmenu = nullptr; // must outlive the frame that shows it
};
// Submenus deeper than this are not followed (a table that names itself cannot loop).
inline constexpr int MENU_MAX_DEPTH = 8;
struct CMenuPopupTemplate {
    const char* pszText = "";
    std::vector<CMenuItemTemplate> items{};
};
struct CMenuTemplate {
    int nId = 0;
    std::vector<CMenuPopupTemplate> popups{};
};

enum AcceleratorModifier : unsigned {
    ACCEL_NONE = 0,
    ACCEL_CTRL = 1u << 0,
    ACCEL_SHIFT = 1u << 1,
    ACCEL_ALT = 1u << 2,
};
// Virtual key codes for the keys that are not letters or digits ('A'..'Z', '0'..'9' stand for themselves).
inline constexpr int VKEY_RETURN = 0x0D;
inline constexpr int VKEY_ESCAPE = 0x1B;
inline constexpr int VKEY_SPACE = 0x20;
inline constexpr int VKEY_PRIOR = 0x21; // Page Up
inline constexpr int VKEY_NEXT = 0x22;  // Page Down
inline constexpr int VKEY_END = 0x23;
inline constexpr int VKEY_HOME = 0x24;
inline constexpr int VKEY_LEFT = 0x25;
inline constexpr int VKEY_UP = 0x26;
inline constexpr int VKEY_RIGHT = 0x27;
inline constexpr int VKEY_DOWN = 0x28;
inline constexpr int VKEY_INSERT = 0x2D;
inline constexpr int VKEY_DELETE = 0x2E;
inline constexpr int VKEY_F1 = 0x70; // VKEY_F1 + n - 1 is Fn
inline constexpr int VKEY_F6 = 0x75;

struct CAcceleratorTemplate {
    int nKey = 0;
    unsigned nModifiers = ACCEL_NONE;
    int nCommand = 0;
};
struct CAcceleratorTable {
    int nId = 0;
    std::vector<CAcceleratorTemplate> keys{};
};

// The suite's toolbar pictures, all drawn by the backend in one style.
enum ToolImage {
    TOOLIMAGE_NONE,
    TOOLIMAGE_NEW,      // a blank page
    TOOLIMAGE_OPEN,     // an open folder
    TOOLIMAGE_SAVE,
    TOOLIMAGE_PRINT,
    TOOLIMAGE_COPY,     // two pages
    TOOLIMAGE_ABOUT,    // an "i"
    TOOLIMAGE_CONTENTS, // a book
    TOOLIMAGE_DETAILS,  // an archive with an "i"
    TOOLIMAGE_EXTRACT,  // an arrow out of an archive
    TOOLIMAGE_ADD,      // an arrow into an archive
    TOOLIMAGE_BACK,
    TOOLIMAGE_FORWARD,
    TOOLIMAGE_FIND,     // a magnifying glass
};
struct CToolImageEntry {
    int nCommand = 0;
    ToolImage nImage = TOOLIMAGE_NONE;
};
// The picture of a framework command (New, Open, Save, Print, Copy, About); TOOLIMAGE_NONE for others.
ToolImage StandardToolImage(int nCommand);

// Toolbar: the command of each position, ID_SEPARATOR for a gap, and the pictures of the
// program's own commands on it (the framework's commands have theirs).
struct CToolBarTemplate {
    int nId = 0;
    std::vector<int> buttons{};
    std::vector<CToolImageEntry> images{};
};

struct CStringEntry {
    int nId = 0;
    const char* pszText = "";
};

// Everything a program registers. The tables must outlive the program's run (make them static).
struct CResourceTable {
    std::vector<CDialogTemplate> dialogs{};
    std::vector<CMenuTemplate> menus{};
    std::vector<CAcceleratorTable> accelerators{};
    std::vector<CToolBarTemplate> toolbars{};
    std::vector<CStringEntry> strings{};
};

// Adds the table's resources; a number registered twice keeps its latest definition.
void RegisterResources(const CResourceTable& table);
// Forgets every registered resource (tests).
void ClearResources();

const CDialogTemplate* FindDialogTemplate(int nId);
const CMenuTemplate* FindMenu(int nId);
const CAcceleratorTable* FindAccelerators(int nId);
const CToolBarTemplate* FindToolBar(int nId);
// The string of that number: the program's table first, then the framework's standard strings
// (idle prompt, standard command prompts); empty when neither has it.
std::string LoadString(int nId);
// The n-th '\n'-separated part of a string (document template strings); empty when missing.
std::string GetSubString(const std::string& text, int nIndex);
