// A unique temporary directory for one test, removed with everything in it afterwards, plus small
// helpers to lay out fixture files. Tests run in parallel, so each gets its own directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/support/files.h"

class CTempDir {
public:
    CTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-found-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_strPath = pattern;
    }
    ~CTempDir()
    {
        std::error_code error;
        std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_strPath, error);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string Join(const std::string& name) const { return m_strPath + "/" + name; }

    void WriteFile(const std::string& name, const std::string& content) const
    {
        std::filesystem::create_directories(std::filesystem::path(Join(name)).parent_path());
        test_support::WriteFile(Join(name), content);
    }
    std::string ReadFile(const std::string& name) const { return test_support::ReadAll(Join(name)); }

private:
    std::string m_strPath;
};

// Makes dir the current directory for a scope and restores the previous one.
class CScopedChdir {
public:
    explicit CScopedChdir(const std::string& dir) : m_strPrevious(std::filesystem::current_path().string())
    {
        std::filesystem::current_path(dir);
    }
    ~CScopedChdir()
    {
        std::error_code error;
        std::filesystem::current_path(m_strPrevious, error);
    }
    CScopedChdir(const CScopedChdir&) = delete;
    CScopedChdir& operator=(const CScopedChdir&) = delete;

private:
    std::string m_strPrevious;
};

// Sets an environment variable for a scope and restores what it was.
class CScopedEnv {
public:
    CScopedEnv(const char* name, const std::string& value) : m_pszName(name)
    {
        const char* old = std::getenv(name);
        m_bHadValue = old != nullptr;
        if (old != nullptr)
            m_strOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~CScopedEnv()
    {
        if (m_bHadValue)
            setenv(m_pszName, m_strOld.c_str(), 1);
        else
            unsetenv(m_pszName);
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    const char* m_pszName;
    std::string m_strOld;
    bool m_bHadValue = false;
};
