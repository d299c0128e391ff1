// Finding bytes in a viewer's source: text (with or without regard to ASCII case) or hex bytes,
// read in pieces so a match is found anywhere in a file of any size.
#pragma once

#include <cstdint>
#include <string>

#include "companions/viewer/byte_source.h"

namespace viewer {

inline constexpr std::uint64_t NOT_FOUND = ~std::uint64_t{0};

struct CFindPattern {
    std::string bytes;
    bool bMatchCase = true;
};

// "48 65 6c", "48656C" or "0x48 0x65": pairs of hex digits, blanks between bytes allowed.
// False for anything else or for no bytes at all.
bool ParseHexBytes(const std::string& text, std::string& bytes);

// Where the first match at or after nFrom starts, or NOT_FOUND.
std::uint64_t FindForward(const CByteSource& source, std::uint64_t nFrom, const CFindPattern& pattern);

} // namespace viewer
