// The From text as a list of paths. The suite's input list keeps bare names, so a pattern with a
// directory part ("sub/*.txt") would otherwise name files of the current directory: here each
// pattern is expanded on its own and its directory put back in front of its names.
#pragma once

#include <string>
#include <vector>

namespace calbrin {

// The files the blank-separated patterns name, each pattern's matches sorted, at most
// MAX_INPUT_FILES. Returns their number; 0 after "Cant open specified input file".
int ExpandInputPaths(const std::string& from, std::vector<std::string>& paths);

} // namespace calbrin
