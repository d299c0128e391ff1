// The engines: the desktop's own text tools (diff, grep, sed, cat, col, ...) that do the companions'
// work. One is found on PATH, never the suite's own companion of the same name, and run with an
// argument vector (no shell); its standard output goes to a file or is read back, its standard
// error is read back, and its exit status is kept.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The Debian package that brings the engine (diffutils for diff, coreutils for sort, ...), or
// empty for a name that is no engine of the suite.
std::string PackageOfEngine(const std::string& name);

// "Cannot find the program NAME on PATH: install the Debian package PACKAGE."
std::string MissingEngineMessage(const std::string& name);

// The engine's absolute path from the directories of pathText (a PATH value), or empty. Empty and
// relative directories are skipped (the current directory is never searched), so are ownExe's
// directory and any file that is ownExe itself (the companion named like its engine).
std::string FindEngineOnPath(const std::string& name, const std::string& pathText, const std::string& ownExe);
// The same with $PATH and the running program.
std::string FindEngine(const std::string& name);
// The running program's own file (resolved).
std::string RunningProgram();

// A file name as an engine argument: one that begins with '-' (an option, or "-" for standard
// input) gets "./" before it; every other name goes as it is.
std::string FileArgument(const std::string& name);
std::vector<std::string> FileArguments(const std::vector<std::string>& names);

constexpr int ENGINE_NOT_STARTED = -1;

struct EngineResult {
    int nStatus = ENGINE_NOT_STARTED; // exit status; 128 + signal number when a signal ended it
    std::string strError;             // the engine's standard error, or why it could not start
    bool Started() const { return nStatus != ENGINE_NOT_STARTED; }
};

// What the engine reads: nothing (/dev/null), or the files one after another.
struct EngineInput {
    std::vector<std::string> files;
};

// Runs argv (argv[0] the engine's name, looked up with FindEngine) with standard output written
// to outputFd. strError tells the missing engine or an input file that cannot be opened.
EngineResult RunEngineToFd(const std::vector<std::string>& argv, int outputFd, const EngineInput& input = {});
// The same with standard output read back into output.
EngineResult RunEngineCapture(const std::vector<std::string>& argv, std::string& output,
                              const EngineInput& input = {});

} // namespace engine
