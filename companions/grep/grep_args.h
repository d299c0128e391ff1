// grep's options as the engine's argument vector. Every match line carries its file name, so the
// results read name:line:text (name:count with Count only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum GrepSyntax : std::int16_t { GREP_BASIC, GREP_EXTENDED, GREP_FIXED };

struct GrepOptions {
    std::string pattern;
    bool bIgnoreCase = false;
    bool bInvert = false;
    bool bLineNumbers = true;
    bool bCountOnly = false;
    bool bNamesOnly = false;
    bool bWholeWords = false;
    GrepSyntax nSyntax = GREP_BASIC;
};

// grep -H [-i] [-v] [-n] [-c] [-l] [-w] [-E|-F] -e pattern files... (names beginning with '-' as ./name)
std::vector<std::string> GrepArguments(const GrepOptions& options, const std::vector<std::string>& files);

// "No match for PATTERN." (the engine's exit status 1 with nothing written)
std::string NoMatchMessage(const std::string& pattern);
