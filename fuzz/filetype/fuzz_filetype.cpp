// Feeds arbitrary first bytes to file's magic and text tests, and arbitrary sizes and names to
// du's report line: neither may read outside its buffer or fail on any input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vostel/du/du.h"
#include "vostel/filetype/filetype.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    CFileHead head;
    std::memset(head.aBytes, 0xFF, sizeof head.aBytes);
    head.nRead = nSize < sizeof head.aBytes ? nSize : sizeof head.aBytes;
    std::memcpy(head.aBytes, pData, head.nRead);
    MatchMagic(head);
    ClassifyText(head);

    if (nSize >= 2 * sizeof(double)) {
        double aValues[2];
        std::memcpy(aValues, pData, sizeof aValues);
        CDuOptions options;
        options.bShowUtilization = (pData[0] & 1) != 0;
        options.bUnitsKb = (pData[0] & 2) != 0;
        std::string path(reinterpret_cast<const char*>(pData) + sizeof aValues,
                         nSize - sizeof aValues);
        FormatDuLine(aValues[0], aValues[1], path, options);
    }
    return 0;
}
