// Counting and cutting UTF-8 text by characters.
#include "framework/utf8.h"

namespace {

// Bytes after the first in a UTF-8 character have the form 10xxxxxx, so counting the others counts
// characters.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::size_t CountCharacters(const std::string& text)
{
    std::size_t count = 0;
    for (char c : text) {
        if (!IsContinuation(c))
            ++count;
    }
    return count;
}

std::string CutToCharacters(const std::string& text, std::size_t nLimit)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Cuts only where a character starts: with limit 1, the bytes C3 A9 61 are cut before 61.
        if (!IsContinuation(text[i]) && count++ == nLimit)
            return text.substr(0, i);
    }
    return text;
}
