// Octal header fields: parsing and fixed-width formatting.
#include "ostrel/base/octal_field.h"

#include <bit>
#include <cstring>

namespace {

// The leading octal digits of the eight bytes at pBytes, at most nMost of them: their count, and
// their value in nValue.
std::size_t LeadingOctalDigits(const char* pBytes, std::size_t nMost, std::uint64_t& nValue)
{
    static_assert(std::endian::native == std::endian::little, "the first character is taken as the lowest byte");
    std::uint64_t nWord;
    std::memcpy(&nWord, pBytes, sizeof nWord);
    // Zero exactly in the bytes that hold '0' to '7'; the first character is the lowest byte.
    std::uint64_t nOthers = (nWord & 0xf8f8f8f8f8f8f8f8ull) ^ 0x3030303030303030ull;
    std::size_t nDigits = nOthers == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(nOthers)) / 8;
    if (nDigits > nMost)
        nDigits = nMost;
    if (nDigits == 0)
        return 0;
    // The digits moved up to the last bytes, so that the zero bytes before them add nothing.
    std::uint64_t nDigitBytes = (nWord - 0x3030303030303030ull) << (8 * (8 - nDigits));
    nDigitBytes = ((nDigitBytes & 0x00ff00ff00ff00ffull) << 3) + ((nDigitBytes >> 8) & 0x00ff00ff00ff00ffull);
    nDigitBytes = ((nDigitBytes & 0x0000ffff0000ffffull) << 6) + ((nDigitBytes >> 16) & 0x0000ffff0000ffffull);
    nValue = ((nDigitBytes & 0xffffffffull) << 12) + (nDigitBytes >> 32);
    return nDigits;
}

} // namespace

std::uint64_t ParseOctalField(const char* pField, std::size_t nWidth)
{
    std::size_t i = 0;
    while (i < nWidth && pField[i] == ' ')
        i++;
    // 21 digits already exceed 64 bits; no field is that wide, but stay defined for any width.
    std::size_t nEnd = nWidth - i > 21 ? i + 21 : nWidth;
    std::uint64_t nValue = 0;
    // Eight bytes at a time while the field holds eight more.
    while (i + 8 <= nWidth && i < nEnd) {
        std::uint64_t nPart = 0;
        std::size_t nDigits = LeadingOctalDigits(pField + i, nEnd - i, nPart);
        nValue = nDigits == 0 ? nValue : (nValue << (3 * nDigits)) + nPart;
        i += nDigits;
        if (nDigits < 8)
            return nValue;
    }
    for (; i < nEnd; i++) {
        unsigned nDigit = static_cast<unsigned char>(pField[i]) - static_cast<unsigned>('0');
        if (nDigit > 7)
            break;
        nValue = nValue * 8 + nDigit;
    }
    return nValue;
}

std::uint64_t OctalFieldMax(std::size_t nDigits)
{
    if (nDigits >= 21)
        return UINT64_MAX;
    return (std::uint64_t{1} << (3 * nDigits)) - 1;
}

bool FormatOctalField(char* pField, std::size_t nDigits, std::uint64_t nValue)
{
    if (nValue > OctalFieldMax(nDigits)) {
        std::memset(pField, '7', nDigits);
        return false;
    }
    for (std::size_t i = nDigits; i > 0; i--) {
        pField[i - 1] = static_cast<char>('0' + (nValue & 7));
        nValue >>= 3;
    }
    return true;
}
