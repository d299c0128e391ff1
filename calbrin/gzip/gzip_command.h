// Gzip and Gunzip are not done here: the gzip program named in the settings is started on the
// From names and left to run on its own. Nothing waits for it or looks at its result.
#pragma once

#include <string>
#include <vector>

// The From text as gzip's file arguments, one argument per name: blanks separate names, except
// that the longest run of words naming an existing file is one name (spelt as on disk when it
// differs only in case); a name that starts with '-' is given "./" so it is never an option.
std::vector<std::string> GzipNameArguments(const std::string& from);

// Reads the Gzip setting afresh and starts the setting, " -N -v ", "-d " when decompressing,
// then the From names; false after a message.
bool RunGzip(bool bDecompress, const std::string& from);
