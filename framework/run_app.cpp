// RunApplication: unattended when CORVANE_SCRIPT is set, else with real windows from the Qt
// module, which is loaded only then, so an unattended run never maps a window-system library.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/entry.h"

namespace {

using QtEntry = int (*)(CWinApp&, int, char**);

std::string ProgramDir()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return ".";
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Beside the program (the build tree, or an install that keeps programs in lib/corvane), else
// in lib/corvane beside the program's bin folder.
void* LoadQtModule(std::string& error)
{
    const std::string dir = ProgramDir();
    const std::string candidates[] = {dir + "/" + kQtModuleName, dir + "/../lib/corvane/" + kQtModuleName};
    for (const std::string& path : candidates) {
        if (access(path.c_str(), F_OK) != 0)
            continue;
        // Bound at once, so a symbol the program lacks fails here and not in the middle of a run.
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return module;
        const char* reason = dlerror();
        error = reason != nullptr ? reason : path;
        return nullptr;
    }
    error = candidates[0] + " is missing";
    return nullptr;
}

} // namespace

int RunApplication(CWinApp& app, int argc, char** argv)
{
    const char* script = std::getenv("CORVANE_SCRIPT");
    if (script != nullptr && *script != '\0')
        return RunScriptApplication(app, argc, argv);
    std::string error;
    void* module = LoadQtModule(error);
    auto entry = module != nullptr ? reinterpret_cast<QtEntry>(dlsym(module, kQtModuleEntry)) : nullptr;
    if (entry == nullptr) {
        if (error.empty())
            error = std::string(kQtModuleEntry) + " is missing from " + kQtModuleName;
        std::fprintf(stderr, "%s: cannot start the windows: %s\n", argc > 0 ? argv[0] : "corvane", error.c_str());
        return 1;
    }
    // The module stays loaded: Qt keeps process-wide state until exit.
    return entry(app, argc, argv);
}
