// RunScriptApplication: a whole program run unattended from the script named by CORVANE_SCRIPT.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/app.h"
#include "framework/entry.h"
#include "framework/script/script_backend.h"

namespace {

constexpr int kScriptError = 3;

bool ReadScriptFile(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

} // namespace

int RunScriptApplication(CWinApp& app, int argc, char** argv)
{
    TranscriptSink sink;
    std::string error;
    if (!OpenTranscript(sink, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kScriptError;
    }
    const char* path = std::getenv("CORVANE_SCRIPT");
    std::string text;
    std::vector<CScriptAction> actions;
    if (path == nullptr || !ReadScriptFile(path, text)) {
        error = std::string("cannot read the script ") + (path ? path : "(CORVANE_SCRIPT is not set)");
    } else {
        ParseScript(text, actions, error);
    }
    // The script and transcript are this run's: a program it starts must not follow or overwrite them.
    unsetenv("CORVANE_SCRIPT");
    unsetenv("CORVANE_TRANSCRIPT");
    CScriptBackend backend(std::move(actions), sink);
    if (!error.empty()) {
        backend.Fail(error);
        return kScriptError;
    }
    CBackend* previous = SetBackend(&backend);
    PrepareApplication(app, argc, argv);
    int status = RunPreparedApplication(app);
    SetBackend(previous);
    return status;
}
