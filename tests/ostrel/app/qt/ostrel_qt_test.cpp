// ostrel's dialogs in real windows (offscreen): each template shows with its captions, and the
// Read and Write dialogs come up filled as the program fills them.
#include "framework/qt/picture.h"
#include "framework/qt/qt_backend.h"
#include "ostrel/app/ostrel_dialogs.h"
#include "ostrel/app/ostrel_resources.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class COstrelWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApplication();
        RegisterResources(OstrelResources());
        SetBackend(&m_backend);
        m_dir = std::filesystem::path(CORVANE_BINARY_DIR) / "pictures" / "ostrel";
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        SetBackend(nullptr);
        ClearResources();
    }

    std::string Picture(const std::string& strName) const { return (m_dir / strName).string(); }

    CQtBackend m_backend;
    CWinApp m_app;
    std::filesystem::path m_dir;
};

TEST_F(COstrelWindows, EveryTemplateShows)
{
    for (int nId : {IDD_ABOUTBOX, IDD_MAKE_DIR, IDD_BROWSE_DIR, IDD_RENAME, IDD_ARCHIVE_INFO}) {
        std::string strPath = Picture("ostrel-" + std::to_string(nId) + ".png");
        ASSERT_TRUE(SaveDialogPicture(nId, strPath)) << nId;
        EXPECT_GT(std::filesystem::file_size(strPath), 500u) << nId;
    }
}

TEST_F(COstrelWindows, ReadAndWriteDialogs)
{
    CReadArchiveDlg read;
    read.m_strTarget = "/home/user/unpacked";
    read.m_nWhich = 1;
    ASSERT_TRUE(SaveDialogPicture(read, Picture("ostrel-read.png")));
    CWriteArchiveDlg write;
    write.m_strSource = "/home/user/project";
    write.m_nFormatChoice = 1;
    ASSERT_TRUE(SaveDialogPicture(write, Picture("ostrel-write.png")));
    EXPECT_GT(std::filesystem::file_size(Picture("ostrel-write.png")), 1000u);
}

} // namespace
