// Exclusive creation of temporary files from templates such as "ovXXXXXX" (the mkstemp rule).
#pragma once

#include <string>

namespace platform {

// Creates a new file in dir whose name is the template with its trailing X's replaced, never
// reusing an existing name. Returns an open descriptor (read-write) and the full path in path,
// or -1 when no file could be created.
int CreateUniqueFile(const std::string& dir, const std::string& nameTemplate, std::string& path);

} // namespace platform
