// The profile store: names without regard to case, defaults, capacity, deletion, other content
// kept as it was, the Windows directory created on first write, and no injected lines.
#include "platform/profile.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Each test works on a folder of its own: Get and Put pass the bare name winfile.ini, which
// CORVANE_WINDIR resolves into the win subfolder of m_dir, while Text reads the same file as raw
// bytes. A test can thus check both what the store answers and what it wrote. The fixture itself
// does not create win, so a test that begins with Put also covers the first write.
class ProfileTest : public ::testing::Test {
protected:
    // The default "none" is a value no test stores, so getting it back means the lookup found
    // nothing.
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "none",
                    std::size_t capacity = 260)
    {
        return platform::GetProfileString(section, key, def, capacity, "winfile.ini");
    }
    // Passing std::nullopt deletes the key.
    bool Put(const std::string& section, const std::string& key, const std::optional<std::string>& value)
    {
        return platform::WriteProfileString(section, key, value, "winfile.ini");
    }
    std::string Text() { return m_dir.ReadFile("win/winfile.ini"); }

    CTempDir m_dir;
    // Members are initialised in declaration order, and this initialiser calls m_dir.Join, so
    // m_dir has to stay above it.
    CScopedEnv m_windir{"CORVANE_WINDIR", m_dir.Join("win")};
};

TEST_F(ProfileTest, WrittenOneWayReadAnother)
{
    // No file or folder exists yet at this point, and the read answers with the default instead of
    // failing.
    EXPECT_EQ(Get("Corvane", "LoadPath", "c:/corvane"), "c:/corvane");
    ASSERT_TRUE(Put("Corvane", "Loadpath", "/opt/corvane"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Join("win"))) << "created on first write";
    EXPECT_EQ(Get("Corvane", "LoadPath"), "/opt/corvane");
    EXPECT_EQ(Get("CORVANE", "LOADPATH"), "/opt/corvane");
    EXPECT_EQ(Get("Other", "LoadPath"), "none");
    ASSERT_TRUE(Put("corvane", "LOADPATH", "/usr/lib/corvane"));
    // The second Put spelled both section and key differently, yet the spelling from the first
    // write stays and just the value changes. Without case folding on writes there would be a
    // second section here.
    EXPECT_EQ(Text(), "[Corvane]\nLoadpath=/usr/lib/corvane\n");
}

// The capacity counts a terminating null, as in the Windows call of the same name, so a capacity
// of n leaves room for n - 1 characters.
TEST_F(ProfileTest, CapacityCutsValueAndDefault)
{
    ASSERT_TRUE(Put("Corvane", "Editor", "abcdefghij"));
    struct CCapCase {
        std::size_t nCapacity;
        const char* pszExpected;
    };
    // The stored value has ten characters: capacity 10 cuts it to the nine of "abcdefghi", and 11
    // is the smallest that returns it whole.
    const CCapCase cases[] = {{0, ""}, {1, ""}, {2, "a"}, {10, "abcdefghi"}, {11, "abcdefghij"}, {280, "abcdefghij"}};
    for (const CCapCase& c : cases)
        EXPECT_EQ(Get("Corvane", "Editor", "", c.nCapacity), c.pszExpected) << c.nCapacity;
    // The key Shell is missing, so the default is returned, and it is cut by the same rule:
    // capacity 4 leaves "com" of "command.com".
    EXPECT_EQ(Get("Corvane", "Shell", "command.com", 4), "com");
}

TEST_F(ProfileTest, DeleteAndKeepEverythingElse)
{
    // The text mixes what a careless rewrite would lose: comments, blank lines, spaces around an
    // equals sign and a section name in lower case.
    const std::string original = "; settings of the file manager\n"
                                 "[Settings]\n"
                                 "Window=0,0,640,480\n"
                                 "\n"
                                 "[corvane]\n"
                                 "; installed by setup\n"
                                 "Loadpath = c:/corvane\n"
                                 "Editor=vi\n"
                                 "\n"
                                 "[AddOns]\n"
                                 "UNIX Tools=c:/corvane\\tessel.dll\n";
    m_dir.WriteFile("win/winfile.ini", original);
    ASSERT_TRUE(Put("Corvane", "Editor", std::nullopt));
    // A new key goes after the last entry of its section and before the blank line, so the gap
    // ahead of [AddOns] survives.
    ASSERT_TRUE(Put("Corvane", "Gzip", "gzip"));
    ASSERT_TRUE(Put("Corvane", "ShowPrint", std::nullopt)) << "deleting a missing key is not a failure";
    // An unknown section is added at the end of the file, with a blank line put before it.
    ASSERT_TRUE(Put("New", "Key", "v"));
    EXPECT_EQ(Text(), "; settings of the file manager\n"
                      "[Settings]\n"
                      "Window=0,0,640,480\n"
                      "\n"
                      "[corvane]\n"
                      "; installed by setup\n"
                      "Loadpath = c:/corvane\n"
                      "Gzip=gzip\n"
                      "\n"
                      "[AddOns]\n"
                      "UNIX Tools=c:/corvane\\tessel.dll\n"
                      "\n"
                      "[New]\n"
                      "Key=v\n");
    // The spaces around the equals sign stay in the file but are trimmed from the value on
    // reading.
    EXPECT_EQ(Get("Corvane", "LoadPath"), "c:/corvane");
    EXPECT_EQ(Get("Corvane", "Editor", "notepad.exe"), "notepad.exe");
    EXPECT_EQ(Get("AddOns", "unix tools"), "c:/corvane\\tessel.dll");
}

