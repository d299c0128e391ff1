// vostel's results text: what the utilities report, capped at 32767 characters in memory; a run
// that produces more streams everything into an overflow file "ovXXXXXX" in the run's directory
// and leaves a five-line notice in its place. No Qt.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

constexpr int OUTPUT_TEXT_CAP = 32767;
constexpr const char* OVERFLOW_TEMPLATE = "ovXXXXXX";

struct CFileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

extern std::string OutputText;   // never longer than OUTPUT_TEXT_CAP
extern std::string OverflowPath; // the run's directory, then the overflow file's full name
extern CFilePtr OverflowFile;    // the current run's overflow file, or null

// Starts a run in directory: empty text, no overflow file.
void BeginOutput(const std::string& directory);
// Appends one piece of report, switching to the overflow file when the cap would be passed.
void AppendOutput(std::string_view text);
// Ends the run: closes the overflow file, which stays on disk.
void EndOutput();

// The notice shown in place of a report that went to the file at path.
std::string OverflowNotice(const std::string& path);
// The same with its own words lower-cased and the path kept as it is, for a report that is
// lower-cased as a whole: the file exists only under its own spelling.
std::string LowerCasedOverflowNotice(const std::string& path);
