// The registration database: keys from our text file (missing keys fail, set then read, case,
// enumeration, capacity), and the MIME fallback over a fixture database, both for the two lookups
// the file utility makes (extension -> class, class -> description) and for enumeration.
#include "platform/registry.h"

#include "platform/mime_database.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Each line holds a weight, a type, a glob and optional flags, where cs marks a case-sensitive
// glob. The set includes *.C beside *.c, and README* and *.[ch]x, which are not plain extensions
// and so must not yield one.
const char MIME_GLOBS2[] = "# generated\n"
                           "80:text/html:*.html\n"
                           "50:text/plain:*.txt\n"
                           "50:application/gzip:*.gz\n"
                           "50:text/x-c++src:*.C:cs\n"
                           "50:text/x-csrc:*.c\n"
                           "40:text/x-readme:README*\n"
                           "50:application/x-weird:*.[ch]x\n";

// The translated comment comes first on purpose: a reader taking the first one it meets would
// return the German text. The entity checks that XML escapes are decoded.
const char MIME_PACKAGE[] = "<?xml version=\"1.0\"?>\n"
                            "<mime-info>\n"
                            "  <mime-type type=\"application/gzip\">\n"
                            "    <comment xml:lang=\"de\">Gzip-Archiv</comment>\n"
                            "    <comment>Gzip archive &amp; more</comment>\n"
                            "  </mime-type>\n"
                            "  <mime-type type=\"text/x-csrc\"><comment>C source code</comment></mime-type>\n"
                            "</mime-info>\n";

// Query and Enumerate open a fresh key on every call, so what they return reflects the current
// files and not the state of a key opened earlier.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir.WriteFile("mime/globs2", MIME_GLOBS2);
        // This type gets a file of its own while the others are described in the shared package
        // file, so both sources of descriptions are exercised.
        m_dir.WriteFile("mime/text/plain.xml", "<mime-type type=\"text/plain\">\n"
                                               "  <comment xml:lang=\"fr\">texte</comment>\n"
                                               "  <comment>plain text document</comment>\n"
                                               "</mime-type>\n");
        m_dir.WriteFile("mime/packages/freedesktop.org.xml", MIME_PACKAGE);
    }
    std::string Query(const std::string& key, const std::string& subKey, std::size_t capacity = 80)
    {
        platform::CRegKey reg;
        // The marker would show up in a result if QueryValue reported success without setting the
        // value.
        std::string value = "?";
        // Failure gets its own text, which keeps a missing key apart from a key that exists
        // without a value.
        if (!reg.Open(key) || !reg.QueryValue(subKey, value, capacity))
            return "(fails)";
        return value;
    }
    std::vector<std::string> Enumerate(const std::string& key)
    {
        platform::CRegKey reg;
        std::vector<std::string> names;
        std::string name;
        if (!reg.Open(key))
            return names;
        // EnumKey ends the loop by failing past the last name; the upper bound stops the test from
        // hanging if it never did.
        for (std::size_t i = 0; reg.EnumKey(i, name) && i < 100000; ++i)
            names.push_back(name);
        return names;
    }

    CTempDir m_dir;
    // The initialiser uses m_dir, so m_dir must be declared first.
    CScopedEnv m_windir{"CORVANE_WINDIR", m_dir.Join("win")};
    CScopedEnv m_registry{"CORVANE_REGISTRY", ""};
    CScopedEnv m_mime{"CORVANE_MIME_DIR", ""};
};

