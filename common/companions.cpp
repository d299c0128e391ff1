// Companion-program command lines, one small builder per row of the suite's table.
#include "common/companions.h"

namespace companions {

namespace {

// Adds no blank of its own, so pszProgram carries its switches and the blank that ends them.
std::string ProgramPath(const std::string& dir, const char* pszProgram)
{
    return dir + "/" + pszProgram;
}

// An empty file leaves the command ending in its blank, with no empty argument after it.
std::string WithFile(std::string command, const std::string& file)
{
    return command + QuoteArgument(file);
}

} // namespace

std::string QuoteArgument(const std::string& file)
{
    // A name with backslashes but no blank, tab or quote needs no escaping and returns here as it
    // came.
    if (file.find_first_of(" \t\"") == std::string::npos)
        return file;
    // Backslashes count only before a quote: those before the name's quotes and before the closing
    // quote are doubled, so that the split halves them back.
    std::string strQuoted = "\"";
    // Length of the run of backslashes just before the current character.
    std::size_t nBackslashes = 0;
    for (char c : file) {
        if (c == '\\') {
            ++nBackslashes;
        } else {
            // The run is already copied; as many again plus one make an odd number, so the quote
            // stays part of the name: a "b becomes "a \"b".
            if (c == '"')
                strQuoted.append(nBackslashes + 1, '\\');
            nBackslashes = 0;
        }
        strQuoted += c;
    }
    // For a name ending in a backslash, such as my dir\, this gives "my dir\\", and the last quote
    // still closes the argument.
    strQuoted.append(nBackslashes, '\\');
    return strQuoted + "\"";
}

// The selection bypasses QuoteArgument, so a selection of several words reaches the viewer as
// several arguments.
std::string ViewerCommand(const std::string& loadPath, const std::string& selection)
{
    return ProgramPath(loadPath, "more.exe ") + selection;
}

// The program text must end in a blank, because the file is appended directly to it.
std::string ProgramCommand(const std::string& dir, const std::string& program, const std::string& file)
{
    return WithFile(ProgramPath(dir, program.c_str()), file);
}

std::string DiffCommand(const std::string& dir, bool bUnified, const std::string& file)
{
    return WithFile(ProgramPath(dir, bUnified ? "diff.exe -u " : "diff.exe -c "), file);
}

std::string GrepCommand(const std::string& dir, const std::string& file)
{
    return WithFile(ProgramPath(dir, "grep.exe "), file);
}

std::string HdCommand(const std::string& dir, const std::string& file)
{
    return WithFile(ProgramPath(dir, "hd.exe "), file);
}

std::string SedCommand(const std::string& dir, const std::string& file)
{
    return WithFile(ProgramPath(dir, "sed.exe "), file);
}

// The letter joins the dash before the blank is added: 'e' gives "filters.exe -e " and then the
// file.
std::string FiltersCommand(const std::string& dir, char cFilter, const std::string& file)
{
    return WithFile(ProgramPath(dir, "filters.exe -") + cFilter + " ", file);
}

std::string MoreCommand(const std::string& dir, const std::string& file)
{
    return WithFile(ProgramPath(dir, "more.exe "), file);
}

std::string MorePrintCommand(const std::string& dir, const std::string& file)
{
    return WithFile(ProgramPath(dir, "more.exe /p "), file);
}

// The editor setting is a whole command, so no directory is put before it.
std::string EditorCommand(const std::string& editor, const std::string& file)
{
    return WithFile(editor + " ", file);
}

std::string ShellCommand(const std::string& shell)
{
    return shell;
}

// The directory belongs to the argument here, so the path is joined first and quoted as a whole.
std::string HelpViewerCommand(const std::string& dir, const std::string& helpFile)
{
    return "winhelp.exe " + QuoteArgument(dir + "/" + helpFile);
}

std::string TextOpenCommand(const std::string& dir)
{
    return ProgramPath(dir, "more.exe %1");
}

std::string TextPrintCommand(const std::string& dir)
{
    return ProgramPath(dir, "more.exe /p %1");
}

// The blanks around the switches are part of the literals, because neither gzip nor from brings
// one.
std::string GzipProgramCommand(const std::string& gzip, bool bDecompress, const std::string& from)
{
    // From is the user's own list of names ("a.txt b.txt"), so it goes as typed.
    return gzip + (bDecompress ? " -N -v -d " : " -N -v ") + from;
}

} // namespace companions
