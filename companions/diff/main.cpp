// diff's entry: the framework picks real windows or the unattended script backend.
#include "companions/base/companion.h"
#include "companions/diff/diff_app.h"

int main(int argc, char** argv)
{
    companion::KeepArguments(argc, argv);
    CDiffApp app;
    return RunApplication(app, argc, argv);
}
