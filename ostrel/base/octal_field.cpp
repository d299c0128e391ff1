// Octal header fields: parsing and fixed-width formatting.
#include "ostrel/base/octal_field.h"

#include <cstring>

std::uint64_t ParseOctalField(const char* pField, std::size_t nWidth)
{
    std::size_t i = 0;
    while (i < nWidth && pField[i] == ' ')
        i++;
    // 21 digits already exceed 64 bits; no field is that wide, but stay defined for any width.
    std::size_t nEnd = nWidth - i > 21 ? i + 21 : nWidth;
    std::uint64_t nValue = 0;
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
