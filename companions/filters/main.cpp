// filters' entry: the framework picks real windows or the unattended script backend.
#include "companions/base/companion.h"
#include "companions/filters/filters_app.h"

int main(int argc, char** argv)
{
    companion::KeepArguments(argc, argv);
    CFiltersApp app;
    return RunApplication(app, argc, argv);
}
