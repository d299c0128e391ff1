// The desktop's base folders for a user's data and configuration, as the XDG base directory rules
// give them: a variable that holds a relative path is ignored.
#pragma once

#include <string>
#include <vector>

namespace platform {

std::string UserHomeDirectory();          // $HOME, else the password entry's
std::string UserDataHome();               // $XDG_DATA_HOME, else ~/.local/share
std::string UserConfigHome();             // $XDG_CONFIG_HOME, else ~/.config
std::vector<std::string> SystemDataDirs();   // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
std::vector<std::string> SystemConfigDirs(); // $XDG_CONFIG_DIRS, else /etc/xdg

// Whether name is an executable file in one of PATH's absolute folders.
bool IsProgramOnPath(const std::string& name);

} // namespace platform
