// Counting and cutting UTF-8 text by characters, for the length limits of edits and checks.
#pragma once

#include <cstddef>
#include <string>

// Characters (code points) in text; a byte that is not valid UTF-8 counts as one.
std::size_t CountCharacters(const std::string& text);
// The first nLimit characters of text, UTF-8 sequences kept whole.
std::string CutToCharacters(const std::string& text, std::size_t nLimit);
