// The archive listing: one line per member in archive order, short (the name) or verbose (mode,
// links, owner, group, size, date as UTC, name). Line i stands for member i, which extraction and
// append rely on. The list itself belongs to the program; it is reached through AddEntry.
#pragma once

#include "ostrel/base/archive_member.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

constexpr std::size_t LIST_LINE_MAX = 511; // the line buffer holds 512 bytes with its NUL
constexpr int LIST_FULL = -1;               // what AddEntry answers when the list has no room

// Lower-cases the name in place (ASCII) and makes its line.
std::string FormatListLine(std::string& strName, const CMemberStatus& status, bool bVerbose);

// Adds one member's line; returns its index or LIST_FULL.
using AddEntryFn = std::function<int(std::string& strName, const CMemberStatus& status)>;

// The walks over an open stream: 1 at the end of the archive, 0 when stopped by a corrupt
// archive or a full list (message shown).
int ListCpio(std::FILE* pArchive, const AddEntryFn& addEntry);
int ListTar(std::FILE* pArchive, const AddEntryFn& addEntry);

// Adds the lines of members already known (those a write has just put in the archive) as the
// format's walk would, with its message when the list fills. 1 when all were added, else 0.
int ListMembers(const std::vector<CArchiveMember>& vecMembers, int nFormat, const AddEntryFn& addEntry);

// Opens the archive, buffers it for its format and runs the format's walk. Messages: "cant open
// PATH", "Unknown archive type" and those of the walks. Returns the walk's result, 0 if none ran.
int ListArchiveFile(const std::string& strPath, int nFormat, const AddEntryFn& addEntry);
