// Pictures of every registered vostel dialog, with the start values a run from the file manager
// gives it, and of the output window after a wc run, rendered offscreen into the build tree.
#include "framework/qt/picture.h"
#include "framework/qt/qt_backend.h"
#include "framework/script/script_backend.h"
#include "platform/dos_files.h"
#include "vostel/app/resources.h"
#include "vostel/app/utility_dlg.h"
#include "vostel/app/vostel_app.h"
#include "vostel/shell/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string PictureDir()
{
    return std::string(CORVANE_BINARY_DIR) + "/pictures/vostel";
}

class VostelPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/vostel-picture-XXXXXX";
        ASSERT_NE(::mkdtemp(szTemplate), nullptr);
        m_dir = szTemplate;
        for (const char* pszDir : {"docs", "src", "tests"})
            fs::create_directory(m_dir / pszDir);
        Write("main.c", "#include <stdio.h>\n\nint main(void)\n{\n    puts(\"hello\");\n    return 0;\n}\n");
        Write("util.c", "int twice(int n)\n{\n    return 2 * n;\n}\n");
        Write("util.h", "int twice(int n);\n");
        m_oldDir = fs::current_path();
        fs::current_path(m_dir);
        fs::create_directories(PictureDir());
        EnsureQtApplication();
    }
    void TearDown() override
    {
        SetBackend(nullptr);
        fs::current_path(m_oldDir);
        fs::remove_all(m_dir);
    }
    void Write(const char* pszName, const std::string& text) { std::ofstream(m_dir / pszName) << text; }
    static std::string PicturePath(const std::string& name) { return std::string(PictureDir()) + "/" + name; }

    fs::path m_dir, m_oldDir;
};

TEST_F(VostelPictureTest, EveryDialog)
{
    CVostelApp app; // the dialogs in the program's colours
    app.PrepareResources();
    const std::string strDirectory = platform::AsciiLower(platform::GetCurrentDir());
    for (UtilityKind kind : RegisteredUtilities()) {
        std::unique_ptr<CUtilityDlg> pDlg = CreateUtilityDialog(kind);
        pDlg->SetStartValues(DialogStartValues(kind, strDirectory, "main.c"));
        const std::string path = PicturePath("dialog-" + std::to_string(FindUtility(kind)->nDialogId) + ".png");
        EXPECT_TRUE(SaveDialogPicture(*pDlg, path)) << path;
    }
    CSelectUtilityDlg select;
    EXPECT_TRUE(SaveDialogPicture(select, PicturePath("dialog-101.png")));
    CAboutDlg about;
    EXPECT_TRUE(SaveDialogPicture(about, PicturePath("dialog-100.png")));
}

TEST_F(VostelPictureTest, OutputWindowAfterAWcRun)
{
    std::vector<CScriptAction> actions;
    std::string strError;
    ASSERT_TRUE(ParseScript("dialog 111\nset 1000 *.c *.h\nclick 1\n", actions, strError)) << strError;
    CScriptBackend script(std::move(actions), [](const std::string&) {});
    SetBackend(&script);

    CVostelApp app;
    app.m_strCmdLine = "-w " + (m_dir / "main.c").string();
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.m_pMainWnd->GetWindowText(), "UNIX Utilities - " + platform::GetCurrentDir());
    EXPECT_TRUE(SaveFramePicture(*app.m_pMainWnd, PicturePath("output-window.png")));
    app.ReleaseDocuments();
}

} // namespace
