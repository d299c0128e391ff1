// Test support for the converters: a private temporary directory made current for the test, the
// Windows directory pointed into it, file helpers and a recorder for ReportMessage.
#pragma once

#include "common/report.h"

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

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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

class CConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/calbrin-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_strDir = pattern;
        m_strOldDir = std::filesystem::current_path().string();
        std::filesystem::current_path(m_strDir);
        setenv("CORVANE_WINDIR", (m_strDir + "/windows").c_str(), 1);
        m_previous = SetMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
    }

    void TearDown() override
    {
        SetMessageHandler(m_previous);
        std::filesystem::current_path(m_strOldDir);
        std::error_code ec;
        // Read-only files and directories made by a test must not stop the cleanup.
        std::filesystem::permissions(m_strDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_strDir, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_strDir, ec);
    }

    std::string m_strDir;
    std::string m_strOldDir;
    std::vector<std::string> m_messages;
    MessageHandler m_previous;
};

} // namespace calbrin_test
