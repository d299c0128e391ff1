// winhelp's entry: the framework picks real windows or the unattended script backend.
#include "companions/winhelp/winhelp_app.h"

int main(int argc, char** argv)
{
    CHelpApp app;
    return RunApplication(app, argc, argv);
}
