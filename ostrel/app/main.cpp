// ostrel's entry: the framework picks real windows or the unattended script backend.
#include "ostrel/app/ostrel_app.h"

int main(int argc, char** argv)
{
    COstrelApp app;
    return RunApplication(app, argc, argv);
}
