// The results text and its overflow file.
#include "vostel/output/output.h"

#include "common/report.h"
#include "platform/dos_files.h"
#include "platform/temp_file.h"

#include <cstdint>
#include <unistd.h>

std::string OutputText;
std::string OverflowPath;
CFilePtr OverflowFile;

namespace {

void WriteToFile(std::FILE* pFile, std::string_view text)
{
    // A write error on the overflow file goes undetected, as the report has nowhere else to go.
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), pFile);
}

// The cap test in 16-bit arithmetic: the piece fits when its length is at most the room left.
// Pieces longer than the cap itself never fit (their length would not survive the 16-bit cut).
bool FitsInOutput(std::size_t nCurrent, std::size_t nPiece)
{
    if (nPiece > static_cast<std::size_t>(OUTPUT_TEXT_CAP))
        return false;
    const std::int16_t nRoom = static_cast<std::int16_t>(OUTPUT_TEXT_CAP - static_cast<int>(nCurrent));
    return nRoom >= static_cast<std::int16_t>(nPiece);
}

bool OpenOverflowFile()
{
    // The dialogs show the directory lower-cased; the file goes where that name leads.
    std::string strPath;
    const int fd = platform::CreateUniqueFile(platform::ResolvePathNoCase(OverflowPath), OVERFLOW_TEMPLATE, strPath);
    if (fd < 0)
        return false;
    std::FILE* pFile = ::fdopen(fd, "wb");
    if (pFile == nullptr) {
        ::close(fd);
        return false;
    }
    OverflowFile.reset(pFile);
    OverflowPath = strPath;
    return true;
}

} // namespace

namespace {

const char NOTICE_HEAD[] = "****\r\n**** Too much output (>32kb)\r\n**** Results written to file: ";
const char NOTICE_TAIL[] = "\r\n**** Use More to display this file\r\n****\r\n";

} // namespace

std::string OverflowNotice(const std::string& path)
{
    return NOTICE_HEAD + path + NOTICE_TAIL;
}

std::string LowerCasedOverflowNotice(const std::string& path)
{
    return platform::AsciiLower(NOTICE_HEAD) + path + platform::AsciiLower(NOTICE_TAIL);
}

void BeginOutput(const std::string& directory)
{
    OverflowPath = directory;
    OutputText.clear();
    OverflowFile.reset();
}

void AppendOutput(std::string_view text)
{
    if (OverflowFile) {
        WriteToFile(OverflowFile.get(), text);
        return;
    }
    if (FitsInOutput(OutputText.size(), text.size())) {
        OutputText.append(text);
        return;
    }
    if (OpenOverflowFile()) {
        WriteToFile(OverflowFile.get(), OutputText);
        OutputText = OverflowNotice(OverflowPath);
        WriteToFile(OverflowFile.get(), text);
        return;
    }
    ReportMessage("Too much output - results truncated");
    OutputText.assign(text.substr(0, OUTPUT_TEXT_CAP));
}

void EndOutput()
{
    OverflowFile.reset();
}
