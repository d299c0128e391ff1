// head and tail of single files and the report over the input file list.
#include "vostel/tail/tail.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/input_files.h"
#include "common/report.h"
#include "platform/dos_files.h"

namespace {

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// tail reads backwards in blocks of this size; only the last one may bring bytes it does not show.
constexpr std::size_t TAIL_BLOCK = 8192;

CFilePtr OpenForReading(const std::string& name)
{
    CFilePtr file(std::fopen(name.c_str(), "rb"));
    if (!file)
        ReportMessage("cant open " + name);
    return file;
}

// One fgets-style line read of head: the chunk up to its first zero byte, as the results text
// takes zero-terminated pieces. False at the end of the file.
bool ReadHeadChunk(std::FILE* file, std::string& chunk)
{
    char buffer[HEAD_CHUNK + 1];
    if (!std::fgets(buffer, sizeof buffer, file))
        return false;
    chunk.assign(buffer);
    return true;
}

// The backward walk of tail over one block, last byte first. False once the walk is over.
struct CTailWalk {
    std::string strReversed;
    int nLines = 0;
    int nCount = 0;

    bool TakeBlock(const char* block, std::size_t nLength)
    {
        for (std::size_t i = nLength; i-- > 0;) {
            char ch = block[i];
            if (ch == '\n' && ++nCount > nLines)
                return false;
            // The text shown is cut after its last zero byte, so nothing before one can appear.
            if (ch == '\0')
                return false;
            strReversed.push_back(ch);
            if (strReversed.size() >= TAIL_MAX_COLLECT)
                return false;
        }
        return true;
    }
};

} // namespace

std::string FormatTailHeader(const std::string& name)
{
    return "====> " + name + " <====\r\n\r\n";
}

bool HeadOfFile(const std::string& name, int nLines, int nSkip, const TailAppend& append)
{
    CFilePtr file = OpenForReading(name);
    if (!file)
        return false;
    std::string chunk;
    int nSkipped = 0;
    while (nSkipped < nSkip && ReadHeadChunk(file.get(), chunk))
        ++nSkipped;
    for (int i = 0; i < nLines && ReadHeadChunk(file.get(), chunk); ++i)
        append(chunk);
    return true;
}

std::string CollectTail(std::FILE* file, std::uint64_t nSize, int nLines)
{
    CTailWalk walk;
    walk.nLines = nLines;
    if (nLines < 0)
        return {};
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::vector<char> block(TAIL_BLOCK);
    std::uint64_t nPos = nSize;
    bool bGoOn = true;
    while (bGoOn && nPos > 0) {
        std::size_t nWant = static_cast<std::size_t>(std::min<std::uint64_t>(nPos, TAIL_BLOCK));
        nPos -= nWant;
        if (fseeko(file, static_cast<off_t>(nPos), SEEK_SET) != 0)
            break;
        if (std::fread(block.data(), 1, nWant, file) != nWant)
            break;
        bGoOn = walk.TakeBlock(block.data(), nWant);
    }
    std::reverse(walk.strReversed.begin(), walk.strReversed.end());
    return walk.strReversed;
}

bool TailOfFile(const std::string& name, std::uint64_t nSize, int nLines, const TailAppend& append)
{
    CFilePtr file = OpenForReading(name);
    if (!file)
        return false;
    append(CollectTail(file.get(), nSize, nLines));
    return true;
}

bool ReportHeadTail(const CTailOptions& options, const TailAppend& append)
{
    if (!ExpandInputFiles(options.strFiles.c_str())) {
        ReportMessage("cant find input file");
        return false;
    }
    for (int i = 0; i < InputFileCount; ++i) {
        const std::string& name = InputFiles[i];
        append(FormatTailHeader(platform::AsciiLower(name)));
        if (options.nProgram == TAIL_HEAD) {
            HeadOfFile(name, options.nLines, options.nSkip, append);
        } else {
            platform::CFileStatus status;
            if (!platform::GetFileStatus(name, status)) {
                ReportMessage("cant stat input file");
                return false;
            }
            TailOfFile(name, status.nSize, options.nLines, append);
        }
        append("\r\n");
    }
    return true;
}
