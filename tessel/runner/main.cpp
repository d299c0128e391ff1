// corvane-run COMMAND [PATH...]: one command of the extension's menu on the given selection.
#include "tessel/runner/runner_app.h"

int main(int argc, char** argv)
{
    CRunnerApp app(std::vector<std::string>(argv + 1, argv + argc));
    return RunApplication(app, argc, argv);
}