TEST_F(RegistryTest, FileKeysOpenQuerySet)
{
    // Intermediate keys such as txtfile\shell have no line of their own and exist because longer
    // paths run through them.
    m_dir.WriteFile("win/registry.txt", "# classes\n"
                                        "txtfile = Text Document\n"
                                        "txtfile\\shell\\open\\command = notepad.exe %1\n"
                                        "txtfile\\shell\\print\n"
                                        ".txt = txtfile\n");
    EXPECT_EQ(platform::RegistryPath(), m_dir.Join("win/registry.txt"));
    platform::CRegKey key;
    EXPECT_FALSE(key.Open("txtfile\\shell\\edit"));
    EXPECT_FALSE(key.IsOpen());
    // A key has to match up to a backslash or the end of the name, so "txt" does not open merely
    // because "txtfile" begins with it.
    EXPECT_FALSE(key.Open("txt"));
    EXPECT_EQ(Query("TXTFILE\\Shell\\Open", "command"), "notepad.exe %1");
    // The path may be divided between Open and QueryValue at any backslash; this and the line
    // above reach the same value.
    EXPECT_EQ(Query("", "txtfile\\shell\\open\\command"), "notepad.exe %1");
    EXPECT_EQ(Query("\\txtfile\\", ""), "Text Document");
    EXPECT_EQ(Query("txtfile\\shell\\print", ""), "") << "a key without a value reads empty";
    EXPECT_EQ(Query("txtfile\\shell", "open"), "");
    EXPECT_EQ(Query("", ".txt"), "txtfile");
    EXPECT_EQ(Query("", ".doc"), "(fails)");
    // Capacity 8 includes the terminating null, which leaves the seven characters of "notepad".
    EXPECT_EQ(Query("txtfile\\shell\\open", "command", 8), "notepad");

    ASSERT_TRUE(key.Open("txtfile\\shell\\print"));
    ASSERT_TRUE(key.SetValue("command", "/opt/corvane/more /p %1"));
    // Written in another case, this must replace the value set just before instead of adding a
    // second line.
    ASSERT_TRUE(key.SetValue("Command", "/opt/corvane/more -p %1"));
    key.Close();
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(key.SetValue("command", "x")) << "a closed key sets nothing";
    EXPECT_EQ(Query("txtfile\\shell\\print", "command"), "/opt/corvane/more -p %1");
    // The new key is added at the end under the spelling of its first write, and the comment and
    // the other lines are untouched.
    EXPECT_EQ(m_dir.ReadFile("win/registry.txt"), "# classes\n"
                                                  "txtfile = Text Document\n"
                                                  "txtfile\\shell\\open\\command = notepad.exe %1\n"
                                                  "txtfile\\shell\\print\n"
                                                  ".txt = txtfile\n"
                                                  "txtfile\\shell\\print\\command = /opt/corvane/more -p %1\n");
    ASSERT_TRUE(key.Open("txtfile\\shell\\open\\command"));
    EXPECT_FALSE(key.SetValue("", "vi %1\n.sh = txtfile")) << "no line break reaches the file";
    platform::CRegKey root;
    ASSERT_TRUE(root.Open(""));
    // Each of these would read back as something else: an equals sign ends the name, a line break
    // starts a new entry, and # or ; opens a comment even after spaces. A lone backslash leaves no
    // name at all.
    for (const char* badKey : {"a=b", "x\n.sh", "#comment", "  ;c", "\\"})
        EXPECT_FALSE(root.SetValue(badKey, "v")) << badKey;
    // The refused writes must not have damaged the key or the file, so an ordinary value still
    // goes through.
    ASSERT_TRUE(key.SetValue("", "vi %1"));
    EXPECT_EQ(Query("txtfile\\shell\\open", "command"), "vi %1");
}

TEST_F(RegistryTest, MissingFileAndOverride)
{
    platform::CRegKey key;
    EXPECT_TRUE(key.Open("")) << "the root always opens";
    EXPECT_FALSE(key.Open(".txt"));
    EXPECT_TRUE(Enumerate("").empty());

    // This takes precedence over the file in the Windows directory for the rest of the test.
    CScopedEnv own("CORVANE_REGISTRY", m_dir.Join("elsewhere/classes.reg"));
    EXPECT_EQ(platform::RegistryPath(), m_dir.Join("elsewhere/classes.reg"));
    ASSERT_TRUE(key.Open(""));
    ASSERT_TRUE(key.SetValue(".gz", "gzfile")) << "the file and its directory are created";
    EXPECT_EQ(m_dir.ReadFile("elsewhere/classes.reg"), ".gz = gzfile\n");
}

TEST_F(RegistryTest, UnreadableFileIsNeverOverwritten)
{
    // Larger than the reader takes: a set must fail rather than replace it with one line.
    std::string huge = ".txt = txtfile\n" + std::string(17u << 20, '#');
    m_dir.WriteFile("win/registry.txt", huge);
    platform::CRegKey root;
    ASSERT_TRUE(root.Open(""));
    EXPECT_FALSE(root.SetValue(".gz", "gzfile"));
    // A replaced file would hold a few bytes instead of about 17 MB, so comparing sizes is enough.
    EXPECT_EQ(std::filesystem::file_size(m_dir.Join("win/registry.txt")), huge.size());
}

