// The install tree and the package's file list against one table: the private folder with every
// program and its help page, the launchers in bin as links into it, the desktop entries (each valid
// and naming installed programs), the icons and the documents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "tests/support/command_output.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using test_support::RunCommand;

namespace {

// Runs the build's install step into a temporary prefix and its packaging step into another
// temporary directory, then compares each result with the rows of TREE plus two paths for every
// built program. The comparison goes both ways: expected paths must be there, and paths found must
// be expected or be documents. The install runs once for the fixture's tests, which share its
// prefix and result through static members and so must only read the tree. The package test stands
// apart from the fixture and shares only ExpectedPaths and IsDocument with it.
enum EntryKind { KIND_PROGRAM, KIND_FILE, KIND_LINK };

struct CTreeRow {
    const char* m_pszPath; // below the prefix
    EntryKind m_nKind;
    // Set in the KIND_LINK rows only. It is compared with the text stored in the link, not with
    // the resolved path, so it is written relative to bin and holds under any prefix.
    const char* m_pszLinkTarget = nullptr;
};

// Fixed rows; each program's own two files come from the build's program list.
const CTreeRow TREE[] = {
    {"bin/vostel", KIND_LINK, "../lib/corvane/vostel"},
    {"bin/calbrin", KIND_LINK, "../lib/corvane/calbrin"},
    {"bin/ostrel", KIND_LINK, "../lib/corvane/ostrel"},
    {"bin/fmhost", KIND_LINK, "../lib/corvane/fmhost"},
    {"bin/corvane-setup", KIND_LINK, "../lib/corvane/setup"},
    {"lib/corvane/libtessel.so", KIND_FILE},
    {"lib/corvane/libcorvane_qt.so", KIND_FILE},
    {"lib/corvane/pr.html", KIND_FILE},
    {"share/applications/corvane-vostel.desktop", KIND_FILE},
    {"share/applications/corvane-calbrin.desktop", KIND_FILE},
    {"share/applications/corvane-calbrin-uudecode.desktop", KIND_FILE},
    {"share/applications/corvane-ostrel.desktop", KIND_FILE},
    {"share/applications/corvane-fmhost.desktop", KIND_FILE},
    {"share/applications/corvane-setup.desktop", KIND_FILE},
    {"share/applications/corvane-more.desktop", KIND_FILE},
    {"share/applications/corvane-hd.desktop", KIND_FILE},
    {"share/icons/hicolor/scalable/apps/corvane-vostel.svg", KIND_FILE},
    {"share/icons/hicolor/scalable/apps/corvane-calbrin.svg", KIND_FILE},
    {"share/icons/hicolor/scalable/apps/corvane-ostrel.svg", KIND_FILE},
    {"share/icons/hicolor/scalable/apps/corvane-fmhost.svg", KIND_FILE},
    {"share/icons/hicolor/scalable/apps/corvane-setup.svg", KIND_FILE},
    {"share/icons/hicolor/scalable/apps/corvane-more.svg", KIND_FILE},
    {"share/icons/hicolor/scalable/apps/corvane-hd.svg", KIND_FILE},
    {"share/doc/corvane/README.md", KIND_FILE},
    {"share/doc/corvane/desktop.md", KIND_FILE},
    {"share/doc/corvane/setup.md", KIND_FILE},
};

// The programs every install has, whatever else the build adds.
const char* const REQUIRED_PROGRAMS[] = {"vostel", "calbrin", "ostrel", "fmhost", "setup", "corvane-run"};

// One program name per line, as the build wrote them. The list is read anew at each call.
std::vector<std::string> BuiltPrograms()
{
    std::istringstream in(test_support::ReadAll(std::string(CORVANE_BINARY_DIR) + "/installed_programs.txt"));
    std::vector<std::string> programs;
    for (std::string line; std::getline(in, line);) {
        // An empty name would put "lib/corvane/" and "lib/corvane/.html" among the expected paths.
        if (!line.empty())
            programs.push_back(line);
    }
    return programs;
}

// Every path of the table and of the programs, so anything else in the tree is a stray.
std::set<std::string> ExpectedPaths()
{
    std::set<std::string> paths;
    for (const CTreeRow& row : TREE)
        paths.insert(row.m_pszPath);
    // A program named vostel adds lib/corvane/vostel and lib/corvane/vostel.html. A path that a
    // row already gave is simply merged by the set.
    for (const std::string& program : BuiltPrograms()) {
        paths.insert("lib/corvane/" + program);
        paths.insert("lib/corvane/" + program + ".html");
    }
    return paths;
}

// Lets further documents be installed without a row each: share/doc/corvane/x.png passes, while
// x.txt in the same folder is still a stray.
bool IsDocument(const std::string& path)
{
    // rfind with position 0 can match only at the start, so this is a prefix test.
    return path.rfind("share/doc/corvane/", 0) == 0 &&
           (path.ends_with(".md") || path.ends_with(".png"));
}

class CInstallTree : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests pay for a single install.
    static void SetUpTestSuite()
    {
        s_pDir = new CTempDir();
        s_prefix = s_pDir->Path() + "/pre fix"; // a blank, so entries must quote their paths
        // Only stored here. Each test asserts the status before it looks at the tree, so a failed
        // install is reported with its output and not as a list of missing files.
        s_install = RunCommand({CORVANE_CMAKE, "--install", CORVANE_BINARY_DIR, "--prefix", s_prefix});
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }

