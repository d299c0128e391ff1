// The profile store: Windows profile-call semantics over INI files in the Windows directory.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// $CORVANE_WINDIR, else $XDG_CONFIG_HOME/corvane, else ~/.config/corvane (not created here).
std::string WindowsDirectory();

// A file named without a directory lives in the Windows directory; "c:/windows/NAME" also means
// NAME there. Other paths are used as given.
std::string ProfilePath(const std::string& file);

// GetPrivateProfileString: the value of key in section (both matched without regard to case), or
// the default when the file, section or key is missing; cut to capacity - 1 bytes.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, std::size_t capacity,
                             const std::string& file);

// GetPrivateProfileString with no key: the keys of section in file order, each spelling once
// (the first of names that match without regard to case); empty when the file or section is missing.
std::vector<std::string> GetProfileKeys(const std::string& section, const std::string& file);

// The whole section in one read: each key once, in file order, with the spelling and the value
// GetProfileString would give (uncut); empty when the file or section is missing.
std::vector<std::pair<std::string, std::string>> GetProfileSection(const std::string& section,
                                                                   const std::string& file);

// WritePrivateProfileString: sets the key, or deletes it when value is empty (no value). The file
// is replaced atomically; other sections, keys and comments stay as they were.
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::optional<std::string>& value, const std::string& file);

} // namespace platform
