// fmhost's entry: the framework picks real windows or the unattended script backend.
#include "fmhost/app/fmhost_app.h"

int main(int argc, char** argv)
{
    CFmHostApp app;
    return RunApplication(app, argc, argv);
}
