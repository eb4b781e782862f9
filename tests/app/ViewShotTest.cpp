// The screenshot keys' file: its name from the time, its directory from the environment or the user's
// user-dirs.dirs, written whole or not at all and never over an earlier file, and a PNG that FLTK reads
// back top row first with the colours written.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <FL/Fl_PNG_Image.H>

#include "app/ViewShot.h"

namespace {

struct TempDirectory {
    std::string path;
    TempDirectory()
    {
        char pattern[] = "/tmp/viewshot-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDirectory() { std::filesystem::remove_all(path); }
};

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::string readText(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> filesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

// Sets or unsets an environment variable for one scope, then puts back what was there.
struct ScopedVariable {
    std::string name, kept;
    bool wasSet;
    ScopedVariable(const char* variable, const char* value) : name(variable)
    {
        const char* old = std::getenv(variable);
        wasSet = old != nullptr;
        kept = old ? old : "";
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }
    ~ScopedVariable()
    {
        if (wasSet)
            setenv(name.c_str(), kept.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

}  // namespace

TEST(ViewShot, NamedByLocalTimeAndNeverOverwrites)
{
    TempDirectory directory;
    ScopedVariable zone("TZ", "UTC");
    tzset();
    const std::time_t when = 1781525045;   // 2026-06-15 12:04:05 UTC
    const std::string first = directory.path + "/quorvex-20260615-120405.png";
    EXPECT_EQ(freeViewShotPath(directory.path, when), first);
    writeText(first, "");
    EXPECT_EQ(freeViewShotPath(directory.path, when), directory.path + "/quorvex-20260615-120405-2.png");
    writeText(directory.path + "/quorvex-20260615-120405-2.png", "");
    EXPECT_EQ(freeViewShotPath(directory.path, when), directory.path + "/quorvex-20260615-120405-3.png");
}

TEST(ViewShot, PicturesDirectoryFromUserDirs)
{
    const std::string home = "/home/ann";
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/ann/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/shots/\"", "/srv/shots"},                       // absolute, no newline at the end
        {"  XDG_PICTURES_DIR = \"$HOME/Pictures\"  \n", "/home/ann/Pictures"},   // blanks as GLib allows them
        {"XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", "/home/ann/New"},   // the last one
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\" \\$1\"\n", "/home/ann/My \"Shots\" $1"},  // escapes
        {"XDG_PICTURES_DIR=\"$HOME\"\n", ""},             // the home directory: turned off
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"XDG_PICTURES_DIR=\"/home/ann\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_PICTURES_DIR=\"$HOME\"\n", ""},
        {"# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},  // a comment
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},        // not in the file's format: each ignored
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$USER/Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEDIR/Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"/tmp/`id`\"\n", ""},
        {"XDG_PICTURES_DIR=\"/srv/$(id)\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"; rm x\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Shots\"  # moved\n", "/home/ann/Shots"},
        {"XDG_PICTURES_DIR=\"$HOME/Shots\"#x\n", ""},
        {"XDG_PICTURES_DIRECTORY=\"/srv/shots\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Bad\nXDG_PICTURES_DIR=\"$HOME/Good\"\n", "/home/ann/Good"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picturesDirectoryFromUserDirs(c.text, home), c.expected) << c.text;
    EXPECT_EQ(picturesDirectoryFromUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""), "");   // no $HOME
    EXPECT_EQ(picturesDirectoryFromUserDirs("XDG_PICTURES_DIR=\"/srv/shots\"\n", ""), "/srv/shots");
}

