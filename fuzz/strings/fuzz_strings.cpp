// strings' scanner on any bytes: the first two bytes pick the minimum length and the radix, the
// rest is scanned once whole and once in blocks of a size taken from the input; both reports
// must agree and every line must keep the bounds of a run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vostel/strings/strings.h"

namespace {

std::string ScanInBlocks(const std::uint8_t* data, std::size_t nSize, int nMin, int nRadix,
                         std::size_t nBlock)
{
    std::string report;
    CStringsScanner scanner(nMin, nRadix, [&report](const std::string& line) {
        if (line.size() > STRINGS_MAX_RUN + 16 || line.find('\0') != std::string::npos)
            std::abort();
        report += line;
    });
    for (std::size_t i = 0; i < nSize; i += nBlock)
        scanner.TakeBytes(data + i, nSize - i < nBlock ? nSize - i : nBlock);
    scanner.Finish();
    return report;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t nSize)
{
    if (nSize < 3)
        return 0;
    int nMin = static_cast<std::int8_t>(data[0]) * 5;
    int nRadix = data[1] % 5;
    std::size_t nBlock = data[2] % 97 + 1;
    data += 3;
    nSize -= 3;
    if (ScanInBlocks(data, nSize, nMin, nRadix, nSize + 1) !=
        ScanInBlocks(data, nSize, nMin, nRadix, nBlock))
        std::abort();
    return 0;
}
