#include "companions/diff/diff_args.h"

#include "companions/engine/engine.h"

// One cluster of letters: the engine repeats its command line above each pair of files it
// compares in a directory, and that reads as a user would have typed it.
std::vector<std::string> DiffArguments(const DiffOptions& options, const std::string& first, const std::string& second)
{
    std::string letters = options.bUnified ? "-u" : "-c";
    if (options.bIgnoreCase)
        letters += 'i';
    if (options.bIgnoreWhiteSpace)
        letters += 'w';
    if (options.bRecursive)
        letters += 'r';
    return {"diff", letters, engine::FileArgument(first), engine::FileArgument(second)};
}

std::string IdenticalMessage(const std::string& first, const std::string& second)
{
    return first + " and " + second + " are identical.";
}
