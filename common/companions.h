// Command lines of the companion programs the suite starts but does not contain: the viewer, the
// text tools of the file-manager menu, the gzip program, the editor, the shell and the help viewer.
// Directories are joined with '/'. A file name that holds a blank, tab or double quote is quoted
// so that program start hands it over as one argument; the viewer's selection goes as it is.
#pragma once

#include <string>

namespace companions {

// The file as one argument of a command line: unchanged unless it needs quotes.
std::string QuoteArgument(const std::string& file);

// vostel's View: dir + "/more.exe " + the selected text exactly as selected.
std::string ViewerCommand(const std::string& loadPath, const std::string& selection);

// The file-manager menu's programs; file may be empty (nothing selected).
// Any of them: dir + "/" + program (its name and switches, ending in a blank) + file.
std::string ProgramCommand(const std::string& dir, const std::string& program, const std::string& file);
std::string DiffCommand(const std::string& dir, bool bUnified, const std::string& file);
std::string GrepCommand(const std::string& dir, const std::string& file);
std::string HdCommand(const std::string& dir, const std::string& file);
std::string SedCommand(const std::string& dir, const std::string& file);
// cFilter is one of c, o, e, m, f, g, s, t, n.
std::string FiltersCommand(const std::string& dir, char cFilter, const std::string& file);
std::string MoreCommand(const std::string& dir, const std::string& file);
std::string MorePrintCommand(const std::string& dir, const std::string& file);
std::string EditorCommand(const std::string& editor, const std::string& file);
std::string ShellCommand(const std::string& shell);
std::string HelpViewerCommand(const std::string& dir, const std::string& helpFile);

// The entries that make the viewer open and print text files ("%1" is the desktop's file).
std::string TextOpenCommand(const std::string& dir);
std::string TextPrintCommand(const std::string& dir);

// calbrin's gzip delegation: gzip + " -N -v " + ("-d " for gunzip) + the From text as typed.
std::string GzipProgramCommand(const std::string& gzip, bool bDecompress, const std::string& from);

} // namespace companions
