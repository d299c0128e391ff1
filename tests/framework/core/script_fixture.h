// A script backend installed for one test, with its transcript kept in memory, and a temporary
// directory the test may work in.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "framework/script/script_backend.h"

class CScriptTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Installs a backend that follows script; false when the script does not parse.
    bool UseScript(const std::string& script);
    // The transcript so far, one event a line.
    std::string Transcript() const;
    // A fresh directory of this test (removed at the end).
    std::filesystem::path TempDir();

    std::unique_ptr<CScriptBackend> m_pBackend;
    std::vector<std::string> m_lines;
    std::filesystem::path m_tempDir;
};
