// Archive writing: the files of the current directory that match the patterns (sorted per
// pattern), then each subdirectory's entry and its content, as members named relative to the
// starting directory in lower case. Create replaces the archive's content; Append writes over its
// end marker. The end marker is written only after a complete walk.
#pragma once

#include "ostrel/base/archive_member.h"
#include "ostrel/format/archive_format.h"
#include "ostrel/write/archive_writer.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using ProgressFn = std::function<void(const std::string& strMember)>;

// The walk over the current directory: each directory is read once, and the status read there
// serves both the choice of its entries and their headers. 1 when everything below was written,
// 0 when the write was abandoned (message shown). The members whose headers were written are
// added to pWritten (when given) as the listing would read them back. The current directory
// does not change.
// showBytes hears of the bytes done of a large file while it is copied.
int WriteDirectoryTree(CArchiveWriter& writer, const CFormatOps& ops, const std::string& strPattern, bool bDescend,
                       const ProgressFn& progress, std::vector<CArchiveMember>* pWritten = nullptr,
                       const BytesFn& showBytes = nullptr);

// Moves an archive opened for reading and writing to where its end marker (or whatever cannot
// be read as a member) begins, by header reads and seeks. Walks every member, so a listing that
// stopped early never makes an append overwrite members; pMembers receives how many there are.
// False when the stream cannot be placed.
bool PositionForAppend(std::FILE* pArchive, const CFormatOps& ops, int* pMembers = nullptr);

// Whether the file read as an archive of that format begins with a member (not with its end
// marker): what a Create would replace. False for a missing or empty file.
bool ArchiveHoldsMembers(const std::string& strArchive, int nFormat);

// What a write leaves in the archive, for a list that is to show it without reading it again.
struct CWrittenMembers {
    int nBefore = 0;                    // members kept before the new ones (Append)
    std::vector<CArchiveMember> vecNew; // the members written
};

// Opens the archive (Append: read and write, else created empty), writes the tree of the current
// directory and the end marker. Messages "cant open PATH" / "cant create PATH", "Unknown archive
// type" and those of the walk. Returns 1 when complete.
int WriteArchive(const std::string& strArchive, int nFormat, bool bAppend, const std::string& strPattern,
                 bool bDescend, const ProgressFn& progress, CWrittenMembers* pWritten = nullptr,
                 const BytesFn& showBytes = nullptr);
