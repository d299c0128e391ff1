// Fuzzes compile and search together. Input: a size byte for the code buffer, the delimiter,
// the pattern up to the first newline, then lines separated by newlines. The buffer is allocated
// to its exact size so a write past its end is caught.
#include "vostel/regex/regex.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 2)
        return 0;
    const std::size_t nBuffer = 1 + pData[0] % 160;
    const char cDelimiter = static_cast<char>(pData[1]);
    const std::string strInput(reinterpret_cast<const char*>(pData + 2), nSize - 2);
    const std::size_t nPatternEnd = strInput.find('\n');
    const std::string strPattern = strInput.substr(0, nPatternEnd);
    std::vector<unsigned char> code(nBuffer, 0);
    if (RegexCompile(strPattern.c_str(), code.data(), code.data() + nBuffer, cDelimiter) == nullptr)
        return 0;
    std::size_t nPos = nPatternEnd == std::string::npos ? strInput.size() : nPatternEnd + 1;
    std::vector<std::string> lines;
    while (nPos <= strInput.size()) {
        const std::size_t nEnd = std::min(strInput.find('\n', nPos), strInput.size());
        lines.push_back(strInput.substr(nPos, nEnd - nPos));
        nPos = nEnd + 1;
    }
    for (const std::string& strLine : lines) {
        const char* pszLine = strLine.c_str();
        if (RegexSearch(pszLine, code.data()) == 1) {
            const std::size_t nLength = std::strlen(pszLine);
            if (RegexMatchStart < pszLine || RegexMatchEnd > pszLine + nLength || RegexMatchEnd < RegexMatchStart)
                __builtin_trap();
        }
        RegexMatchAt(pszLine, code.data());
    }
    // an empty pattern reuses what the buffer holds
    const char szEmpty[2] = {cDelimiter, '\0'};
    if (RegexCompile(szEmpty, code.data(), code.data() + nBuffer, cDelimiter) != code.data())
        __builtin_trap();
    return 0;
}
