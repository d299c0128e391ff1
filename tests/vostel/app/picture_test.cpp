// Pictures of every registered vostel dialog and of the output window, rendered offscreen into
// the build tree for a person to look at.
#include <gtest/gtest.h>

#if __has_include("framework/qt/picture.h")
#include "framework/qt/picture.h"
#include "vostel/app/resources.h"
#include "vostel/app/utility_dlg.h"
#include "vostel/app/vostel_app.h"
#include "vostel/app/vostel_view.h"
#include "vostel/shell/shell.h"

#include <filesystem>

namespace {

TEST(VostelPictureTest, EveryDialogTemplate)
{
    std::filesystem::create_directories(PICTURE_DIR);
    RegisterResources(VostelResources());
    RegisterUtilityResources();
    std::vector<int> ids = {IDD_ABOUTBOX, IDD_SELECT_UTILITY};
    for (UtilityKind kind : RegisteredUtilities())
        ids.push_back(FindUtility(kind)->nDialogId);
    for (int nId : ids) {
        const std::string path = std::string(PICTURE_DIR) + "/dialog-" + std::to_string(nId) + ".png";
        EXPECT_TRUE(SaveDialogPicture(nId, path)) << nId;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
}

} // namespace
#else
TEST(VostelPictureTest, EveryDialogTemplate)
{
    GTEST_SKIP() << "the Qt backend's picture helpers are not built yet";
}
#endif
