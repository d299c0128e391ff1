// Gzip and Gunzip are not done here: the gzip program named in the settings is started on the
// From names and left to run on its own. Nothing waits for it or looks at its result.
#pragma once

#include <string>

// Reads the Gzip setting afresh and starts the setting, " -N -v ", "-d " when decompressing,
// then the From text unchanged; false after a message.
bool RunGzip(bool bDecompress, const std::string& from);
