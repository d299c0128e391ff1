// head and tail: the first lines of each input file (after some skipped lines) or its last lines,
// each file's part under a "====> name <====" header. head counts fgets-style chunks of at most
// 511 bytes; tail counts line feeds backwards from the end and reads only what it shows, plus one
// backward block. No Qt; the report goes to a caller's append function.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Receives each piece of report; a piece never holds a zero byte.
using TailAppend = std::function<void(const std::string& text)>;

enum TailProgram { TAIL_HEAD = 0, TAIL_TAIL = 1 };

// The dialog's values.
struct CTailOptions {
    std::string strFiles;     // blank-separated patterns
    std::string strDirectory; // directory of the run (for the overflow file)
    std::int16_t nLines = 0;
    std::int16_t nSkip = 0;   // head only
    int nProgram = -1;        // TailProgram
};

// Longest tail collected: what one piece of the results text can hold. When the requested lines
// are longer, the last TAIL_MAX_COLLECT bytes before the end are shown.
constexpr std::size_t TAIL_MAX_COLLECT = 32767;
// The line read of head: up to and including a line feed, at most this many bytes.
constexpr std::size_t HEAD_CHUNK = 511;

// The header line before each file's part.
std::string FormatTailHeader(const std::string& name);

// head of one file. False (after "cant open %s") when it cannot be opened.
bool HeadOfFile(const std::string& name, int nLines, int nSkip, const TailAppend& append);

// The bytes after the (nLines+1)-th line feed from the end of the open file of the given size,
// cut after the last zero byte among them, at most TAIL_MAX_COLLECT of them. A failed read ends
// the walk with what was collected. Returns the text.
std::string CollectTail(std::FILE* file, std::uint64_t nSize, int nLines);

// tail of one file. False (after "cant open %s") when it cannot be opened.
bool TailOfFile(const std::string& name, std::uint64_t nSize, int nLines, const TailAppend& append);

// The whole report for the files that the patterns name, in the current directory. Returns false
// when no file matched or the run stopped at a file whose status could not be read.
bool ReportHeadTail(const CTailOptions& options, const TailAppend& append);

// The utility's run: ReportHeadTail into the results text (BeginOutput ... EndOutput).
bool RunHeadTail(const CTailOptions& options);
