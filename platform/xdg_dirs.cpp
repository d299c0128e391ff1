/*
 * Turns environment variables, read afresh on each call, into folder names without checking that
 * the folders exist. Two helpers drop relative paths, one for single folders and one for
 * colon-separated lists. Per-user folders fall back to places below the home directory, lists to
 * fixed defaults, and the program search runs the list helper on PATH.
 */
#include "platform/xdg_dirs.h"

#include "platform/dos_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::vector<std::string> AbsoluteList(const char* name, std::vector<std::string> fallback)
{
    const char* value = std::getenv(name);
    // Only an unset or empty variable gives the fallback; "bin:lib" gives an empty list.
    if (value == nullptr || *value == '\0')
        return fallback;
    std::vector<std::string> dirs;
    std::string text = value;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t colon = text.find(':', pos);
        if (colon == std::string::npos)
            colon = text.size();
        std::string dir = text.substr(pos, colon - pos);
        // Empty entries go the way of relative ones: "/a::b:/c" gives /a and /c.
        if (!dir.empty() && dir[0] == '/')
            dirs.push_back(dir);
        pos = colon + 1;
    }
    return dirs;
}

} // namespace

std::string UserHomeDirectory()
{
    const char* home = std::getenv("HOME");
    // Unlike the XDG variables, a relative HOME is taken as it stands.
    if (home != nullptr && *home != '\0')
        return home;
    const passwd* pEntry = getpwuid(getuid());
    return (pEntry != nullptr && pEntry->pw_dir != nullptr) ? pEntry->pw_dir : "/";
}

std::string UserDataHome()
{
    std::string dir = AbsoluteVariable("XDG_DATA_HOME");
    return dir.empty() ? JoinPath(UserHomeDirectory(), ".local/share") : dir;
}

std::string UserConfigHome()
{
    std::string dir = AbsoluteVariable("XDG_CONFIG_HOME");
    return dir.empty() ? JoinPath(UserHomeDirectory(), ".config") : dir;
}

std::vector<std::string> SystemDataDirs()
{
    return AbsoluteList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

std::vector<std::string> SystemConfigDirs()
{
    return AbsoluteList("XDG_CONFIG_DIRS", {"/etc/xdg"});
}

bool IsProgramOnPath(const std::string& name)
{
    for (const std::string& dir : AbsoluteList("PATH", {"/usr/local/bin", "/usr/bin", "/bin"})) {
        std::string candidate = JoinPath(dir, name);
        struct stat st;
        // Directories can carry execute permission too, so access alone would accept a folder of
        // that name.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

} // namespace platform
