// The suite's settings in winfile.ini, section Corvane: every key with each reader's default and
// capacity, so no program spells a key or a default itself. Every reader reads afresh.
#pragma once

#include <optional>
#include <string>

namespace config {

inline constexpr const char* PROFILE_FILE = "winfile.ini";
inline constexpr const char* SECTION_CORVANE = "Corvane";
inline constexpr const char* SECTION_ADDONS = "AddOns";
inline constexpr const char* ADDON_KEY = "UNIX Tools";

// The extension's readers (default, capacity 280).
std::string ExtensionLoadPath(); // "c:/corvane"
std::string ExtensionEditor();   // "notepad.exe"
std::string ExtensionShell();    // "command.com"

// vostel's View (capacity 260).
std::string ViewerLoadPath(); // "c:\\corvane"

// calbrin's gzip delegation (capacity 260): empty when not set.
std::string GzipCommand();

// setup's readers (capacity 260, default empty).
std::string SetupLoadPath();
std::string SetupEditor();
std::string SetupShell();
std::string SetupGzip();

// setup's writers. A missing value deletes the key. False when winfile.ini could not be written
// (the file is then as it was).
bool WriteLoadPath(const std::optional<std::string>& value); // written as "Loadpath"
bool WriteEditor(const std::optional<std::string>& value);
bool WriteShell(const std::optional<std::string>& value);
bool WriteGzip(const std::optional<std::string>& value);
bool DeleteShowPrint();
bool WriteAddOn(const std::optional<std::string>& value); // [AddOns] "UNIX Tools"

} // namespace config