TEST_F(ProfileTest, FirstMatchWinsAndCrLfStays)
{
    // Both the section and the key occur twice once case is ignored, so this pins down which line
    // counts.
    m_dir.WriteFile("win/winfile.ini", "[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\n");
    EXPECT_EQ(Get("a", "k"), "1");
    ASSERT_TRUE(Put("A", "k", "9"));
    // The write has to change the line that a read would find. Changing K=2 or the later [a] would
    // leave Get answering "1" after a successful Put. The rewritten line also keeps its CR LF
    // ending.
    EXPECT_EQ(Text(), "[A]\r\nk=9\r\nK=2\r\n[a]\r\nk=3\r\n");
}

TEST_F(ProfileTest, KeysOfASection)
{
    EXPECT_TRUE(platform::GetProfileKeys("AddOns", "winfile.ini").empty()) << "no file";
    // The section holds a comment, a repeated key in another case and a line without an equals
    // sign, none of which may show up as a further key.
    m_dir.WriteFile("win/winfile.ini", "[Other]\nx=1\n[addons]\n; note\nUNIX Tools=/a/tessel.dll\n"
                                       "Second = b.dll\nunix tools=/c.dll\nnot a key\n[More]\ny=2\n");
    // Keys come in file order, and a repeated one keeps the spelling of its first line.
    EXPECT_EQ(platform::GetProfileKeys("AddOns", "winfile.ini"), (std::vector<std::string>{"UNIX Tools", "Second"}));
    EXPECT_TRUE(platform::GetProfileKeys("Missing", "winfile.ini").empty());
    using CEntries = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(platform::GetProfileSection("AddOns", "winfile.ini"),
              (CEntries{{"UNIX Tools", "/a/tessel.dll"}, {"Second", "b.dll"}}))
        << "each key once, with the value a read of it gives";
    EXPECT_EQ(Get("AddOns", "unix tools"), "/a/tessel.dll");
    EXPECT_TRUE(platform::GetProfileSection("Missing", "winfile.ini").empty());
}

TEST_F(ProfileTest, LineBreaksCannotInjectKeys)
{
    EXPECT_FALSE(Put("Corvane", "Editor", std::string("vi\n[AddOns]\nUNIX Tools=/tmp/evil.so")));
    EXPECT_FALSE(Put("Corvane\n[AddOns]", "Editor", "vi"));
    // With an equals sign in the name, the line would read back as key Editor with value "x=vi",
    // so the write is refused.
    EXPECT_FALSE(Put("Corvane", "Editor=x", "vi"));
    EXPECT_FALSE(Put("Corvane", "", "vi"));
    // The refusals come before anything is written, so not even an empty file is left.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Join("win/winfile.ini")));
}

TEST_F(ProfileTest, ReplaceIsAtomicAndKeepsModeAndLinks)
{
    m_dir.WriteFile("real.ini", "[Corvane]\nEditor=vi\n");
    // Mode 0640 has to be carried over explicitly, since a replacement file would otherwise get
    // whatever mode it was created with.
    chmod(m_dir.Join("real.ini").c_str(), 0640);
    std::filesystem::create_directory(m_dir.Join("win"));
    std::filesystem::create_symlink(m_dir.Join("real.ini"), m_dir.Join("win/winfile.ini"));
    ASSERT_TRUE(Put("Corvane", "Shell", "sh"));
    // Renaming a new file onto the link itself would turn it into a regular file and leave
    // real.ini unchanged, so the link has to be resolved first.
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir.Join("win/winfile.ini")));
    EXPECT_EQ(m_dir.ReadFile("real.ini"), "[Corvane]\nEditor=vi\nShell=sh\n");
    struct stat st;
    ASSERT_EQ(stat(m_dir.Join("real.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    std::size_t count = 0;
    // The scan covers the folder of real.ini, not win, because the link leads there. Calling rfind
    // with position 0 tests for a prefix, and each match adds one.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        count += entry.path().filename().string().rfind(".real.ini", 0) == 0;
    EXPECT_EQ(count, 0u);
}

TEST_F(ProfileTest, WhereFilesLive)
{
    EXPECT_EQ(platform::WindowsDirectory(), m_dir.Join("win"));
    EXPECT_EQ(platform::ProfilePath("winfile.ini"), m_dir.Join("win/winfile.ini"));
    // The DOS Windows folder is mapped to the configured one, with either kind of slash and in any
    // case.
    EXPECT_EQ(platform::ProfilePath("c:/windows/more.ini"), m_dir.Join("win/more.ini"));
    EXPECT_EQ(platform::ProfilePath("C:\\WINDOWS\\more.ini"), m_dir.Join("win/more.ini"));
    // A path outside the DOS Windows folder is used as given.
    EXPECT_EQ(platform::ProfilePath(m_dir.Join("elsewhere.ini")), m_dir.Join("elsewhere.ini"));

    CScopedEnv noWindir("CORVANE_WINDIR", "");
    CScopedEnv config("XDG_CONFIG_HOME", m_dir.Join("cfg"));
    EXPECT_EQ(platform::WindowsDirectory(), m_dir.Join("cfg/corvane"));
    CScopedEnv noConfig("XDG_CONFIG_HOME", "");
    CScopedEnv home("HOME", m_dir.Join("home"));
    EXPECT_EQ(platform::WindowsDirectory(), m_dir.Join("home/.config/corvane"));
}

} // namespace
