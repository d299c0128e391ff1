// Where Help goes: the suite's help viewer beside the program, or the desktop's opener when the
// viewer is missing. No Qt.
#pragma once

#include <cstdint>
#include <string>

// The help file with the anchor a help command asks for: "FILE" for HELP_CONTENTS, "FILE#N" for
// HELP_CONTEXT with context number N.
std::string HelpTopicOf(const std::string& helpFile, unsigned nCommand, std::uint32_t nContext);

// The file: URL of a local path, percent-encoded, with an optional fragment.
std::string FileUrlOf(const std::string& path, const std::string& fragment = {});

// The command line that shows the help topic: programFolder/winhelp with the topic when the
// viewer is there, else xdg-open with the topic's file: URL.
std::string HelpCommandLine(const std::string& programFolder, const std::string& helpFile, unsigned nCommand,
                            std::uint32_t nContext);
