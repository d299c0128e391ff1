// Archive writing: the files of the current directory that match the patterns (sorted per
// pattern), then each subdirectory's entry and its content, as members named relative to the
// starting directory in lower case. Create replaces the archive's content; Append writes over its
// end marker. The end marker is written only after a complete walk.
#pragma once

#include "ostrel/base/archive_member.h"
#include "ostrel/format/archive_format.h"

#include <cstdio>
#include <functional>
#include <string>

using ProgressFn = std::function<void(const std::string& strMember)>;

// The walk over the current directory; strPrefix is its path relative to the starting directory
// ("" there). 1 when everything below was written, 0 when the write was abandoned (message shown).
// The current directory is the same afterwards.
int WriteDirectoryTree(std::FILE* pArchive, const CFormatOps& ops, const std::string& strPattern, bool bDescend,
                       const std::string& strPrefix, const ProgressFn& progress);

// Moves an archive opened for reading and writing to where its end marker (or whatever cannot
// be read as a member) begins, by header reads and seeks. Walks every member, so a listing that
// stopped early never makes an append overwrite members. False when the stream cannot be placed.
bool PositionForAppend(std::FILE* pArchive, const CFormatOps& ops);

// Opens the archive (Append: "r+b", else "wb"), writes the tree of the current directory and the
// end marker. Messages "cant open PATH" / "cant create PATH", "Unknown archive type" and those of
// the walk. Returns 1 when complete.
int WriteArchive(const std::string& strArchive, int nFormat, bool bAppend, const std::string& strPattern,
                 bool bDescend, const ProgressFn& progress);
