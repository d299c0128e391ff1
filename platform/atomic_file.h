// Whole-file reads and atomic replacement of small text files (the profile store, the registration
// database): the new content goes to a new file beside the old one, is flushed, then renamed over it.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Reads the file into content, at most limit bytes; false when it cannot be opened or is larger.
bool ReadWholeFile(const std::string& path, std::string& content, std::size_t limit);

// Replaces path with content: a new file in the same directory (the old file's permissions, else
// 0666 less the umask), fsync, rename. Creates the parent directory when missing. A symbolic link
// at path is followed, so the file it names is replaced and the link stays.
bool ReplaceFileAtomically(const std::string& path, const std::string& content);

} // namespace platform
