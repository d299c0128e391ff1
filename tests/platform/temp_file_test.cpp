// Temporary names: the template's X's are replaced, the file is new and open, an existing file is
// never reused, and a directory full of would-be names ends in a failure, not a loop.
#include "platform/temp_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <set>

namespace {

TEST(CreateUniqueFile, NamesFollowTemplateAndAreNew)
{
    CTempDir dir;
    std::set<std::string> paths;
    for (int i = 0; i < 200; ++i) {
        std::string path;
        int fd = platform::CreateUniqueFile(dir.Path(), "ovXXXXXX", path);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(write(fd, "x", 1), 1);
        close(fd);
        std::string name = path.substr(dir.Path().size() + 1);
        EXPECT_EQ(name.size(), 8u);
        EXPECT_EQ(name.substr(0, 2), "ov");
        EXPECT_EQ(name.find('X'), std::string::npos);
        EXPECT_TRUE(paths.insert(path).second) << "reused " << path;
    }
    for (const std::string& path : paths) {
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 1) << "a later call opened an earlier file";
    }
}

TEST(CreateUniqueFile, NeverOpensExistingFileOrLink)
{
    CTempDir dir;
    dir.WriteFile("cbfixed", "keep");
    std::string path;
    EXPECT_EQ(platform::CreateUniqueFile(dir.Path(), "cbfixed", path), -1);
    EXPECT_EQ(dir.ReadFile("cbfixed"), "keep");

    // Every one-letter name taken: the call must give up instead of reusing one.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (char c : letters)
        symlink(dir.Join("victim").c_str(), dir.Join(std::string("cb") + c).c_str());
    EXPECT_EQ(platform::CreateUniqueFile(dir.Path(), "cbX", path), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.Join("victim")));
}

TEST(CreateUniqueFile, BadArguments)
{
    CTempDir dir;
    std::string path = "stale";
    EXPECT_EQ(platform::CreateUniqueFile(dir.Path(), "", path), -1);
    EXPECT_EQ(platform::CreateUniqueFile(dir.Path(), "../ovXXXXXX", path), -1);
    EXPECT_EQ(platform::CreateUniqueFile(dir.Join("absent"), "ovXXXXXX", path), -1);
    EXPECT_TRUE(path.empty());
}

TEST(CreateUniqueFile, CurrentDirectoryWhenDirIsEmpty)
{
    CTempDir dir;
    CScopedChdir inside(dir.Path());
    std::string path;
    int fd = platform::CreateUniqueFile("", "ovXXXXXX", path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(path.find('/'), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.Join(path)));
}

} // namespace
