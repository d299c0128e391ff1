// One command, run from start to end in InitInstance; no main window, so the program then ends.
#include "tessel/runner/runner_app.h"

#include <cstdio>

#include "platform/dos_files.h"
#include "tessel/runner/runner_host.h"

namespace {

constexpr int EXIT_USAGE = 2;
// What the window system shows on a box that has no caption of its own, as fmhost does.
constexpr const char* UNCAPTIONED_CAPTION = "Error";

std::string DirectoryOf(const std::string& path)
{
    std::size_t sep = platform::LastSeparator(path);
    return sep == std::string::npos ? std::string(".") : path.substr(0, sep == 0 ? 1 : sep);
}

} // namespace

bool CRunnerApp::InitInstance()
{
    std::string currentDir = platform::GetCurrentDir();
    CRunnerRequest request;
    std::string error;
    if (!ParseRunnerArguments(m_args, currentDir, request, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        m_nStatus = EXIT_USAGE;
        return false;
    }
    CRunnerHost host(request.m_paths, request.m_strStartDir, RunnerLoadPath(DirectoryOf(m_strExePath)),
                     [](const CExtensionMessageText& message) {
                         const char* pszCaption = message.m_pszCaption != nullptr ? message.m_pszCaption
                                                                                  : UNCAPTIONED_CAPTION;
                         ShowMessageBox(pszCaption, message.m_pszText, MB_OK | static_cast<unsigned>(message.m_nIcon));
                     });
    RunMenuCommand(request.m_nCommand, host);
    return false;
}
