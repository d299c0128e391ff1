// Fuzz target for the decoder: each input is written to a file and decoded inside a private
// temporary directory, which is emptied again afterwards. The decoder must stay inside it.
#include "calbrin/uucode/uucode.h"
#include "common/report.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string g_strOutputDir;
std::string g_strInputPath;

void EmptyOutputDirectory()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(g_strOutputDir, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/fuzz-uudecode-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    std::string root = pattern;
    g_strOutputDir = root + "/out";
    g_strInputPath = root + "/input.uue";
    std::filesystem::create_directory(g_strOutputDir);
    if (chdir(g_strOutputDir.c_str()) != 0)
        std::abort();
    SetMessageHandler([](const std::string&) {});
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(g_strOutputDir).parent_path(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    std::FILE* pFile = std::fopen(g_strInputPath.c_str(), "wb");
    if (!pFile)
        return 0;
    std::fwrite(pData, 1, nSize, pFile);
    std::fclose(pFile);
    UudecodeFile(g_strInputPath);
    EmptyOutputDirectory();
    return 0;
}
