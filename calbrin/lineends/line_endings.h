// unix2dos and dos2unix: rewrites the line ends of files between LF and CR LF, in place, into a
// named file, or every ordinary file of one directory into another. An output that is its own
// input, and every in-place rewrite, goes through a temporary in the input's directory that
// replaces the input only once it is complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum LineEndingDirection { TO_DOS, TO_UNIX };

// The byte rule over input that arrives in pieces. TO_DOS writes every LF as CR LF (a CR before
// it is not looked at); TO_UNIX writes CR LF as LF and keeps every other CR, so CR CR LF gives
// CR LF. A CR at the end of a piece waits for the next piece or for Finish.
class CLineEndingFilter {
public:
    explicit CLineEndingFilter(LineEndingDirection eDirection) : m_eDirection(eDirection) {}

    // Converts nSize bytes into pOut, which has room for 2 * nSize + 1 bytes; returns the bytes written.
    std::size_t Convert(const char* pIn, std::size_t nSize, char* pOut);
    // Writes what is still held back at the end of the input; returns the bytes written (0 or 1).
    std::size_t Finish(char* pOut);

private:
    std::size_t ConvertToDos(const char* pIn, std::size_t nSize, char* pOut);
    std::size_t ConvertToUnix(const char* pIn, std::size_t nSize, char* pOut);

    LineEndingDirection m_eDirection;
    bool m_bPendingCr = false;
};

// The whole rule over one text (for small inputs and tests).
std::string ConvertLineEndingText(LineEndingDirection eDirection, std::string_view text);

// The state of one run, fixed by ConvertLineEndings from the From and To texts.
struct CLineEndingRun {
    LineEndingDirection m_eDirection = TO_DOS;
    std::string m_strSource;
    std::string m_strTarget;
    bool m_bInPlace = false;         // To (or From) empty: each file is rewritten in place
    bool m_bTargetDirectory = false; // To names an existing directory
};

// One run over the From and To texts of the dialog; every problem goes through ReportMessage.
// Returns the number of files converted.
int ConvertLineEndings(LineEndingDirection eDirection, const std::string& from, const std::string& to);

// Converts one file; the output follows from the run (in place, into the target directory, or the
// target file). False after a message.
bool ConvertFileLineEndings(const CLineEndingRun& run, const std::string& path);

// Converts every ordinary file of the directory (no hidden files, no subdirectories) into the
// run's target directory. Returns the number of files converted.
int ConvertDirectoryLineEndings(const CLineEndingRun& run, const std::string& directory);
