// The registry of resource tables and the framework's standard strings.
#include "framework/resources.h"

#include <map>

namespace {

// Makes resource tables findable by number. RegisterResources files pointers into the caller's
// tables, one map per kind of resource, the lookup functions read those maps, and ClearResources
// empties them. The tables themselves are not copied, so they must stay alive and their vectors
// unchanged for as long as a lookup can reach them. A lookup made before registration misses: it
// gives null, or for a string falls back to the built-in prompts.
struct CRegistry {
    std::map<int, const CDialogTemplate*> dialogs;
    std::map<int, const CMenuTemplate*> menus;
    std::map<int, const CAcceleratorTable*> accelerators;
    std::map<int, const CToolBarTemplate*> toolbars;
    std::map<int, const char*> strings;
};

// Built on the first call, so registering from another file's static initialiser also finds a
// constructed registry.
CRegistry& Registry()
{
    static CRegistry registry;
    return registry;
}

// The framework's own prompts, used when a program's table has no string of that number.
const CStringEntry kStandardStrings[] = {
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {ID_FILE_NEW, "Create a new document"},
    {ID_FILE_OPEN, "Open an existing document"},
    {ID_FILE_CLOSE, "Close the active document"},
    {ID_FILE_SAVE, "Save the active document"},
    {ID_FILE_SAVE_AS, "Save the active document with a new name"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options"},
    {ID_FILE_PRINT, "Print the active document"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard"},
    {ID_APP_ABOUT, "Display program information, version number and copyright"},
    {ID_APP_EXIT, "Quit the application"},
    {ID_NEXT_PANE, "Switch to the next window pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
};

// Uses find rather than operator[], so asking for an unknown number leaves no null entry behind in
// the map.
template <class T>
const T* Lookup(const std::map<int, const T*>& table, int nId)
{
    auto it = table.find(nId);
    return it == table.end() ? nullptr : it->second;
}

} // namespace

void RegisterResources(const CResourceTable& table)
{
    // Entries are assigned through operator[], so a number that is already present is overwritten:
    // with two dialogs numbered 100, the later one is found.
    CRegistry& registry = Registry();
    for (const CDialogTemplate& dialog : table.dialogs)
        registry.dialogs[dialog.nId] = &dialog;
    for (const CMenuTemplate& menu : table.menus)
        registry.menus[menu.nId] = &menu;
    for (const CAcceleratorTable& keys : table.accelerators)
        registry.accelerators[keys.nId] = &keys;
    for (const CToolBarTemplate& toolbar : table.toolbars)
        registry.toolbars[toolbar.nId] = &toolbar;
    // Here the text pointer is kept, not the entry's address; a null text is stored as it is and
    // handled in LoadString.
    for (const CStringEntry& entry : table.strings)
        registry.strings[entry.nId] = entry.pszText;
}

void ClearResources()
{
    Registry() = CRegistry{};
}

const CDialogTemplate* FindDialogTemplate(int nId) { return Lookup(Registry().dialogs, nId); }
const CMenuTemplate* FindMenu(int nId) { return Lookup(Registry().menus, nId); }
const CAcceleratorTable* FindAccelerators(int nId) { return Lookup(Registry().accelerators, nId); }
const CToolBarTemplate* FindToolBar(int nId) { return Lookup(Registry().toolbars, nId); }

ToolImage StandardToolImage(int nCommand)
{
    static const CToolImageEntry kImages[] = {
        {ID_FILE_NEW, TOOLIMAGE_NEW},     {ID_FILE_OPEN, TOOLIMAGE_OPEN}, {ID_FILE_SAVE, TOOLIMAGE_SAVE},
        {ID_FILE_SAVE_AS, TOOLIMAGE_SAVE}, {ID_FILE_PRINT, TOOLIMAGE_PRINT}, {ID_EDIT_COPY, TOOLIMAGE_COPY},
        {ID_APP_ABOUT, TOOLIMAGE_ABOUT},
    };
    for (const CToolImageEntry& entry : kImages) {
        if (entry.nCommand == nCommand)
            return entry.nImage;
    }
    return TOOLIMAGE_NONE;
}

std::string LoadString(int nId)
{
    const auto& strings = Registry().strings;
    auto it = strings.find(nId);
    // A registered number hides the standard string even when its text is empty. The null test is
    // needed because a std::string must not be built from a null pointer.
    if (it != strings.end())
        return it->second ? it->second : "";
    for (const CStringEntry& entry : kStandardStrings) {
        if (entry.nId == nId)
            return entry.pszText;
    }
    return {};
}

std::string GetSubString(const std::string& text, int nIndex)
{
    // Each pass moves start just past one more newline. For "a\nb\nc" and index 1, start becomes
    // 2, the next newline is at 3, and the result is "b".
    std::size_t start = 0;
    for (int i = 0; i < nIndex; ++i) {
        std::size_t next = text.find('\n', start);
        if (next == std::string::npos)
            return {};
        start = next + 1;
    }
    std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
