// setup's entry: the framework picks real windows or the unattended script backend.
#include "setup/app/setup_app.h"

int main(int argc, char** argv)
{
    CSetupApp app;
    return RunApplication(app, argc, argv);
}
