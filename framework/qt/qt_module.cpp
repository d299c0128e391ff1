// The entry of the Qt module (libcorvane_qt.so) that RunApplication loads for real windows.
#include "framework/entry.h"
#include "framework/qt/qt_backend.h"

extern "C" __attribute__((visibility("default"))) int CorvaneRunQtApplication(CWinApp& app, int argc, char** argv)
{
    return RunQtApplication(app, argc, argv);
}
