// Read-only access to the desktop's shared MIME database: the extension-to-type globs and each
// type's description. It stands in for the file associations the registration database lacks.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The mime/ folders searched, first wins: $CORVANE_MIME_DIR alone when set (empty: none at all),
// else $XDG_DATA_HOME/mime (~/.local/share/mime) and each of $XDG_DATA_DIRS (/usr/local/share,
// /usr/share) with /mime.
std::vector<std::string> MimeDirectories();

// The type of a ".ext" key ("text/plain" for ".txt"), matched without regard to ASCII case.
bool LookupMimeType(const std::string& extension, std::string& type);
// The English description of a type ("plain text document"); false when the type is unknown.
bool LookupMimeComment(const std::string& type, std::string& comment);
// Whether the database knows the type at all.
bool IsKnownMimeType(const std::string& type);
// Every ".ext" key the globs give, sorted, lower case.
std::vector<std::string> MimeExtensions();

} // namespace platform
