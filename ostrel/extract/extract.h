// Extraction: member names turned into relative DOS-style paths with 8.3 components, the
// directories they need, and the walk that copies all or chosen members into the current
// directory with the options of the Read dialog. Windows are reached only through the hooks.
#pragma once

#include "ostrel/base/archive_member.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// One component cut to 8.3: up to 8 characters before its first '.' (white space dropped), then
// '.' and at most 3 characters after its last '.'.
void ShortenComponent(std::string& strComponent);
// A member name as a relative path of shortened components; never leaves the current directory.
void ConvertName(std::string& strName);
// Creates the missing directories of a relative path below the current directory (no message);
// no component is followed through a symbolic link.
void MakeDirectories(const std::string& strPath);

struct CExtractOptions {
    bool bRename = false;
    bool bNoOverwrite = false;
    bool bIgnoreOlder = false;
    bool bRestoreTimes = false;
};

struct CExtractHooks {
    // Shows the name in the progress window.
    std::function<void(const std::string& strName)> showProgress;
    // The bytes of that file written so far, every few megabytes of a large one.
    BytesFn showBytes;
    // The rename dialog: false when cancelled, else strTo holds what was typed.
    std::function<bool(const std::string& strFrom, std::string& strTo)> askRename;
};

// Extracts the members with the given indices (ascending) from an archive stream at its start.
// nNextMember counts the member headers consumed. Messages go through ReportMessage, the checksum
// question through AskQuestion. Returns the number of files extracted.
int ExtractMembers(std::FILE* pArchive, ArchiveFormat eFormat, const std::vector<int>& vecIndices,
                   const CExtractOptions& options, const CExtractHooks& hooks, int& nNextMember);
