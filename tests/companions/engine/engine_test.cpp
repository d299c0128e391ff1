// The engine runner: lookup on PATH past the companion itself, large outputs on both streams,
// input fed from several files, an engine that stops reading, the missing-engine message, and
// file names that look like options or shell syntax.
#include "companions/engine/engine.h"
#include "tests/companions/direct_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

using engine::EngineInput;
using engine::RunEngineCapture;

void MakeExecutable(const std::string& path)
{
    test_support::WriteFile(path, "#!/bin/sh\nexit 0\n");
    chmod(path.c_str(), 0755);
}

std::string Lines(int nCount, const std::string& prefix)
{
    std::string text;
    for (int i = 0; i < nCount; ++i)
        text += prefix + std::to_string(i) + " the quick brown fox jumps over the lazy dog\n";
    return text;
}

TEST(EngineLookup, SkipsTheCompanionItselfAndItsDirectory)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.Join("own"));
    std::filesystem::create_directories(dir.Join("link"));
    std::filesystem::create_directories(dir.Join("real"));
    std::filesystem::create_directories(dir.Join("plain/grep"));
    std::string own = dir.Join("own/grep");
    MakeExecutable(own);
    MakeExecutable(dir.Join("own/sed"));
    std::filesystem::create_symlink(own, dir.Join("link/grep"));
    test_support::WriteFile(dir.Join("real/sed"), "not executable");
    MakeExecutable(dir.Join("real/grep"));

    const struct {
        const char* pszName;
        std::string path;
        std::string expected;
    } cases[] = {
        // the companion's folder first (build/bin on PATH), then a link to the companion
        {"grep", dir.Join("own") + ":" + dir.Join("link") + ":" + dir.Join("real"), dir.Join("real/grep")},
        // a folder named like the engine is no engine
        {"grep", dir.Join("plain") + ":" + dir.Join("real"), dir.Join("real/grep")},
        // another engine beside the companion is skipped as well; a file without x is none
        {"sed", dir.Join("own") + ":" + dir.Join("real"), ""},
        // empty and relative entries stand for the current directory, which is never searched
        {"grep", ":.:own:" + dir.Join("real"), dir.Join("real/grep")},
        {"grep", "", ""},
        {"../real/grep", dir.Join("own"), ""},
    };
    CScopedChdir here(dir.Path());
    for (const auto& c : cases)
        EXPECT_EQ(engine::FindEngineOnPath(c.pszName, c.path, own), c.expected) << c.pszName << " in " << c.path;
}

TEST(EngineLookup, TheRunningProgramIsNeverItsOwnEngine)
{
    CTempDir dir;
    std::filesystem::create_symlink(engine::RunningProgram(), dir.Join("sort"));
    std::string path = dir.Path() + ":/usr/bin:/bin";
    std::string found = engine::FindEngineOnPath("sort", path, engine::RunningProgram());
    EXPECT_NE(found, dir.Join("sort"));
    EXPECT_FALSE(found.empty());
}

TEST(EngineRun, MissingEngineNamesItsPackage)
{
    CTempDir empty;
    CScopedEnv path("PATH", empty.Path());
    const struct {
        const char* pszEngine;
        const char* pszPackage;
    } cases[] = {{"diff", "diffutils"}, {"grep", "grep"},      {"sed", "sed"},        {"sort", "coreutils"},
                 {"tr", "coreutils"},   {"col", "bsdextrautils"}, {"fmt", "coreutils"}, {"nl", "coreutils"}};
    for (const auto& c : cases) {
        std::string output;
        engine::EngineResult result = RunEngineCapture({c.pszEngine, "--version"}, output);
        EXPECT_FALSE(result.Started()) << c.pszEngine;
        EXPECT_EQ(result.strError, std::string("Cannot find the program ") + c.pszEngine +
                                       " on PATH: install the Debian package " + c.pszPackage + ".");
    }
}

