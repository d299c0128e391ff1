// Install and uninstall as the steps of the installer, in their order. The text-file commands are
// one table row each (key, our command, the editor's command given back), so install and
// uninstall treat both keys alike. Separators are '/', registry key paths keep '\\'.
#include "setup/install/install.h"

#include "common/report.h"
#include "common/suite_config.h"
#include "setup/install/desktop_install.h"
#include "platform/atomic_file.h"
#include "platform/dos_files.h"
#include "platform/profile.h"
#include "platform/registry.h"

#include <optional>
#include <unistd.h>

namespace {

// Installs and uninstalls the suite in fixed steps, with a message for the step that failed. The
// winfile.ini entries come before the desktop additions and registry commands, and only they are
// rolled back, through CProfileSnapshot; later steps stay as far as they got. TEXT_FILE_ENTRIES
// drives both directions, and uninstall recognises a command of ours by its directory and viewer
// name. Success is announced only at the very end.
constexpr std::size_t COMMAND_CAPACITY = 260;
constexpr const char* COMMAND_SUBKEY = "command";
constexpr const char* VIEWER_NAME = "/more.exe";
constexpr const char* EXTENSION_NAME = "/tessel.dll";
constexpr const char* VIEWER_SETTINGS_FILE = "c:/windows/more.ini";
constexpr const char* RUNNER_NAME = "/corvane-run";

struct CTextFileEntry {
    const char* m_pszKey;
    const char* m_pszArguments; // after directory + "/more.exe"
    const char* m_pszRestored;
    // A pointer to member, so one loop can test the option that belongs to each row.
    bool CSetupChoices::*m_pbOption;
};

const CTextFileEntry TEXT_FILE_ENTRIES[] = {
    {"txtfile\\shell\\open", " %1", "notepad.exe %1", &CSetupChoices::m_bTextViewer},
    {"txtfile\\shell\\print", " /p %1", "notepad.exe /p %1", &CSetupChoices::m_bTextPrinter},
};

constexpr std::size_t MAX_PROFILE_BYTES = 16u << 20;

// winfile.ini as it was before the first write, put back when a later write fails, so a run that
// cannot finish leaves the file as it found it.
class CProfileSnapshot {
public:
    // Must be built before the first write to the file. A file that exists but cannot be read
    // leaves m_bRead false, and Restore then does nothing.
    CProfileSnapshot() : m_strPath(platform::ProfilePath(config::PROFILE_FILE))
    {
        m_bExisted = access(m_strPath.c_str(), F_OK) == 0;
        m_bRead = m_bExisted && platform::ReadWholeFile(m_strPath, m_strContent, MAX_PROFILE_BYTES);
    }

    void Restore() const
    {
        if (!m_bExisted) {
            unlink(m_strPath.c_str());
            return;
        }
        std::string now;
        // Writes only if the content differs or cannot be read back, so an untouched file is not
        // replaced.
        if (m_bRead && (!platform::ReadWholeFile(m_strPath, now, MAX_PROFILE_BYTES) || now != m_strContent))
            platform::ReplaceFileAtomically(m_strPath, m_strContent);
    }

private:
    std::string m_strPath;
    bool m_bExisted = false;
    bool m_bRead = false;
    std::string m_strContent;
};

// An empty field keeps what an earlier install stored.
bool WriteIfGiven(bool (*pfnWrite)(const std::optional<std::string>&), const std::string& value)
{
    return value.empty() || pfnWrite(value);
}

bool WriteInstallProfile(const CSetupChoices& choices)
{
    const std::string& directory = choices.m_strDirectory;
    // The chain stops at the first failed write, and the caller then restores the snapshot. With
    // c:/tools as directory the add-on entry is c:/tools/tessel.dll; when the option is off, an
    // earlier add-on entry stays as it is.
    return config::WriteLoadPath(directory) &&
           (!choices.m_bAddToFileManager || config::WriteAddOn(directory + EXTENSION_NAME)) &&
           WriteIfGiven(config::WriteEditor, choices.m_strEditor) &&
           WriteIfGiven(config::WriteShell, choices.m_strShell) && WriteIfGiven(config::WriteGzip, choices.m_strGzip);
}

bool WriteUninstallProfile()
{
    return config::WriteAddOn(std::nullopt) && config::WriteLoadPath(std::nullopt) &&
           config::WriteEditor(std::nullopt) && config::WriteShell(std::nullopt) &&
           config::WriteGzip(std::nullopt) && config::DeleteShowPrint();
}

bool SetTextFileCommand(const CTextFileEntry& entry, const std::string& directory)
{
    platform::CRegKey key;
    if (!key.Open(entry.m_pszKey) || !key.SetValue(COMMAND_SUBKEY, directory + VIEWER_NAME + entry.m_pszArguments)) {
        ReportMessage(MSG_REGISTRATION_FAILS);
        return false;
    }
    return true;
}

// False only when a value of ours was found and could not be given back.
bool RestoreTextFileCommand(const CTextFileEntry& entry, const std::string& viewerPrefix)
{
    platform::CRegKey key;
    if (!key.Open(entry.m_pszKey))
        return true;
    std::string command;
    if (!key.QueryValue(COMMAND_SUBKEY, command, COMMAND_CAPACITY))
        return true;
    // Only a command that starts with our viewer's path is replaced, whatever follows it: with
    // directory c:/tools, C:/Tools/more.exe /p %1 matches, while another program's command is left
    // and counts as done.
    return !StartsWithNoCase(command, viewerPrefix) || key.SetValue(COMMAND_SUBKEY, entry.m_pszRestored);
}

// Only a file goes: a directory of that name is not ours to remove.
void DeleteViewerSettings()
{
    std::string path = platform::ProfilePath(VIEWER_SETTINGS_FILE);
    platform::CFileStatus status;
    bool bSymlink = false;
    // The link status describes the path itself, and unlink removes a link, not its target.
    if (platform::GetLinkStatus(path, status, bSymlink) && !status.bDirectory)
        unlink(path.c_str());
}

} // namespace

