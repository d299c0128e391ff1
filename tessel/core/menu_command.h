// What the extension does with the file manager: builds its menu through a menu sink, and runs
// one chosen command against a host that answers the selection, changes directory, starts the
// program and shows the messages. The host is an interface, so the whole rule runs in tests.
// Nothing is kept between calls and nothing started is waited for.
#pragma once

#include <cstdint>
#include <string>

#include "tessel/core/command_table.h"

// The menu calls of the window system; a handle of 0 is a failure.
class CMenuSink {
public:
    virtual ~CMenuSink() = default;
    virtual std::uint32_t CreatePopup() = 0;
    virtual bool AppendCommand(std::uint32_t hMenu, int nNumber, const char* pszText) = 0;
    virtual bool AppendSeparator(std::uint32_t hMenu) = 0;
    virtual bool AppendPopup(std::uint32_t hMenu, std::uint32_t hPopup, const char* pszText) = 0;
};

// Creates the main, exchange, filters and help popups in that order and fills them. Answers the
// main popup, or 0 when a popup could not be made or filled.
std::uint32_t BuildExtensionMenu(CMenuSink& sink);

class CExtensionHost {
public:
    virtual ~CExtensionHost() = default;
    virtual std::string ReadLoadPath() = 0;
    virtual std::string ReadEditor() = 0;
    virtual std::string ReadShell() = 0;
    virtual std::uint32_t SelectionCount() = 0;
    // The file manager's current directory.
    virtual std::string CurrentDirectory() = 0;
    // The first selected item's full name; false when the file manager did not give it.
    virtual bool SelectedFile(std::string& name) = 0;
    virtual void ChangeDirectory(const std::string& dir) = 0;
    // The start result: 32 and above is success.
    virtual int StartProgram(const std::string& commandLine) = 0;
    virtual void ShowMessage(const CExtensionMessageText& message) = 0;
};

// Runs command nNumber. False for an unassigned number, which does nothing at all.
bool RunMenuCommand(int nNumber, CExtensionHost& host);
