// sed's options as the engine's argument vector. The engine runs sandboxed (no w, r or e
// commands), so a script can neither change the input nor any other file, nor start programs;
// the result is only what it writes to standard output.
#pragma once

#include <string>
#include <vector>

struct SedOptions {
    std::string script;     // the script, its lines separated by line feeds, as a script file holds them
    std::string scriptFile; // used instead of the script when not empty
    bool bQuiet = false;    // -n: only what p prints
    bool bExtended = false; // -E
    bool bSeparate = false; // -s: each file on its own (line numbers, $)
};

// True when the script holds nothing but blanks, tabs and line ends.
bool SedScriptIsBlank(const std::string& script);

// sed --sandbox [-n] [-E] [-s] (-f scriptFile | -e script) files... (names beginning with '-' as ./name);
// one -e with every line reads exactly as a script file of those lines.
std::vector<std::string> SedArguments(const SedOptions& options, const std::vector<std::string>& files);
