// diff's options as the engine's argument vector: -c (context) or -u (unified) from the switch it
// was started with, then what the dialog asked.
#pragma once

#include <string>
#include <vector>

struct DiffOptions {
    bool bUnified = false;
    bool bIgnoreCase = false;
    bool bIgnoreWhiteSpace = false;
    bool bRecursive = false;
};

// diff -c|-u[i][w][r] first second (a name beginning with '-' as ./name)
std::vector<std::string> DiffArguments(const DiffOptions& options, const std::string& first, const std::string& second);

// The engine's exit status 0: the plain sentence saying so.
std::string IdenticalMessage(const std::string& first, const std::string& second);
