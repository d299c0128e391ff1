// The numeric fields of cpio and tar headers: octal digits in a fixed width. Parsing reads the
// number at the start of a field and never looks past its width; formatting never writes past it
// and says when a value does not fit.
#pragma once

#include <cstddef>
#include <cstdint>

// The octal number at the start of the field: leading blanks skipped, reading stops at the first
// character that is not an octal digit or at the field's end. An empty field reads as 0.
std::uint64_t ParseOctalField(const char* pField, std::size_t nWidth);

// Writes nValue as exactly nDigits zero-filled octal digits at pField (no terminator). False, and
// the field filled with '7's, when the value needs more digits.
bool FormatOctalField(char* pField, std::size_t nDigits, std::uint64_t nValue);

// The largest value nDigits octal digits hold.
std::uint64_t OctalFieldMax(std::size_t nDigits);
