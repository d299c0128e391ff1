// RunApplication: unattended when CORVANE_SCRIPT is set, else with real windows.
#include <cstdlib>

#include "framework/entry.h"
#include "framework/qt/qt_backend.h"

int RunApplication(CWinApp& app, int argc, char** argv)
{
    const char* script = std::getenv("CORVANE_SCRIPT");
    if (script != nullptr && *script != '\0')
        return RunScriptApplication(app, argc, argv);
    return RunQtApplication(app, argc, argv);
}
