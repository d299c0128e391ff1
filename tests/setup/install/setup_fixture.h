// Test support for setup: a private temporary directory with the Windows directory and the
// registration database inside it (no MIME fallback), file helpers and a message recorder.
#pragma once

#include "common/report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace setup_test {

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

// The text-file class as a desktop without our viewer has it.
inline const char* const EDITOR_REGISTRY = "txtfile = Text Document\n"
                                           "txtfile\\shell\\open\\command = notepad.exe %1\n"
                                           "txtfile\\shell\\print\\command = notepad.exe /p %1\n";

class CSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/setup-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_strDir = pattern;
        m_strWinDir = m_strDir + "/windows";
        m_strIni = m_strWinDir + "/winfile.ini";
        m_strRegistry = m_strDir + "/registry.txt";
        std::filesystem::create_directory(m_strWinDir);
        setenv("CORVANE_WINDIR", m_strWinDir.c_str(), 1);
        setenv("CORVANE_REGISTRY", m_strRegistry.c_str(), 1);
        setenv("CORVANE_MIME_DIR", "", 1);
        // The user's folders are private too, so no file manager's menu lands in the real ones.
        setenv("XDG_DATA_HOME", (m_strDir + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_strDir + "/config").c_str(), 1);
        m_previous = SetMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
    }

    void TearDown() override
    {
        SetMessageHandler(m_previous);
        unsetenv("CORVANE_REGISTRY");
        unsetenv("CORVANE_MIME_DIR");
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(m_strDir, ec);
    }

    std::string m_strDir;
    std::string m_strWinDir;
    std::string m_strIni;
    std::string m_strRegistry;
    std::vector<std::string> m_messages;
    MessageHandler m_previous;
};

} // namespace setup_test