TEST(EngineRun, ExitStatusAndStandardError)
{
    CTempDir dir;
    dir.WriteFile("a.txt", "alpha\nbeta\n");
    CScopedChdir here(dir.Path());
    std::string output;
    EXPECT_EQ(RunEngineCapture({"grep", "-e", "beta", "a.txt"}, output).nStatus, 0);
    EXPECT_EQ(output, "beta\n");
    EXPECT_EQ(RunEngineCapture({"grep", "-e", "gamma", "a.txt"}, output).nStatus, 1);
    EXPECT_EQ(output, "");
    engine::EngineResult missing = RunEngineCapture({"grep", "-e", "x", "--", "nothere.txt"}, output);
    EXPECT_EQ(missing.nStatus, 2);
    EXPECT_NE(missing.strError.find("nothere.txt"), std::string::npos) << missing.strError;
}

// Both streams full at once: an engine that writes megabytes to standard error while its
// standard output is also being read must finish.
TEST(EngineRun, LargeOutputOnBothStreamsDoesNotBlock)
{
    CTempDir dir;
    std::string text = Lines(120000, "l");
    dir.WriteFile("big.txt", text);
    CScopedChdir here(dir.Path());
    std::string output;
    engine::EngineResult result = RunEngineCapture({"sed", "-e", "w /dev/stderr", "big.txt"}, output);
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(output, text);
    EXPECT_EQ(result.strError, text.substr(0, 1 << 20)); // kept up to a limit, the rest drained
}

TEST(EngineRun, OutputToAFile)
{
    CTempDir dir;
    std::string text = Lines(50000, "f");
    dir.WriteFile("in.txt", text);
    CScopedChdir here(dir.Path());
    int fd = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    engine::EngineResult result = engine::RunEngineToFd({"cat", "--", "in.txt"}, fd);
    close(fd);
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(dir.ReadFile("out.txt"), text);
}

TEST(EngineRun, InputFilesFeedStandardInputInOrder)
{
    CTempDir dir;
    std::string first = Lines(40000, "a"), second = "middle\n", third = Lines(30000, "c");
    dir.WriteFile("1.txt", first);
    dir.WriteFile("2.txt", second);
    dir.WriteFile("3.txt", third);
    CScopedChdir here(dir.Path());
    std::string output;
    EXPECT_EQ(RunEngineCapture({"cat"}, output, EngineInput{{"1.txt", "2.txt", "3.txt"}}).nStatus, 0);
    EXPECT_EQ(output, first + second + third);
    EXPECT_EQ(RunEngineCapture({"tr", "a-z", "A-Z"}, output, EngineInput{{"2.txt"}}).nStatus, 0);
    EXPECT_EQ(output, "MIDDLE\n");
    engine::EngineResult missing = RunEngineCapture({"cat"}, output, EngineInput{{"1.txt", "none.txt"}});
    EXPECT_FALSE(missing.Started());
    EXPECT_NE(missing.strError.find("Cannot open none.txt"), std::string::npos);
}

// sed q stops reading after one line while megabytes wait to be fed: the runner stops feeding
// and is not ended by the broken pipe.
TEST(EngineRun, EngineThatStopsReadingEarly)
{
    CTempDir dir;
    dir.WriteFile("1.txt", Lines(100000, "x"));
    dir.WriteFile("2.txt", Lines(100000, "y"));
    CScopedChdir here(dir.Path());
    std::string output;
    engine::EngineResult result = RunEngineCapture({"sed", "q"}, output, EngineInput{{"1.txt", "2.txt"}});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(output, Lines(1, "x"));
}

// Names that a shell or an option parser would take apart reach the engine as one file each.
TEST(EngineRun, FileNamesStayOneArgument)
{
    CTempDir dir;
    const char* const names[] = {"a b.txt", "it's \"q\".txt", "x;touch hacked", "$(touch hacked2)", "-n", "--help"};
    CScopedChdir here(dir.Path());
    for (const char* name : names) {
        dir.WriteFile(name, std::string("in ") + name + "\n");
        std::string output;
        EXPECT_EQ(RunEngineCapture({"cat", "--", name}, output).nStatus, 0) << name;
        EXPECT_EQ(output, std::string("in ") + name + "\n");
        EXPECT_EQ(RunEngineCapture({"tr", "a-z", "A-Z"}, output, EngineInput{{name}}).nStatus, 0) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Join("hacked")));
    EXPECT_FALSE(std::filesystem::exists(dir.Join("hacked2")));
}

} // namespace