    // Paths of everything but plain directories, relative to the prefix as in TREE. They are
    // sorted because directory iteration has no fixed order.
    static std::vector<std::string> Tree()
    {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(s_prefix)) {
            // is_directory follows links, so without the second condition a link to a directory
            // would be dropped and could never be reported as a stray.
            if (!entry.is_directory() || entry.is_symlink())
                files.push_back(fs::relative(entry.path(), s_prefix).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    static CTempDir* s_pDir;
    static std::string s_prefix;
    static test_support::CCommandResult s_install;
};

CTempDir* CInstallTree::s_pDir = nullptr;
std::string CInstallTree::s_prefix;
test_support::CCommandResult CInstallTree::s_install;

TEST_F(CInstallTree, HoldsEveryRowOfTheTableAsItsKind)
{
    ASSERT_EQ(s_install.m_nStatus, 0) << s_install.m_strOutput;
    for (const CTreeRow& row : TREE) {
        fs::path path = fs::path(s_prefix) / row.m_pszPath;
        struct stat st;
        // lstat describes the link itself; stat would follow it and S_ISLNK could never hold. The
        // assertion also keeps st from being read when it was not filled.
        ASSERT_EQ(lstat(path.c_str(), &st), 0) << row.m_pszPath;
        if (row.m_nKind == KIND_LINK) {
            ASSERT_TRUE(S_ISLNK(st.st_mode)) << row.m_pszPath;
            EXPECT_EQ(fs::read_symlink(path).string(), row.m_pszLinkTarget);
            // access follows the link, so this catches a link with the right text whose target is
            // missing or not executable.
            EXPECT_EQ(access(path.c_str(), X_OK), 0) << row.m_pszPath << " does not lead to a program";
        } else {
            EXPECT_TRUE(S_ISREG(st.st_mode)) << row.m_pszPath;
        }
    }
    // Checked apart from the build's list: a program that drops out of installed_programs.txt also
    // drops out of ExpectedPaths, and only this loop would then notice.
    for (const char* pszProgram : REQUIRED_PROGRAMS) {
        std::string path = s_prefix + "/lib/corvane/" + pszProgram;
        EXPECT_EQ(access(path.c_str(), X_OK), 0) << path;
        EXPECT_TRUE(fs::is_regular_file(path + ".html")) << path;
    }
}

TEST_F(CInstallTree, HoldsNothingOutsideTheTable)
{
    ASSERT_EQ(s_install.m_nStatus, 0) << s_install.m_strOutput;
    std::set<std::string> expected = ExpectedPaths();
    for (const std::string& path : Tree())
        EXPECT_TRUE(expected.count(path) != 0 || IsDocument(path)) << "stray " << path;
}

TEST_F(CInstallTree, DesktopEntriesAreValidAndStartInstalledPrograms)
{
    ASSERT_EQ(s_install.m_nStatus, 0) << s_install.m_strOutput;
    // Without the validator the whole test is skipped, the Exec checks below included.
    if (!test_support::HaveCommand("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup.sh installs it)";
    int nEntries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(s_prefix + "/share/applications")) {
        ++nEntries;
        test_support::CCommandResult result = RunCommand({"desktop-file-validate", entry.path().string()});
        EXPECT_EQ(result.m_nStatus, 0) << entry.path() << "\n" << result.m_strOutput;
        // Output that speaks of an error fails the entry even when the exit status is 0.
        EXPECT_EQ(result.m_strOutput.find("error"), std::string::npos) << result.m_strOutput;
        std::istringstream in(test_support::ReadAll(entry.path().string()));
        for (std::string line; std::getline(in, line);) {
            // Only the key at the very start of a line counts, so a TryExec= line is passed over.
            if (line.rfind("Exec=", 0) != 0)
                continue;
            // The program is the quoted first word: the prefix holds a blank.
            ASSERT_EQ(line.substr(5, 1), "\"") << line;
            // In Exec="/p q/r" the opening quote is at 5, the name starts at 6 and the closing
            // quote is found at 12, so 6 characters are taken: /p q/r.
            std::string program = line.substr(6, line.find('"', 6) - 6);
            // The slash after the prefix keeps a neighbouring directory whose name merely begins
            // with the prefix from passing.
            EXPECT_EQ(program.rfind(s_prefix + "/", 0), 0u) << line;
            EXPECT_EQ(access(program.c_str(), X_OK), 0) << line;
        }
    }
    // The number of .desktop rows in TREE. A new entry needs both its row and this count changed,
    // and the count also fails the test when the loop found nothing to check.
    EXPECT_EQ(nEntries, 8);
}

// The package is the same tree under /usr, and its entries name /usr.
TEST(CPackage, ListsTheTableUnderUsr)
{
    if (!test_support::HaveCommand("dpkg-deb"))
        GTEST_SKIP() << "no dpkg-deb";
    CTempDir dir;
    // -B sends the package into the temporary directory, where the search below finds it by its
    // extension, so its file name need not be known here.
    test_support::CCommandResult pack =
        RunCommand({CORVANE_CPACK, "--config", std::string(CORVANE_BINARY_DIR) + "/CPackConfig.cmake", "-B", dir.Path()});
    ASSERT_EQ(pack.m_nStatus, 0) << pack.m_strOutput;
    std::string deb;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path().extension() == ".deb")
            deb = entry.path().string();
    }
    ASSERT_FALSE(deb.empty()) << pack.m_strOutput;
    test_support::CCommandResult listing = RunCommand({"dpkg-deb", "--contents", deb});
    ASSERT_EQ(listing.m_nStatus, 0) << listing.m_strOutput;
    std::set<std::string> listed;
    std::istringstream in(listing.m_strOutput);
    for (std::string line; std::getline(in, line);) {
        // Each line of the listing starts with the mode, as ls prints it, so a leading d marks a
        // directory. TREE names no directories, hence they are left out.
        std::size_t name = line.find("./usr/");
        if (name == std::string::npos || line[0] == 'd')
            continue;
        // Six is the length of "./usr/", which leaves the path in the form TREE uses.
        std::string path = line.substr(name + 6);
        std::size_t arrow = path.find(" -> ");
        // A link is listed with its target: "bin/vostel -> ../lib/corvane/vostel" has the arrow at
        // 10 and is cut to bin/vostel. Without an arrow the position is npos and the whole path is
        // kept.
        listed.insert(path.substr(0, arrow));
    }
    std::set<std::string> expected = ExpectedPaths();
    for (const std::string& path : expected)
        EXPECT_TRUE(listed.count(path) != 0) << "missing " << path;
    for (const std::string& path : listed)
        EXPECT_TRUE(expected.count(path) != 0 || IsDocument(path)) << "stray " << path;

    // What the programs start and no essential package brings: col, and the desktop's opener.
    test_support::CCommandResult recommends = RunCommand({"dpkg-deb", "--field", deb, "Recommends"});
    ASSERT_EQ(recommends.m_nStatus, 0) << recommends.m_strOutput;
    for (const char* package : {"bsdextrautils", "xdg-utils"})
        EXPECT_NE(recommends.m_strOutput.find(package), std::string::npos) << recommends.m_strOutput;

    // Unpacks the files under root without installing the package, so the entry can be read as it
    // would lie under /usr.
    test_support::CCommandResult extract = RunCommand({"dpkg-deb", "-x", deb, dir.Path() + "/root"});
    ASSERT_EQ(extract.m_nStatus, 0) << extract.m_strOutput;
    std::string entry = test_support::ReadAll(dir.Path() + "/root/usr/share/applications/corvane-ostrel.desktop");
    // The newlines on both sides make this a match of the whole line. The path needs no quotes
    // here, since /usr/lib/corvane holds no blank.
    EXPECT_NE(entry.find("\nExec=/usr/lib/corvane/corvane-run 9 %f\n"), std::string::npos) << entry;
}

} // namespace
