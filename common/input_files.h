// The input file list: blank-separated DOS wildcard patterns expanded into the names of existing
// ordinary files, each pattern's matches sorted, at most MAX_INPUT_FILES of them. A pattern's
// directory part is kept on each of its names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int MAX_INPUT_FILES = 1024;

extern std::vector<std::string> InputFiles; // the first InputFileCount entries are the list
extern std::int16_t InputFileCount;

// Returns 1 when the list holds at least one name afterwards, else 0 after "Cant open specified
// input file" (or "Out of memory") through ReportMessage.
int ExpandInputFiles(const char* patterns);
// The archiver's variant: the same list, but no message when nothing matched.
int ExpandArchiveInputFiles(const char* patterns);

// The patterns of the text as the list cuts them, in order (for a walk that matches them against
// a directory it has read itself).
std::vector<std::string> SplitInputPatterns(const char* patterns);
