// GoogleTest fixtures for a utility's core: a private temporary directory, removed afterwards,
// and the messages the core shows, collected instead of shown.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/report.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

class CCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pTempDir = std::make_unique<CTempDir>();
        ASSERT_FALSE(m_pTempDir->Path().empty());
        m_strRoot = m_pTempDir->Path();
        m_prevHandler = SetMessageHandler([this](const std::string& text) { m_vMessages.push_back(text); });
    }
    void TearDown() override
    {
        SetMessageHandler(m_prevHandler);
        std::error_code error;
        if (!m_strPrevDir.empty())
            std::filesystem::current_path(m_strPrevDir, error);
        // Read-only files and directories made by a test must not stop the removal.
        AllowOwner(m_strRoot);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_strRoot, error))
            AllowOwner(entry.path());
        m_pTempDir.reset();
    }

    // Makes dir the current directory until the test ends.
    void EnterDir(const std::string& dir)
    {
        if (m_strPrevDir.empty())
            m_strPrevDir = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        test_support::WriteFile(path, bytes);
    }
    static std::string ReadFile(const std::string& path) { return test_support::ReadAll(path); }

    std::string m_strRoot;
    std::vector<std::string> m_vMessages;

private:
    static void AllowOwner(const std::filesystem::path& path)
    {
        std::error_code error;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }

    std::unique_ptr<CTempDir> m_pTempDir;
    std::string m_strPrevDir;
    MessageHandler m_prevHandler;
};

// The directory is also the Windows directory and the current directory, as for a dialog's run.
class CCoreRootTest : public CCoreTest {
protected:
    void SetUp() override
    {
        CCoreTest::SetUp();
        if (HasFatalFailure())
            return;
        setenv("CORVANE_WINDIR", m_strRoot.c_str(), 1);
        EnterDir(m_strRoot);
    }
};
