// Test support for the converters: the core fixture with its directory made current and the
// Windows directory pointed into it, and checks on what a conversion leaves behind.
#pragma once

#include "common/report.h"
#include "tests/support/core_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace calbrin_test {

using test_support::ReadAll;
using test_support::WriteFile;

inline unsigned PermissionBits(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
}

// Names in the directory that look like one of our temporaries ("ovXXXXXX", "cbXXXXXX").
inline std::vector<std::string> TemporaryNames(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.size() == 8 && (name.rfind("ov", 0) == 0 || name.rfind("cb", 0) == 0))
            names.push_back(name);
    }
    return names;
}

// The private directory is made current and holds the Windows directory ("windows").
class CConverterTest : public CCoreTest {
protected:
    void SetUp() override
    {
        CCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        EnterDir(m_strRoot);
        setenv("CORVANE_WINDIR", (m_strRoot + "/windows").c_str(), 1);
    }
};

} // namespace calbrin_test
