// The screenshot keys' file: its name from the time, never over an earlier screenshot, and a PNG that
// FLTK reads back top row first with the colours written.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <FL/Fl_PNG_Image.H>

#include "app/ViewShot.h"

namespace {

struct TempFolder {
    std::string path;
    TempFolder()
    {
        char pattern[] = "/tmp/viewshot-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

void touch(const std::string& path)
{
    std::fclose(std::fopen(path.c_str(), "w"));
}

}  // namespace

TEST(ViewShot, NamedByLocalTimeAndNeverOverwrites)
{
    TempFolder folder;
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t when = 1781525045;   // 2026-06-15 12:04:05 UTC
    const std::string first = folder.path + "/quorvex-20260615-120405.png";
    EXPECT_EQ(freeViewShotPath(folder.path, when), first);
    touch(first);
    EXPECT_EQ(freeViewShotPath(folder.path, when), folder.path + "/quorvex-20260615-120405-2.png");
    touch(folder.path + "/quorvex-20260615-120405-2.png");
    EXPECT_EQ(freeViewShotPath(folder.path, when), folder.path + "/quorvex-20260615-120405-3.png");
    unsetenv("TZ");
    tzset();
}

TEST(ViewShot, FolderFromTheEnvironmentOrTheWorkingFolder)
{
    const char* saved = std::getenv("XDG_PICTURES_DIR");
    const std::string kept = saved ? saved : "";
    setenv("XDG_PICTURES_DIR", "/somewhere/Pictures", 1);
    EXPECT_EQ(viewShotFolder(), "/somewhere/Pictures");
    setenv("XDG_PICTURES_DIR", "", 1);
    EXPECT_EQ(viewShotFolder(), std::filesystem::current_path().string());
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(viewShotFolder(), std::filesystem::current_path().string());
    if (saved)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
}

TEST(ViewShot, PngReadsBackUprightWithItsColours)
{
    TempFolder folder;
    // 3 x 2 pixels as OpenGL gives them: the bottom row first.
    const std::vector<unsigned char> bottomUp = {
        10, 20, 30,   40, 50, 60,   70, 80, 90,      // bottom row
        200, 0, 0,    0, 200, 0,    0, 0, 200,       // top row
    };
    std::string reason;
    const std::string path = folder.path + "/shot.png";
    ASSERT_TRUE(writeRgbPng(path, 3, 2, bottomUp.data(), reason)) << reason;
    Fl_PNG_Image image(path.c_str());
    ASSERT_EQ(image.w(), 3);
    ASSERT_EQ(image.h(), 2);
    ASSERT_EQ(image.d(), 3);   // RGB, no alpha
    const auto* pixels = reinterpret_cast<const unsigned char*>(image.data()[0]);
    const std::vector<unsigned char> topDown(pixels, pixels + 18);
    EXPECT_EQ(topDown, std::vector<unsigned char>({200, 0, 0, 0, 200, 0, 0, 0, 200, 10, 20, 30, 40, 50, 60, 70, 80, 90}));

    EXPECT_FALSE(writeRgbPng(folder.path + "/no/such/folder/shot.png", 3, 2, bottomUp.data(), reason));
    EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
}
