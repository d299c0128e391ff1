// Whole-file reads and writes for laying out and checking test fixtures.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

} // namespace test_support