TEST_F(RegistryTest, EnumeratesRootInFileOrderOnce)
{
    m_dir.WriteFile("win/registry.txt", ".txt = txtfile\n"
                                        "txtfile\\shell\\open\\command = a\n"
                                        "TXTFILE\\shell\\print\\command = b\n"
                                        ".Doc = docfile\n");
    // Two lines begin with txtfile in different case, yet the name is listed once, spelled as it
    // first appears.
    EXPECT_EQ(Enumerate(""), (std::vector<std::string>{".txt", "txtfile", ".Doc"}));
    // Just the next path component is returned, so "open" appears without the command key below
    // it.
    EXPECT_EQ(Enumerate("txtfile\\shell"), (std::vector<std::string>{"open", "print"}));
    EXPECT_TRUE(Enumerate("txtfile\\shell\\open\\command").empty());
}

TEST_F(RegistryTest, MimeFallbackForTheFileUtilityLookups)
{
    // The MIME fallback is pointed at the fixture database for this test, while the registry file
    // supplies a single class of its own.
    CScopedEnv mime("CORVANE_MIME_DIR", m_dir.Join("mime"));
    m_dir.WriteFile("win/registry.txt", ".gz = gzfile\n");
    struct CLookupCase {
        const char* pszKey;
        const char* pszExpected;
    };
    // A name with a leading dot is looked up as an extension, one with a slash as a type.
    // Descriptions come from files named after the type, such as text/plain.xml, so names with
    // ".." have to fail or they would lead outside the database.
    const CLookupCase cases[] = {
        {".txt", "text/plain"},
        {".TXT", "text/plain"},
        {"text/plain", "plain text document"},
        {".c", "text/x-csrc"},
        {"text/x-csrc", "C source code"},
        {"application/gzip", "Gzip archive & more"},
        {".gz", "gzfile"},            // the file comes first
        {".html", "text/html"},
        {"text/html", ""},            // a known type without a description
        {".readme", "(fails)"},       // not an extension glob
        {".cx", "(fails)"},
        {"text/none", "(fails)"},
        {"../../etc/passwd", "(fails)"},
        {"text/../../x", "(fails)"},
    };
    for (const CLookupCase& c : cases)
        EXPECT_EQ(Query("", c.pszKey), c.pszExpected) << c.pszKey;
    platform::CRegKey key;
    EXPECT_TRUE(key.Open(".txt"));
    EXPECT_TRUE(key.Open("text/plain"));
    // The fallback answers for the extension itself and provides no keys beneath it.
    EXPECT_FALSE(key.Open(".txt\\shell"));
}

TEST_F(RegistryTest, EnumerationAddsMimeExtensionsAfterTheFile)
{
    CScopedEnv mime("CORVANE_MIME_DIR", m_dir.Join("mime"));
    m_dir.WriteFile("win/registry.txt", "zipfile = ZIP\n.TXT = txtfile\n");
    // The .TXT entry of the file hides .txt from the database, since case is ignored. The added
    // extensions come in alphabetical order rather than that of globs2, and .c appears once
    // although two globs match it.
    EXPECT_EQ(Enumerate(""), (std::vector<std::string>{"zipfile", ".TXT", ".c", ".gz", ".html"}));
}

TEST_F(RegistryTest, MimeDirectoriesFollowXdg)
{
    CScopedEnv noOwn("CORVANE_MIME_DIR", "");
    // The variable has to be absent here, because the XDG folders are used when no explicit MIME
    // directory is set.
    unsetenv("CORVANE_MIME_DIR");
    CScopedEnv dataHome("XDG_DATA_HOME", m_dir.Join("data"));
    CScopedEnv dataDirs("XDG_DATA_DIRS", m_dir.Path() + ":/usr/share");
    // The user's data folder comes before the system ones, which keep their order, and each gets
    // "mime" appended.
    EXPECT_EQ(platform::MimeDirectories(),
              (std::vector<std::string>{m_dir.Join("data/mime"), m_dir.Join("mime"), "/usr/share/mime"}));
    std::string type;
    // The first folder in the list does not exist in this test, so the search has to go on to the
    // second to find .gz.
    EXPECT_TRUE(platform::LookupMimeType(".gz", type));
    EXPECT_EQ(type, "application/gzip");
}

