// tail's backward block walk on any bytes against the byte-at-a-time rule: the first byte picks
// the number of lines, the rest is the file. The two must agree byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vostel/tail/tail.h"

namespace {

std::string TailByTheByte(const std::string& content, int nLines)
{
    std::string collected;
    std::size_t nPos = content.size();
    int nCount = 0;
    while (nCount <= nLines && nPos > 0 && collected.size() < TAIL_MAX_COLLECT) {
        char ch = content[--nPos];
        if (ch == '\n' && ++nCount > nLines)
            break;
        collected.push_back(ch);
    }
    std::size_t nZero = collected.find('\0');
    if (nZero != std::string::npos)
        collected.resize(nZero);
    return std::string(collected.rbegin(), collected.rend());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t nSize)
{
    if (nSize < 2)
        return 0;
    int nLines = static_cast<std::int8_t>(data[0]);
    std::string content(reinterpret_cast<const char*>(data + 1), nSize - 1);
    std::FILE* file = fmemopen(content.data(), content.size(), "rb");
    if (!file)
        return 0;
    std::string shown = CollectTail(file, content.size(), nLines);
    std::fclose(file);
    if (shown != TailByTheByte(content, nLines))
        std::abort();
    return 0;
}
