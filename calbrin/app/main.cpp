// calbrin's entry: the framework picks real windows or the unattended script backend.
#include "calbrin/app/calbrin_app.h"

int main(int argc, char** argv)
{
    CCalbrinApp app;
    return RunApplication(app, argc, argv);
}
