// The host window's listing of one directory: "[..]" (except at the root), then "[name]" for each
// subdirectory, then the files, each group sorted as list boxes sort; hidden names are left out.
// And what an entry names: the item a selection hands to extensions, the directory it enters.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> ListDirectory(const std::string& dir);

// The full path of a selectable entry (a file or "[name]"); false for "[..]".
bool EntryPath(const std::string& dir, const std::string& entry, std::string& path);

// The directory a double-clicked "[name]" or "[..]" leads to; false for a file entry.
bool EnteredDirectory(const std::string& dir, const std::string& entry, std::string& target);

// Where a path given to the host (command line, file dialog) opens: a directory is listed as it
// is, a file in its directory with itself to be selected. False when it is neither.
bool ResolveOpenPath(const std::string& path, std::string& dir, std::string& selectName);
