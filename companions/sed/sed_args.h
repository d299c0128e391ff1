// sed's options as the engine's argument vector. The engine runs sandboxed (no w, r or e
// commands), so a script can neither change the input nor any other file, nor start programs;
// the result is only what it writes to standard output.
#pragma once

#include <string>
#include <vector>

struct SedOptions {
    std::vector<std::string> scriptLines; // the script, one command line each; blank ones are skipped
    std::string scriptFile;               // used instead of the lines when not empty
    bool bQuiet = false;                  // -n: only what p prints
    bool bExtended = false;               // -E
    bool bSeparate = false;               // -s: each file on its own (line numbers, $)
};

// The script lines joined by line feeds, blank lines left out.
std::string SedScriptText(const std::vector<std::string>& lines);

// sed --sandbox [-n] [-E] [-s] (-f scriptFile | -e script) files... (names beginning with '-' as ./name)
std::vector<std::string> SedArguments(const SedOptions& options, const std::vector<std::string>& files);
