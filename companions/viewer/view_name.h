// The file a viewer's command line names. vostel's View passes the selected text as it is: a name,
// or a whole report line with counts before the name, possibly with its line end or several lines.
#pragma once

#include <functional>
#include <string>

namespace viewer {

// The longest run of whole blank-separated words of some line of text that names a file
// (exists(candidate) answers true), the later one of two as long; a trailing ':' and surrounding
// double quotes are dropped from candidates. Empty when none does.
std::string FindNamedFile(const std::string& text, const std::function<bool(const std::string&)>& exists);

// exists for FindNamedFile: a file that is not a directory.
bool IsViewableFile(const std::string& path);

} // namespace viewer
