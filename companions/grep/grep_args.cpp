/*
 * Turns the dialog's choices into grep's argument vector, switches first, then the pattern, then
 * the files, and words the no-match message.
 */
#include "companions/grep/grep_args.h"

#include "companions/engine/engine.h"

std::vector<std::string> GrepArguments(const GrepOptions& options, const std::vector<std::string>& files)
{
    std::vector<std::string> argv{"grep", "-H"};
    const struct {
        bool bSet;
        const char* pszSwitch;
    } flags[] = {
        {options.bIgnoreCase, "-i"}, {options.bInvert, "-v"},     {options.bLineNumbers, "-n"},
        {options.bCountOnly, "-c"},  {options.bNamesOnly, "-l"},  {options.bWholeWords, "-w"},
        {options.nSyntax == GREP_EXTENDED, "-E"}, {options.nSyntax == GREP_FIXED, "-F"},
    };
    for (const auto& flag : flags)
        if (flag.bSet)
            argv.push_back(flag.pszSwitch);
    // With -e a pattern such as -x is taken as text, not as a switch: the defaults give grep -H -n
    // -e -x and the files.
    argv.insert(argv.end(), {"-e", options.pattern});
    for (const std::string& file : engine::FileArguments(files))
        argv.push_back(file);
    return argv;
}

std::string NoMatchMessage(const std::string& pattern)
{
    return "No match for " + pattern + ".";
}
