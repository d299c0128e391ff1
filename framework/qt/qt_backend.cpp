// The Qt backend (being written).
#include "framework/qt/qt_backend.h"

#include <cstdio>

int RunQtApplication(CWinApp& app, int argc, char** argv)
{
    std::fprintf(stderr, "the window backend is not built yet; set CORVANE_SCRIPT\n");
    return 1;
}