// Lets uninstall recognise paths that differ only in ASCII case; an empty prefix matches any text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    return platform::AsciiLower(text.substr(0, prefix.size())) == platform::AsciiLower(prefix);
}

// c:/tools/suite.hlp gives c:/tools; a bare file name gives an empty directory.
std::string SetupDirectoryOfHelpFile(const std::string& helpFilePath)
{
    std::size_t separator = platform::LastSeparator(helpFilePath);
    if (separator == std::string::npos)
        return {};
    return helpFilePath.substr(0, separator);
}

CSetupChoices ReadSetupChoices(const std::string& helpFilePath)
{
    CSetupChoices choices;
    choices.m_strDirectory = config::SetupLoadPath();
    if (choices.m_strDirectory.empty())
        choices.m_strDirectory = SetupDirectoryOfHelpFile(helpFilePath);
    // Lowercased whether it came from the stored load path or from the help file's place.
    choices.m_strDirectory = platform::AsciiLower(choices.m_strDirectory);
    choices.m_strEditor = config::SetupEditor();
    choices.m_strShell = config::SetupShell();
    choices.m_strGzip = config::SetupGzip();
    return choices;
}

bool InstallSuite(const CSetupChoices& choices)
{
    CProfileSnapshot snapshot;
    if (!WriteInstallProfile(choices)) {
        snapshot.Restore();
        ReportMessage(MSG_PROFILE_SETUP_FAILS);
        return false;
    }
    // A failed menu does not stop the later steps; it only withholds the closing message and makes
    // the result false.
    bool bMenus = true;
    if (choices.m_bAddToFileManager) {
        std::vector<std::string> failed = InstallFileManagerMenus(choices.m_strDirectory + RUNNER_NAME);
        for (const std::string& name : failed)
            ReportMessage(std::string(MSG_MENU_FAILS) + name);
        bMenus = failed.empty();
    }
    for (const CTextFileEntry& entry : TEXT_FILE_ENTRIES) {
        // SetTextFileCommand has already reported its failure, so this returns without another
        // message.
        if (choices.*entry.m_pbOption && !SetTextFileCommand(entry, choices.m_strDirectory))
            return false;
    }
    if ((choices.m_bTextViewer || choices.m_bTextPrinter) &&
        !InstallTextViewer(choices.m_strDirectory + RUNNER_NAME, choices.m_bTextViewer, choices.m_bTextPrinter)) {
        ReportMessage(MSG_TEXT_DEFAULT_FAILS);
        return false;
    }
    if (!bMenus)
        return false;
    ReportMessage(MSG_SETUP_COMPLETE);
    return true;
}

bool UninstallSuite(const std::string& directory)
{
    CProfileSnapshot snapshot;
    DeleteViewerSettings();
    if (!WriteUninstallProfile()) {
        snapshot.Restore();
        ReportMessage(MSG_PROFILE_UNINSTALL_FAILS);
        return false;
    }
    if (!RemoveDesktopAdditions()) {
        ReportMessage(MSG_MENU_UNINSTALL_FAILS);
        return false;
    }
    std::string viewerPrefix = directory + VIEWER_NAME;
    bool bRestored = true;
    // The call stands left of the &&, so the second key is still tried when the first could not be
    // given back.
    for (const CTextFileEntry& entry : TEXT_FILE_ENTRIES)
        bRestored = RestoreTextFileCommand(entry, viewerPrefix) && bRestored;
    if (!bRestored) {
        ReportMessage(MSG_REGISTRY_UNINSTALL_FAILS);
        return false;
    }
    ReportMessage(MSG_UNINSTALL_COMPLETE);
    return true;
}
