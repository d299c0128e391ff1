/*
 * Builds the argument list for sed from a set of options: switches first, then the script, then
 * the files.
 */
#include "companions/sed/sed_args.h"

#include "companions/engine/engine.h"

bool SedScriptIsBlank(const std::string& script)
{
    return script.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::vector<std::string> SedArguments(const SedOptions& options, const std::vector<std::string>& files)
{
    std::vector<std::string> argv{"sed", "--sandbox"};
    if (options.bQuiet)
        argv.push_back("-n");
    if (options.bExtended)
        argv.push_back("-E");
    if (options.bSeparate)
        argv.push_back("-s");
    // One of -f and -e is given even when the script is empty; without it sed would take the first
    // file name as its script.
    if (!options.scriptFile.empty())
        argv.insert(argv.end(), {"-f", engine::FileArgument(options.scriptFile)});
    else
        argv.insert(argv.end(), {"-e", options.script});
    for (const std::string& file : engine::FileArguments(files))
        argv.push_back(file);
    return argv;
}
