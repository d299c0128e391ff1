// The listing the host window shows, what its entries name, where an opened path lists, and the
// request records filled from the file system.
#include "fmhost/core/file_records.h"
#include "fmhost/core/listing.h"

#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(HostListing, DirectoriesFirstThenFilesHiddenLeftOut)
{
    CTempDir dir;
    // The names with a slash create folders. Both .hidden and the folder .git must stay out of the
    // list.
    for (const char* name : {"b.txt", "A.txt", "c d.txt", ".hidden", "z/x", "Sub/y", ".git/c"})
        dir.WriteFile(name, "x");
    EXPECT_EQ(ListDirectory(dir.Path()),
              (std::vector<std::string>{"[..]", "[Sub]", "[z]", "A.txt", "b.txt", "c d.txt"}));
    EXPECT_EQ(ListDirectory("/").front().substr(0, 1), "[") << "no [..] at the root";
    EXPECT_NE(ListDirectory("/").front(), "[..]");
    // A folder that cannot be read still offers the way up, unlike ReadDetails, which returns
    // nothing for one.
    EXPECT_EQ(ListDirectory(dir.Join("missing")), std::vector<std::string>{"[..]"});
}

TEST(HostListing, WhatEntriesName)
{
    std::string path;
    EXPECT_TRUE(EntryPath("/d", "a.txt", path));
    EXPECT_EQ(path, "/d/a.txt");
    EXPECT_TRUE(EntryPath("/d", "[sub]", path));
    EXPECT_EQ(path, "/d/sub");
    // The parent entry names no item inside the folder, so it has no path here. EnteredDirectory
    // handles it.
    EXPECT_FALSE(EntryPath("/d", "[..]", path));
    // These folders need not exist, as the result is worked out from the text. The edges are the
    // root: going up from /d gives "/" and not an empty path, and entering from "/" adds no second
    // slash.
    const struct {
        const char *pszDir, *pszEntry, *pszTarget;
    } cases[] = {{"/d/e", "[..]", "/d"}, {"/d", "[..]", "/"}, {"/", "[etc]", "/etc"}, {"/d", "[a b]", "/d/a b"}};
    for (const auto& c : cases) {
        std::string target;
        EXPECT_TRUE(EnteredDirectory(c.pszDir, c.pszEntry, target)) << c.pszEntry;
        EXPECT_EQ(target, c.pszTarget);
    }
    std::string target;
    EXPECT_FALSE(EnteredDirectory("/d", "a.txt", target));
}

TEST(HostListing, OpenedPaths)
{
    CTempDir dir;
    dir.WriteFile("sub/a.txt", "a");
    std::string listed, select;
    ASSERT_TRUE(ResolveOpenPath(dir.Join("sub/a.txt"), listed, select));
    EXPECT_EQ(listed, dir.Join("sub"));
    EXPECT_EQ(select, "a.txt");
    // A folder lists itself with the trailing slash removed, and select must be emptied, since it
    // still holds "a.txt" from the call before.
    ASSERT_TRUE(ResolveOpenPath(dir.Join("sub") + "/", listed, select));
    EXPECT_EQ(listed, dir.Join("sub"));
    EXPECT_EQ(select, "");
    {
        // A relative path is resolved against the current directory. The inner block limits the
        // change, so the process has left the folder before CTempDir goes away.
        CScopedChdir cwd(dir.Path());
        ASSERT_TRUE(ResolveOpenPath("sub/a.txt", listed, select));
        EXPECT_EQ(listed, dir.Join("sub"));
    }
    EXPECT_FALSE(ResolveOpenPath(dir.Join("missing"), listed, select));
    EXPECT_FALSE(ResolveOpenPath("", listed, select));
}

TEST(HostRecords, DosDateAndTime)
{
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 5 March 2024.
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 13;
    when.tm_min = 45;
    when.tm_sec = 31;
    // Lets mktime decide on daylight saving, so converting back to local time gives 13:45 in
    // whatever zone the test runs.
    when.tm_isdst = -1;
    std::uint16_t wDate = 0, wTime = 0;
    PackDosDateTime(std::mktime(&when), wDate, wTime);
    // The year field counts from 1980, so 2024 is stored as 44. Seconds are stored in steps of
    // two, so 31 becomes 15.
    EXPECT_EQ(wDate, (44 << 9) | (3 << 5) | 5);
    EXPECT_EQ(wTime, (13 << 11) | (45 << 5) | 15);
    PackDosDateTime(0, wDate, wTime);
    // The format cannot express earlier years, so they become its first moment, midnight on 1
    // January 1980.
    EXPECT_EQ(wDate, (0 << 9) | (1 << 5) | 1) << "before 1980";
    EXPECT_EQ(wTime, 0);
}

TEST(HostRecords, FileSelectionAndDriveInfo)
{
    CTempDir dir;
    dir.WriteFile("a.txt", "hello");
    FMS_GETFILESEL file{};
    ASSERT_TRUE(FillFileSelection(dir.Join("a.txt"), file));
    EXPECT_STREQ(file.szName, dir.Join("a.txt").c_str());
    EXPECT_EQ(file.dwSize, 5u);
    // 0x10 is the DOS directory attribute: clear for a file and set for a folder.
    EXPECT_EQ(file.bAttr & 0x10, 0);
    ASSERT_TRUE(FillFileSelection(dir.Path(), file));
    EXPECT_EQ(file.bAttr & 0x10, 0x10);
    EXPECT_FALSE(FillFileSelection(dir.Join("missing"), file));
    // The record still held the folder's path from the call before, so a failure has to clear the
    // name.
    EXPECT_EQ(file.szName[0], '\0');
    // A name the record cannot hold whole is refused, never cut.
    std::string deep = dir.Path();
    // Each step adds a slash and 200 letters, which passes the capacity while every single name
    // stays within the usual limit of 255.
    while (deep.size() < FM_PATH_CAPACITY + 10)
        deep += "/" + std::string(200, 'd');
    EXPECT_FALSE(FillFileSelection(deep, file));

    FMS_GETDRIVEINFO drive{};
    FillDriveInfo(dir.Path(), drive);
    EXPECT_STREQ(drive.szPath, dir.Path().c_str());
    EXPECT_GT(drive.dwTotalSpace, 0u);
    EXPECT_LE(drive.dwFreeSpace, drive.dwTotalSpace);
    // This call reports no result here, so an empty path is how a caller sees that the folder did
    // not fit.
    FillDriveInfo(deep, drive);
    EXPECT_EQ(drive.szPath[0], '\0');
}

} // namespace