TEST(ViewShot, DirectoryFromTheEnvironmentUserDirsOrTheWorkingDirectory)
{
    TempDirectory home;
    const std::string working = std::filesystem::current_path().string();
    std::filesystem::create_directories(home.path + "/.config");
    std::filesystem::create_directories(home.path + "/elsewhere");
    writeText(home.path + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    writeText(home.path + "/elsewhere/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Elsewhere\"\n");
    ScopedVariable homeVariable("HOME", home.path.c_str());
    ScopedVariable pictures("XDG_PICTURES_DIR", nullptr);
    {
        ScopedVariable config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(viewShotDirectory(), home.path + "/Pictures");
    }
    {
        ScopedVariable config("XDG_CONFIG_HOME", (home.path + "/elsewhere").c_str());
        EXPECT_EQ(viewShotDirectory(), home.path + "/Elsewhere");
        ScopedVariable set("XDG_PICTURES_DIR", "/somewhere/Pictures");
        EXPECT_EQ(viewShotDirectory(), "/somewhere/Pictures");
    }
    {
        ScopedVariable config("XDG_CONFIG_HOME", "elsewhere");   // relative: ignored
        EXPECT_EQ(viewShotDirectory(), home.path + "/Pictures");
        ScopedVariable empty("XDG_PICTURES_DIR", "");
        EXPECT_EQ(viewShotDirectory(), home.path + "/Pictures");
    }
    {
        ScopedVariable config("XDG_CONFIG_HOME", (home.path + "/none").c_str());
        EXPECT_EQ(viewShotDirectory(), working);
    }
    writeText(home.path + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME\"\n");
    ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(viewShotDirectory(), working);
}

TEST(ViewShot, PngReadsBackUprightWithItsColours)
{
    TempDirectory directory;
    // 3 x 2 pixels as OpenGL gives them: the bottom row first.
    const std::vector<unsigned char> bottomUp = {
        10, 20, 30,   40, 50, 60,   70, 80, 90,      // bottom row
        200, 0, 0,    0, 200, 0,    0, 0, 200,       // top row
    };
    std::string reason;
    const std::string path = directory.path + "/shot.png";
    ASSERT_EQ(writeRgbPng(path, 3, 2, bottomUp.data(), reason), PngWrite::written) << reason;
    EXPECT_EQ(filesIn(directory.path), std::vector<std::string>{"shot.png"});   // no temporary file left
    Fl_PNG_Image image(path.c_str());
    ASSERT_EQ(image.w(), 3);
    ASSERT_EQ(image.h(), 2);
    ASSERT_EQ(image.d(), 3);   // RGB, no alpha
    const auto* pixels = reinterpret_cast<const unsigned char*>(image.data()[0]);
    const std::vector<unsigned char> topDown(pixels, pixels + 18);
    EXPECT_EQ(topDown, std::vector<unsigned char>({200, 0, 0, 0, 200, 0, 0, 0, 200, 10, 20, 30, 40, 50, 60, 70, 80, 90}));

    EXPECT_EQ(writeRgbPng(directory.path + "/no/such/directory/shot.png", 3, 2, bottomUp.data(), reason),
              PngWrite::failed);
    EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
}

TEST(ViewShot, AnExistingFileIsNeverReplaced)
{
    TempDirectory directory;
    const std::string path = directory.path + "/quorvex-20260615-120405.png";
    writeText(path, "an earlier image");
    const std::vector<unsigned char> pixels(4 * 4 * 3, 128);
    std::string reason;
    EXPECT_EQ(writeRgbPng(path, 4, 4, pixels.data(), reason), PngWrite::nameTaken);
    EXPECT_EQ(readText(path), "an earlier image");
    EXPECT_EQ(filesIn(directory.path), std::vector<std::string>{"quorvex-20260615-120405.png"});
}

TEST(ViewShot, AFailedWriteLeavesNoFile)
{
    TempDirectory directory;
    // Noise compresses badly: far more than the 1000 bytes a file may grow to here.
    std::vector<unsigned char> pixels(64 * 64 * 3);
    unsigned state = 12345;
    for (unsigned char& value : pixels)
        value = static_cast<unsigned char>((state = state * 1103515245 + 12345) >> 16);
    rlimit kept{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit small = kept;
    small.rlim_cur = 1000;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit then fails with EFBIG
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    const PngWrite result = writeRgbPng(directory.path + "/shot.png", 64, 64, pixels.data(), reason);
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, PngWrite::failed);
    EXPECT_NE(reason.find("File too large"), std::string::npos) << reason;
    EXPECT_TRUE(filesIn(directory.path).empty());
}
