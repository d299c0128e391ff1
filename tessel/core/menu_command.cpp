// The menu built from the layout tables, and a command's steps: installation directory, selection,
// launch directory, then the row's action.
#include "tessel/core/menu_command.h"

namespace {

constexpr int MIN_START_SUCCESS = 32;

// Stops at the first line the sink refuses. The handles of all popups come in as one array because
// a LAYOUT_POPUP line hangs another popup, looked up by its kind, into this one.
bool FillPopup(CMenuSink& sink, const std::uint32_t (&popups)[POPUP_COUNT], PopupKind nPopup)
{
    std::uint32_t hMenu = popups[nPopup];
    for (const CMenuLayoutEntry& entry : PopupLayout(nPopup)) {
        bool bDone = false;
        if (entry.m_nKind == LAYOUT_SEPARATOR)
            bDone = sink.AppendSeparator(hMenu);
        else if (entry.m_nKind == LAYOUT_POPUP)
            bDone = sink.AppendPopup(hMenu, popups[entry.m_nValue], entry.m_pszText);
        else
            bDone = sink.AppendCommand(hMenu, entry.m_nValue, FindMenuCommand(entry.m_nValue)->m_pszMenuText);
        if (!bDone)
            return false;
    }
    return true;
}

// Makes the launch directory current and gives the file argument and the du directory. False when
// the command must stop (the message was shown).
bool PrepareSelection(CExtensionHost& host, CCommandInput& input)
{
    SelectionState nState = SelectionOfCount(host.SelectionCount());
    if (nState == SELECTION_SEVERAL) {
        host.ShowMessage(MessageText(XMSG_SEVERAL_SELECTED));
        return false;
    }
    if (nState == SELECTION_NONE) {
        // m_strFile stays empty on this path, which is how RunAction later recognises that nothing
        // is selected.
        input.m_strDirectory = host.CurrentDirectory();
        host.ChangeDirectory(input.m_strDirectory);
        return true;
    }
    // The name must be filled before it can be cut, so the order of the two calls matters; a
    // failure of either gives the same message.
    if (!host.SelectedFile(input.m_strFile) || !LaunchDirectoryOf(input.m_strFile, input.m_strDirectory)) {
        host.ShowMessage(MessageText(XMSG_SELECTION_FAILS));
        return false;
    }
    host.ChangeDirectory(input.m_strDirectory);
    return true;
}

void StartOrTell(CExtensionHost& host, const std::string& commandLine, ExtensionMessage nFailure)
{
    // A result of 31 shows the message, 32 does not.
    if (host.StartProgram(commandLine) < MIN_START_SUCCESS)
        host.ShowMessage(MessageText(nFailure));
}

void RunAction(const CMenuCommand& command, CExtensionHost& host, CCommandInput& input)
{
    switch (command.m_nKind) {
    case CMDKIND_ABOUT:
        host.ShowMessage(MessageText(XMSG_ABOUT));
        return;
    case CMDKIND_FILE_TOOL:
        if (input.m_strFile.empty()) {
            host.ShowMessage(MessageText(XMSG_NO_FILE_SELECTED));
            return;
        }
        break;
    case CMDKIND_EDITOR:
        input.m_strEditor = host.ReadEditor();
        StartOrTell(host, CommandLineFor(command, input), XMSG_EDITOR_FAILED);
        return;
    case CMDKIND_SHELL:
        input.m_strShell = host.ReadShell();
        StartOrTell(host, CommandLineFor(command, input), XMSG_SHELL_FAILED);
        return;
    default:
        break;
    }
    host.StartProgram(CommandLineFor(command, input)); // a tool's failure is not reported
}

} // namespace

std::uint32_t BuildExtensionMenu(CMenuSink& sink)
{
    std::uint32_t popups[POPUP_COUNT] = {};
    // All popups are created before the first is filled, since the main layout needs the handles
    // of the other three.
    for (std::uint32_t& hMenu : popups) {
        hMenu = sink.CreatePopup();
        if (hMenu == 0)
            return 0;
    }
    for (int nPopup = 0; nPopup < POPUP_COUNT; ++nPopup) {
        if (!FillPopup(sink, popups, static_cast<PopupKind>(nPopup)))
            return 0;
    }
    return popups[POPUP_MAIN];
}

bool RunMenuCommand(int nNumber, CExtensionHost& host)
{
    const CMenuCommand* pCommand = FindMenuCommand(nNumber);
    if (pCommand == nullptr)
        return false;
    CCommandInput input;
    input.m_strLoadPath = host.ReadLoadPath();
    // The selection step runs for every assigned command, the about box included, so with several
    // files selected that box gives way to the selection message. The directory change also comes
    // before RunAction and stays in force if the action then refuses.
    if (PrepareSelection(host, input))
        RunAction(*pCommand, host, input);
    // True says only that the number has a row; a stopped selection or a failed start also ends
    // here.
    return true;
}
