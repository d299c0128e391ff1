// Opening a file that the suite reads as data: only a regular file will do. A device or a pipe
// would be read without end or wait for a writer that never comes, so it is refused. No Qt.
#pragma once

#include <string>

namespace platform {

// A descriptor open for reading on the regular file at path (symbolic links followed), or -1
// when it cannot be opened or is anything else (directory, device, FIFO, socket). The open
// itself never waits: a FIFO without a writer is refused at once.
int OpenRegularFile(const std::string& path);

} // namespace platform
