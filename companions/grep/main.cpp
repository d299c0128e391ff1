// grep's entry: the framework picks real windows or the unattended script backend.
#include "companions/base/companion.h"
#include "companions/grep/grep_app.h"

int main(int argc, char** argv)
{
    companion::KeepArguments(argc, argv);
    CGrepApp app;
    return RunApplication(app, argc, argv);
}