TEST_F(RegistryTest, GarbageFilesDoNotBreakLookups)
{
    CScopedEnv mime("CORVANE_MIME_DIR", m_dir.Join("mime"));
    // The length is given because the text contains null characters; built from the bare literal,
    // the string would end at the first of them.
    m_dir.WriteFile("mime/globs2", std::string("::::\n50\n50:\n:*.q\n50:a/b:*.\n\0\0\n", 30) + std::string(3000, ':'));
    m_dir.WriteFile("mime/packages/freedesktop.org.xml", "<mime-type type=\"a/b\"><comment>unterminated");
    // The explicit length keeps the null character here too. The lines have missing names, names
    // made of backslashes alone, or a control character.
    m_dir.WriteFile("win/registry.txt", std::string("=\n\\\\\\ = x\n = y\n\0 = z\n", 21));
    EXPECT_EQ(Query("", "a/b"), "");
    EXPECT_EQ(Query("", ".q"), "(fails)");
    // The bound leaves open which of the malformed lines count as keys, but rules out a flood of
    // entries or an endless enumeration.
    EXPECT_LE(Enumerate("").size(), 2u);
}

} // namespace

namespace {

// The text-file class from the desktop's default application for text/plain, over private
// configuration and data folders with one installed editor.
class RegistryTextClass : public RegistryTest {
protected:
    void SetUp() override
    {
        // The base set-up is called explicitly because this override replaces it, and the MIME
        // fixture files would otherwise be missing.
        RegistryTest::SetUp();
        // The space in the name makes quoting matter: a command that lost its quotes would be
        // split in the middle of the path.
        m_dir.WriteFile("bin/my editor", "#!/bin/sh\n");
        chmod(m_dir.Join("bin/my editor").c_str(), 0755);
        m_dir.WriteFile("data/applications/myeditor.desktop",
                        "[Desktop Entry]\nType=Application\nName=My Editor\nExec=\"" + m_dir.Join("bin/my editor") +
                            "\" --new %U\n");
    }
    void SetDefault()
    {
        // The first default names an application that is not installed, so the lookup has to skip
        // it and take the next. This is kept out of SetUp so that a test can also look at the
        // state without a default.
        m_dir.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=missing.desktop;myeditor.desktop;\n");
    }

    CScopedEnv m_configHome{"XDG_CONFIG_HOME", m_dir.Join("config")};
    // This folder and nodata below are never created, which keeps the configuration and
    // applications of the real machine out of the result.
    CScopedEnv m_configDirs{"XDG_CONFIG_DIRS", m_dir.Join("noconfig")};
    CScopedEnv m_dataHome{"XDG_DATA_HOME", m_dir.Join("data")};
    CScopedEnv m_dataDirs{"XDG_DATA_DIRS", m_dir.Join("nodata")};
    CScopedEnv m_desktop{"XDG_CURRENT_DESKTOP", ""};
};

TEST_F(RegistryTextClass, AnsweredFromTheDesktopDefaultWhenTheFileHasNone)
{
    EXPECT_EQ(Query("txtfile\\shell\\open", "command"), "(fails)") << "no default application: no class";
    SetDefault();
    // The desktop field code %U is turned into the %1 of a registry command; the quotes and the
    // --new option are kept.
    std::string command = "\"" + m_dir.Join("bin/my editor") + "\" --new %1";
    EXPECT_EQ(Query("txtfile\\shell\\open", "command"), command);
    // Printing is answered with the same command as opening.
    EXPECT_EQ(Query("txtfile\\shell\\print", "command"), command);
    EXPECT_EQ(Query("TXTFILE\\Shell", "open"), "");
    // The class offers open and print and no other verb, and nothing exists below command.
    EXPECT_EQ(Query("txtfile\\shell\\edit", "command"), "(fails)");
    EXPECT_EQ(Query("txtfile\\shell\\open\\command\\more", ""), "(fails)");
}

TEST_F(RegistryTextClass, TheFileWinsAndSettingAValueWritesOnlyIt)
{
    SetDefault();
    platform::CRegKey key;
    // No registry file exists yet. The key opens because the desktop default supplies it, which
    // lets the value below be set.
    ASSERT_TRUE(key.Open("txtfile\\shell\\open")) << "the key setup opens exists on a fresh machine";
    ASSERT_TRUE(key.SetValue("command", "/opt/corvane/more.exe %1"));
    // The file receives the one value that was set; the answers taken from the desktop are not
    // copied into it.
    EXPECT_EQ(m_dir.ReadFile("win/registry.txt"), "txtfile\\shell\\open\\command = /opt/corvane/more.exe %1\n");
    EXPECT_EQ(Query("txtfile\\shell\\open", "command"), "/opt/corvane/more.exe %1");
    // The fallback works key by key, so an open command in the file does not hide the desktop's
    // answer for print.
    EXPECT_EQ(Query("txtfile\\shell\\print", "command"), "\"" + m_dir.Join("bin/my editor") + "\" --new %1");
}

} // namespace
