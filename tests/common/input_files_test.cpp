// The input file list: order per pattern, duplicates, blank and tab separators, the 13-character
// cut, entries that are never listed, the 1024 cap, and the messages of both variants.
#include "common/input_files.h"

#include "common/report.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// Expands pattern strings against a prepared directory and reads the result from the shared
// InputFiles and InputFileCount. The fixture fills a temporary directory, makes it the current one
// and collects messages through a handler that it puts back afterwards. Each expansion replaces
// the previous list, so List must be called before the next one.
class InputFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // B.TXT beside b.txt shows matching without regard to case, and the 13-letter name without
        // extension is what the longer one turns into when it is cut.
        for (const char* name : {"c.txt", "a.txt", "b.txt", "B.TXT", "notes.doc", "abcdefghijklm",
                                 "abcdefghijklmnop.txt", ".hidden", "x\ty"})
            m_dir.WriteFile(name, "x");
        std::filesystem::create_directory(m_dir.Join("sub"));
        m_dir.WriteFile("sub/inner.txt", "x");
        m_dir.WriteFile("sub/abcdefghijklm", "x");
        mkfifo(m_dir.Join("fifo").c_str(), 0600);
        m_previous = SetMessageHandler([this](const std::string& text) { m_vMessages.push_back(text); });
    }
    void TearDown() override { SetMessageHandler(m_previous); }

    std::vector<std::string> List() const
    {
        // Copies just the first InputFileCount entries, since what lies beyond them is not part of
        // the current list.
        return std::vector<std::string>(InputFiles.begin(), InputFiles.begin() + InputFileCount);
    }

    CTempDir m_dir;
    // Built from m_dir's path, so it must be declared after m_dir; it is then also destroyed
    // before it.
    CScopedChdir m_inside{m_dir.Path()};
    std::vector<std::string> m_vMessages;
    MessageHandler m_previous;
};

TEST_F(InputFilesTest, PatternsKeepOrderAndEachIsSorted)
{
    struct CListCase {
        const char* pszPatterns;
        std::vector<std::string> names;
    };
    // Sorting happens within one pattern and never across patterns, and capitals come before small
    // letters. A file matched by two patterns is listed twice, as notes.doc is.
    const CListCase cases[] = {
        {"c.txt a.txt", {"c.txt", "a.txt"}},
        {"*.txt", {"B.TXT", "a.txt", "abcdefghijklmnop.txt", "b.txt", "c.txt"}},
        {"a.txt *.doc", {"a.txt", "notes.doc"}},
        {"*.doc a.txt notes.doc", {"notes.doc", "a.txt", "notes.doc"}},
        {"a.txt  c.txt", {"a.txt", "c.txt"}},
        {"a.txt \t c.txt", {"a.txt", "c.txt"}},
        {" a.txt", {"a.txt"}},
        {"a.txt ", {"a.txt"}},
        {"nothing.here a.txt", {"a.txt"}},
        // Cut to 13 characters: "abcdefghijklm", which names the file without extension.
        {"abcdefghijklmnop.txt", {"abcdefghijklm"}},
        {"b.txt", {"B.TXT", "b.txt"}},
        {"sub/*.txt", {"sub/inner.txt"}},
        // The cut applies to the name after the directory part.
        {"sub/inner.txt", {"sub/inner.txt"}},
        {"sub/abcdefghijklmnop.txt", {"sub/abcdefghijklm"}},
    };
    for (const CListCase& c : cases) {
        EXPECT_EQ(ExpandInputFiles(c.pszPatterns), 1) << c.pszPatterns;
        EXPECT_EQ(List(), c.names) << c.pszPatterns;
        EXPECT_EQ(static_cast<std::size_t>(InputFileCount), c.names.size());
    }
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(InputFilesTest, NothingMatchedIsReportedOnce)
{
    // A tab with no blank beside it does not separate names, so "a.txt\tc.txt" is one name that
    // matches nothing. Hidden files, directories and pipes are not listed even when named exactly,
    // and a null pointer is handled like a pattern without matches.
    const char* const texts[] = {"", " ", "   ", "a.txt\tc.txt", "x", ".hidden", "sub", "fifo", "*.none", nullptr};
    for (const char* text : texts) {
        m_vMessages.clear();
        // Fills the list first, so that the zero count below proves the failed call emptied it.
        ASSERT_EQ(ExpandInputFiles("a.txt"), 1);
        EXPECT_EQ(ExpandInputFiles(text), 0) << (text ? text : "(null)");
        EXPECT_EQ(InputFileCount, 0) << "the previous list is gone";
        EXPECT_EQ(m_vMessages, std::vector<std::string>{"Cant open specified input file"});
    }
}

TEST_F(InputFilesTest, ArchiveVariantIsSilent)
{
    EXPECT_EQ(ExpandArchiveInputFiles("*.none"), 0);
    EXPECT_EQ(ExpandArchiveInputFiles("c.txt a.txt"), 1);
    EXPECT_EQ(List(), (std::vector<std::string>{"c.txt", "a.txt"}));
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(InputFilesTest, CapOf1024)
{
    CTempDir many;
    // Creates 76 files more than the list can hold; a.txt is kept outside the *.dat pattern to
    // show what happens to a pattern after or before the overflow.
    for (int i = 0; i < MAX_INPUT_FILES + 76; ++i)
        many.WriteFile("f" + std::to_string(i) + ".dat", "");
    many.WriteFile("a.txt", "");
    CScopedChdir inside(many.Path());
    ASSERT_EQ(ExpandInputFiles("*.dat a.txt"), 1);
    ASSERT_EQ(InputFileCount, MAX_INPUT_FILES);
    std::vector<std::string> names = List();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::count(names.begin(), names.end(), "a.txt"), 0) << "a full list takes no later pattern";
    EXPECT_TRUE(m_vMessages.empty());

    // With the order reversed a.txt takes the first place and the *.dat files fill the remaining
    // ones up to the cap, which is reached without a message.
    ASSERT_EQ(ExpandInputFiles("a.txt *.dat"), 1);
    ASSERT_EQ(InputFileCount, MAX_INPUT_FILES);
    EXPECT_EQ(InputFiles[0], "a.txt");
}

} // namespace
