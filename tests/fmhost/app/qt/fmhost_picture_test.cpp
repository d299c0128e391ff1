// fmhost's window with the built extension loaded from [AddOns], pictured offscreen into the build
// tree: the listing, the caption and the extension's popups on the menu bar.
#include "fmhost/app/fmhost_app.h"
#include "framework/qt/picture.h"
#include "framework/qt/qt_backend.h"
#include "framework/script/script_backend.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Runs the application inside the test process over the script backend, checks the caption and the
// menu that the loaded extension adds, and saves the window as window.png under pictures/fmhost in
// the build tree. The configuration, the Qt application and the backend are all in place before
// InitInstance, which builds the window from them.
TEST(FmHostPicture, WindowWithTheExtensionsMenu)
{
    CTempDir dir;
    for (const char* name : {"docs/notes.txt", "docs/report.txt", "docs/src/main.c", "docs/archive.tar"})
        dir.WriteFile(name, "x");
    dir.WriteFile("win/winfile.ini", "[AddOns]\nUNIX Tools=" + std::string(CORVANE_BINARY_DIR) + "/bin/tessel.dll\n");
    CScopedEnv windir("CORVANE_WINDIR", dir.Join("win"));
    const std::string pictures = std::string(CORVANE_BINARY_DIR) + "/pictures/fmhost";
    std::filesystem::create_directories(pictures);
    EnsureQtApplication();

    CScriptBackend script({}, [](const std::string&) {});
    SetBackend(&script);
    {
        CFmHostApp app;
        // Names a file, while the caption expected below shows the directory that holds it.
        app.m_strCmdLine = dir.Join("docs/notes.txt");
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(app.m_pMainWnd, nullptr);
        EXPECT_EQ(app.m_pMainWnd->GetWindowText(), "File Manager - " + dir.Join("docs"));
        ASSERT_NE(app.m_pMainWnd->m_pMenu, nullptr);
        const auto& popups = app.m_pMainWnd->m_pMenu->popups;
        ASSERT_EQ(popups.size(), 3u);
        EXPECT_STREQ(popups[1].pszText, "&View");
        EXPECT_STREQ(popups[2].pszText, "&Corvane");
        // Positions 18 and 6 follow the order of the extension's menu. The add-on host test uses
        // the same two, so a new item ahead of them changes both tests.
        ASSERT_NE(popups[2].items[18].pSubmenu, nullptr);
        EXPECT_STREQ(popups[2].items[18].pSubmenu->items[6].pszText, "&Nl...");
        EXPECT_TRUE(app.m_pMainWnd->OffersCommand(1015));
        EXPECT_TRUE(app.m_pMainWnd->OffersCommand(1038)) << "in a submenu";
        EXPECT_TRUE(app.m_pMainWnd->OffersCommand(1051)) << "in the help submenu";
        EXPECT_TRUE(SaveFramePicture(*app.m_pMainWnd, pictures + "/window.png"));
        app.ExitInstance();
        app.ReleaseDocuments();
    }
    // The inner block has already destroyed the application, which therefore never outlives its
    // backend.
    SetBackend(nullptr);
}

} // namespace
