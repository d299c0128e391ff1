// file end to end: vostel -f run unattended from a script over a few files, with the
// registration database in the Windows directory, checked through its transcript.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

using test_support::CProgramRun;
using test_support::WriteFile;

} // namespace

// Drives the program through two identification passes over one directory, from a single dialog
// script handed to RunIn. It then searches the recorded transcript for the dialog fields and the
// text each view displayed. The first pass expects the registered type for the gzip file, the
// second the type read from its bytes.
TEST(FileTypeProgram, IdentifiesFilesUnattended)
{
    if (!fs::exists(test_support::ProgramPath("vostel")))
        GTEST_SKIP() << "vostel is not built";
    CProgramRun run("vostel", "filetype_program");
    const std::string root = run.Root();
    const std::string files = root + "/files";
    fs::create_directories(files);
    WriteFile(root + "/win/registry.txt", ".gz = gzfile\ngzfile = Gzip archive\n");
    WriteFile(files + "/A.GZ", "\x1f\x8b\x08");
    WriteFile(files + "/prog.exe", "MZ\x90");
    WriteFile(files + "/notes.txt", "plain\r\n");

    ASSERT_EQ(run.RunIn(files, {"-f"},
                        "dialog 103\nset 1000 *.gz prog.exe notes.txt\nclick 1\n"
                        "menu 32770\ndialog 101\nradio 102\nclick 1\n"
                        "dialog 103\ncheck 1007 1\nset 1000 *.gz\nclick 1\n"),
              0);
    std::string text = run.Transcript();
    EXPECT_NE(text.find("field\t1000\t*.*\n"), std::string::npos) << text;
    EXPECT_NE(text.find("field\t101\t1\n"), std::string::npos) << text;
    // Names are shown in lower case, though A.GZ was written in capitals, and padded to 24
    // columns, in the order typed into field 1000.
    EXPECT_NE(text.find("view\t"
                        "a.gz                    Gzip archive\\r\\n"
                        "prog.exe                DOS executable (.exe)\\r\\n"
                        "notes.txt               ASCII text file\\r\\n\n"),
              std::string::npos)
        << text;
    // With 1007 checked the gzip bytes decide instead of the registered class, so this line can
    // come from the second pass alone.
    EXPECT_NE(text.find("view\ta.gz                    GNU gzip compressed file\\r\\n\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("message\t"), std::string::npos) << text;
}
