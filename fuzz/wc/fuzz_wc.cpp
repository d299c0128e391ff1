// wc's counter on any bytes, fed in pieces chosen by the input, must agree with a plain byte-wise
// model of the text-mode chunk rule.
#include "vostel/wc/wc.h"

#include <cstdlib>
#include <string>

namespace {

CWcCounts ModelCounts(const unsigned char* pData, std::size_t nSize)
{
    // Byte 26 ends the text, and a carriage return is dropped only when a newline follows:
    // "a\r\nb" becomes "a\nb", while a lone one stays.
    std::string text;
    for (std::size_t i = 0; i < nSize && pData[i] != 26; ++i) {
        if (pData[i] == '\r' && i + 1 < nSize && pData[i + 1] == '\n')
            continue;
        text += static_cast<char>(pData[i]);
    }
    CWcCounts counts;
    std::size_t nPos = 0;
    while (nPos < text.size()) {
        std::size_t nLen = 0;
        // The increment sits in the condition, so the newline that ends a chunk is counted in it.
        // A run of 1000 bytes without a newline makes chunks of 511 and 489, hence two lines.
        while (nLen < 511 && nPos + nLen < text.size() && text[nPos + nLen++] != '\n') {
        }
        ++counts.nLines;
        // Word state starts afresh in each chunk, so a word cut at byte 511 counts twice. A NUL
        // ends the word count of its chunk, yet nPos still passes the whole chunk.
        bool bInWord = false;
        for (std::size_t i = nPos; i < nPos + nLen && text[i] != '\0'; ++i) {
            const bool bSeparator = text[i] == ' ' || text[i] == '\t' || text[i] == '\n';
            counts.nWords += !bSeparator && !bInWord;
            bInWord = !bSeparator;
        }
        nPos += nLen;
    }
    return counts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* pData, std::size_t nSize)
{
    if (nSize == 0)
        return 0;
    const std::size_t nPiece = 1 + pData[0] % 97;
    ++pData;
    --nSize;
    CWcCounter counter;
    for (std::size_t i = 0; i < nSize; i += nPiece) {
        if (!counter.Feed(pData + i, std::min(nPiece, nSize - i)))
            break;
    }
    counter.Finish();
    const CWcCounts model = ModelCounts(pData, nSize);
    if (counter.Lines() != model.nLines || counter.Words() != model.nWords)
        std::abort();
    return 0;
}
