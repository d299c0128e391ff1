// Fixtures of the walk tests: a tree in a temporary directory that is current for the test,
// archives written from it by our writer, and the listing as lines.
#pragma once

#include "ostrel/listing/listing.h"
#include "ostrel/write/write.h"
#include "tests/ostrel/ostrel_fixture.h"
#include "tests/platform/temp_dir.h"

#include <sys/stat.h>
#include <utime.h>

namespace ostrel_test {

inline void SetFileTime(const std::string& strPath, std::int64_t tWhen)
{
    struct utimbuf times {static_cast<time_t>(tWhen), static_cast<time_t>(tWhen)};
    utime(strPath.c_str(), &times);
}

class CWalkTest : public ::testing::Test {
protected:
    CWalkTest() : m_chdir(m_dir.Path()) {}

    // Makes the files (a trailing '/' makes a directory) below the test directory.
    void MakeTree(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        for (const auto& [strName, strData] : entries) {
            if (!strName.empty() && strName.back() == '/')
                std::filesystem::create_directories(m_dir.Join(strName));
            else
                m_dir.WriteFile(strName, strData);
        }
    }

    // Writes the tree below strSource into the archive (Create, or Append) and comes back.
    int WriteFrom(const std::string& strSource, const std::string& strArchive, ArchiveFormat eFormat,
                  bool bAppend = false, const std::string& strPattern = "*.*", bool bDescend = true)
    {
        CScopedChdir into(m_dir.Join(strSource));
        return WriteArchive(m_dir.Join(strArchive), eFormat, bAppend, strPattern, bDescend, nullptr);
    }

    std::vector<std::string> ListLines(const std::string& strArchive, ArchiveFormat eFormat, bool bVerbose = false)
    {
        std::vector<std::string> vecLines;
        ListArchiveFile(m_dir.Join(strArchive), eFormat, [&](std::string& strName, const CMemberStatus& status) {
            vecLines.push_back(FormatListLine(strName, status, bVerbose));
            return static_cast<int>(vecLines.size()) - 1;
        });
        return vecLines;
    }

    CTempDir m_dir;
    CScopedChdir m_chdir;
};

} // namespace ostrel_test
