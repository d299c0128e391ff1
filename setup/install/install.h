// setup's work without windows: the dialog's start values from the configuration, install (the
// Corvane keys, the File Manager entry, the text-file commands) and uninstall. Outcomes and
// failures are shown through ReportMessage.
#pragma once

#include <string>

struct CSetupChoices {
    std::string m_strDirectory;
    std::string m_strEditor;
    std::string m_strShell;
    std::string m_strGzip;
    bool m_bAddToFileManager = true;
    bool m_bTextViewer = false;
    bool m_bTextPrinter = false;
};

// The directory that holds setup: its help file's path up to the last separator.
std::string SetupDirectoryOfHelpFile(const std::string& helpFilePath);

// The start values: the stored keys (capacity 260, empty when absent); without a stored LoadPath
// the directory that holds setup; the directory in lower case.
CSetupChoices ReadSetupChoices(const std::string& helpFilePath);

// Writes the configuration the choices ask for. True when "Setup complete" was shown; false when
// winfile.ini could not be written (it is then as it was, and nothing else is done) or a text-file
// key could not be opened or set (the steps before it stay done).
bool InstallSuite(const CSetupChoices& choices);

// Removes what install wrote, giving text files back to the editor where they still start our
// viewer from directory. True when "Uninstall complete" was shown; false when winfile.ini could not
// be written (it is then as it was) or a text-file command of ours could not be given back.
bool UninstallSuite(const std::string& directory);

// True when text begins with prefix, compared without regard to ASCII case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix);

inline constexpr const char* MSG_SETUP_COMPLETE = "Setup complete";
inline constexpr const char* MSG_UNINSTALL_COMPLETE = "Uninstall complete";
inline constexpr const char* MSG_REGISTRATION_FAILS = "Text file registration fails - sorry!";
inline constexpr const char* MSG_PROFILE_SETUP_FAILS = "Cannot write winfile.ini - setup not complete";
inline constexpr const char* MSG_PROFILE_UNINSTALL_FAILS = "Cannot write winfile.ini - uninstall not complete";
inline constexpr const char* MSG_TEXT_DEFAULT_FAILS = "Cannot make the viewer the desktop's default for text files";
inline constexpr const char* MSG_MENU_FAILS = "Cannot add the Corvane menu to ";
inline constexpr const char* MSG_MENU_UNINSTALL_FAILS =
    "Cannot take the Corvane menu and text viewer off the desktop - uninstall not complete";
inline constexpr const char* MSG_REGISTRY_UNINSTALL_FAILS =
    "Cannot give text files back to the editor - uninstall not complete";
