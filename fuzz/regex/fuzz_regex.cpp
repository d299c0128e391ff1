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
    // The block search's filter, chosen on the input itself, must keep every line that matches,
    // and the search of such a line from where the filter says a match can begin must find it.
    const CRegexFilter filter = RegexMakeFilter(code.data(), strInput.data(), strInput.size());
    for (const std::string& strLine : lines) {
        const char* pszLine = strLine.c_str();
        const int nMatch = RegexSearch(pszLine, code.data());
        const bool bGaveUp = RegexGaveUp;
        if (nMatch == 1) {
            const std::size_t nLength = std::strlen(pszLine);
            if (RegexMatchStart < pszLine || RegexMatchEnd > pszLine + nLength || RegexMatchEnd < RegexMatchStart)
                __builtin_trap();
        }
        const char* pEnd = pszLine + std::strlen(pszLine);
        const bool bFiltered = !filter.strLiteral.empty() || filter.nRun > 0;
        const char* pCandidate = RegexNextCandidate(filter, pszLine, pEnd);
        const char* pStart = RegexLineStart(filter, pszLine, pEnd);
        if (nMatch == 1 && ((bFiltered && pCandidate == pEnd) || pStart == nullptr))
            __builtin_trap();
        if (nMatch == 1 && !bGaveUp) {
            if (filter.bFirst && pCandidate > pStart)
                pStart = pCandidate;
            if (!RegexBeginLines(code.data()) || RegexSearchLine(pszLine, pStart) != 1)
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
