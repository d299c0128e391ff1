// Octal header fields: parsing and fixed-width formatting.
#include "ostrel/base/octal_field.h"

std::uint64_t ParseOctalField(const char* pField, std::size_t nWidth)
{
    std::size_t i = 0;
    while (i < nWidth && pField[i] == ' ')
        i++;
    std::uint64_t nValue = 0;
    // 21 digits already exceed 64 bits; no field is that wide, but stay defined for any width.
    for (std::size_t nDigits = 0; i < nWidth && nDigits < 21; i++, nDigits++) {
        char c = pField[i];
        if (c < '0' || c > '7')
            break;
        nValue = nValue * 8 + static_cast<std::uint64_t>(c - '0');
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
    bool bFits = nValue <= OctalFieldMax(nDigits);
    for (std::size_t i = nDigits; i > 0; i--) {
        pField[i - 1] = bFits ? static_cast<char>('0' + (nValue & 7)) : '7';
        nValue >>= 3;
    }
    return bFits;
}
