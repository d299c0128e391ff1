// Exclusive creation of temporary files: the template's trailing X's become random letters and the
// file is created with O_EXCL, so an existing file is never opened or replaced.
#include "platform/temp_file.h"

#include "platform/dos_files.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace platform {

namespace {

constexpr int MAX_ATTEMPTS = 10000;
constexpr char TEMP_LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";

std::mt19937_64& RandomSource()
{
    static std::mt19937_64 engine{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                  static_cast<std::uint64_t>(getpid())};
    return engine;
}

std::size_t CountTrailingX(const std::string& text)
{
    std::size_t count = 0;
    while (count < text.size() && text[text.size() - 1 - count] == 'X')
        ++count;
    return count;
}

} // namespace

int CreateUniqueFile(const std::string& dir, const std::string& nameTemplate, std::string& path)
{
    path.clear();
    if (nameTemplate.empty() || nameTemplate.find('/') != std::string::npos)
        return -1;
    std::size_t xCount = CountTrailingX(nameTemplate);
    std::size_t stem = nameTemplate.size() - xCount;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(TEMP_LETTERS) - 2);
    // Without X's there is only one name to try.
    int attempts = xCount == 0 ? 1 : MAX_ATTEMPTS;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::string name = nameTemplate;
        for (std::size_t i = stem; i < name.size(); ++i)
            name[i] = TEMP_LETTERS[pick(RandomSource())];
        std::string candidate = dir.empty() ? name : JoinPath(dir, name);
        int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

} // namespace platform
