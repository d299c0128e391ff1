// Expands the patterns of its arguments in the current directory (no 1024 cap here: it lists
// every match the way the peer does) and prints the names, so the bench times the search, the
// attribute rules and the per-pattern sort. inputfiles_bench PATTERN...
#include "platform/dos_files.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::size_t start = names.size();
        for (const platform::CFindEntry& entry : platform::FindFiles(argv[i], platform::ATTR_NORMAL))
            names.push_back(entry.strName);
        std::sort(names.begin() + static_cast<std::ptrdiff_t>(start), names.end());
    }
    for (const std::string& name : names)
        std::printf("%s\n", name.c_str());
    return names.empty() ? 1 : 0;
}
