// The screenshot keys' file: its name from the time, its directory from the environment or the user's
// user-dirs.dirs, written whole or not at all and never over an earlier file, and a PNG that FLTK reads
// back top row first with the colours written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>
#include <FL/Fl_PNG_Image.H>

#include "app/ViewShot.h"
#include "world/Platform.h"
#include "TestPlatform.h"

namespace {

struct TempDirectory {
    std::string path;
    TempDirectory() : path(makeTempFolder("viewshot")) {}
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
        setVariable(variable, value);
    }
    ~ScopedVariable() { setVariable(name.c_str(), wasSet ? kept.c_str() : nullptr); }
};

}  // namespace

TEST(ViewShot, NamedByLocalTimeAndNeverOverwrites)
{
    TempDirectory directory;
    ScopedVariable zone("TZ", "UTC");
    tzset();
    const std::time_t when = 1781525045;   // 2026-06-15 12:04:05 UTC
    const std::string first = directory.path + "/quorvex-20260615-120405.png";
    std::error_code error;
    EXPECT_EQ(freeViewShotPath(directory.path, when, error), first);
    writeText(first, "");
    EXPECT_EQ(freeViewShotPath(directory.path, when, error), directory.path + "/quorvex-20260615-120405-2.png");
    writeText(directory.path + "/quorvex-20260615-120405-2.png", "");
    EXPECT_EQ(freeViewShotPath(directory.path, when, error), directory.path + "/quorvex-20260615-120405-3.png");
    EXPECT_FALSE(error);

    // The search ends: with every name up to -1000 taken there is none.
    for (int n = 3; n <= 1000; ++n)
        writeText(directory.path + "/quorvex-20260615-120405-" + std::to_string(n) + ".png", "");
    EXPECT_EQ(freeViewShotPath(directory.path, when, error), "");
    EXPECT_EQ(error, std::errc::file_exists);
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
    // A NUL byte or another control character in the value: damaged, not a name.
    for (const char* damage : {"\0", "\x01", "\x1b[2J", "\r", "\x7f"}) {
        const std::string text = std::string("XDG_PICTURES_DIR=\"$HOME/Pic") + std::string(damage, std::max<size_t>(1, std::strlen(damage))) + "tures\"\n";
        EXPECT_EQ(picturesDirectoryFromUserDirs(text, home), "") << testing::PrintToString(text);
    }
    EXPECT_EQ(picturesDirectoryFromUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""), "");   // no $HOME
    EXPECT_EQ(picturesDirectoryFromUserDirs("XDG_PICTURES_DIR=\"/srv/shots\"\n", ""), "/srv/shots");
}

TEST(ViewShot, DirectoryFromTheEnvironmentUserDirsOrTheWorkingDirectory)
{
    if (onWindows)
        GTEST_SKIP() << "Windows has a Pictures folder of its own; the XDG user directories are Linux's";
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

    // A value with a control character is no directory name: the next place is asked.
    writeText(home.path + "/.config/user-dirs.dirs", std::string("XDG_PICTURES_DIR=\"$HOME/Pic\0tures\"\n", 35));
    EXPECT_EQ(viewShotDirectory(), working);
    writeText(home.path + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    ScopedVariable damaged("XDG_PICTURES_DIR", "/tmp/a\nb");
    EXPECT_EQ(viewShotDirectory(), home.path + "/Pictures");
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
    PngWrite result;
    std::string reason;
    {
        FileSizeLimit limit(1000);
        if (!limit.applied)
            GTEST_SKIP() << "no limit on a file's size can be set here (Windows)";
        result = writeRgbPng(directory.path + "/shot.png", 64, 64, pixels.data(), reason);
    }
    EXPECT_EQ(result, PngWrite::failed);
    EXPECT_NE(reason.find("File too large"), std::string::npos) << reason;
    EXPECT_TRUE(filesIn(directory.path).empty());
}

namespace {

// What saveViewPicture printed, and what it returned, for a 2 x 2 picture.
struct SaveOutcome {
    bool saved;
    std::string printed;
};

SaveOutcome saveSmallPicture()
{
    const std::vector<unsigned char> pixels(2 * 2 * 3, 99);
    testing::internal::CaptureStdout();
    try {
        const bool saved = saveViewPicture(2, 2, pixels.data());
        return {saved, testing::internal::GetCapturedStdout()};
    } catch (const std::exception& exception) {
        return {false, testing::internal::GetCapturedStdout() + "an exception left it: " + exception.what()};
    }
}

// Expects one line naming `directory` and saying `reason`, and no picture.
void expectOneFailureLine(const SaveOutcome& outcome, const std::string& directory, const std::string& reason)
{
    EXPECT_FALSE(outcome.saved);
    const std::string start = "Couldn't save the view to " + directory;
    EXPECT_EQ(outcome.printed.compare(0, start.size(), start), 0) << outcome.printed;
    EXPECT_NE(outcome.printed.find(": " + reason + "\n"), std::string::npos) << outcome.printed;
    EXPECT_EQ(std::count(outcome.printed.begin(), outcome.printed.end(), '\n'), 1) << outcome.printed;
}

}  // namespace

// Pictures directories the file system cannot examine: each gives its one line, and the program goes on.
TEST(ViewShot, AnUnusablePicturesDirectoryGivesOneLine)
{
    if (onWindows)
        GTEST_SKIP() << "the Pictures folder is Windows' own there, and these faults are Linux's";
    TempDirectory root;
    const std::string loop = root.path + "/loop";
    std::filesystem::create_directory_symlink(loop, loop);
    std::string longValue = root.path;
    while (longValue.size() < 5000)
        longValue += "/" + std::string(200, 'd');
    writeText(root.path + "/file", "");
    const struct {
        const char* what;
        std::string directory, reason;
    } cases[] = {
        {"a symbolic-link loop", loop, "Too many levels of symbolic links"},
        {"a value of 5000 characters", longValue, "File name too long"},
        {"a name of 300 bytes", root.path + "/" + std::string(300, 'n'), "File name too long"},
        {"a file in its place", root.path + "/file", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedVariable pictures("XDG_PICTURES_DIR", c.directory.c_str());
        expectOneFailureLine(saveSmallPicture(), c.directory, c.reason);
    }
}

// The working directory, when nothing else names one, deeper than the longest path the system takes.
TEST(ViewShot, AWorkingDirectoryDeeperThanThePathLimitGivesOneLine)
{
    if (onWindows)
        GTEST_SKIP() << "the Pictures folder is Windows' own there, never the working directory";
    TempDirectory root;
    TempDirectory home;   // no user-dirs.dirs
    ScopedVariable homeVariable("HOME", home.path.c_str());
    ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    ScopedVariable pictures("XDG_PICTURES_DIR", nullptr);
    const std::filesystem::path kept = std::filesystem::current_path();
    const std::string level(250, 'w');
    std::filesystem::current_path(root.path);
    int depth = 0;
    for (; depth < 20; ++depth) {   // 5000 characters: each step relative, as no absolute name fits
        std::filesystem::create_directory(level);
        std::filesystem::current_path(level);
    }
    const SaveOutcome outcome = saveSmallPicture();
    // Back up and clear the tree one level at a time: no path that long can name it.
    for (; depth > 0; --depth) {
        std::filesystem::current_path("..");
        std::filesystem::remove_all(level);
    }
    std::filesystem::current_path(kept);
    // The absolute name, too long to be opened, was in the line; it begins with the temporary folder.
    expectOneFailureLine(outcome, root.path + "/" + level, "File name too long");
}

// Permissions that keep the program out. Run as root, which no permission stops, they are skipped.
TEST(ViewShot, APicturesDirectoryWithoutPermissionGivesOneLine)
{
    TempDirectory root;
    const std::string probe = root.path + "/probe";
    std::filesystem::create_directory(probe);
    std::filesystem::permissions(probe, std::filesystem::perms::none);
    std::error_code refused;
    std::filesystem::directory_iterator(probe, refused);
    std::filesystem::permissions(probe, std::filesystem::perms::owner_all);
    if (!refused || onWindows)
        GTEST_SKIP() << "permission bits do not keep this user out (root), or the Pictures folder is Windows' own";
    const struct {
        const char* what;
        std::filesystem::perms mode;
    } cases[] = {
        {"mode 000", std::filesystem::perms::none},
        {"mode 444: readable, not searchable", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string directory = root.path + "/Pictures";
        std::filesystem::create_directory(directory);
        std::filesystem::permissions(directory, c.mode);
        ScopedVariable pictures("XDG_PICTURES_DIR", directory.c_str());
        const SaveOutcome outcome = saveSmallPicture();
        std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
        expectOneFailureLine(outcome, directory, "Permission denied");
        std::filesystem::remove_all(directory);
    }
}

// A temporary file of a save that was killed neither counts as a picture nor stays: one whose process
// has gone, or one older than any save takes, is removed at the next save; a running save's stays.
TEST(ViewShot, TemporaryFilesOfKilledSavesAreRemovedAtTheNextSave)
{
    if (onWindows)
        GTEST_SKIP() << "the save goes into Windows' own Pictures folder, which a test must not fill";
    TempDirectory directory;
    ScopedVariable pictures("XDG_PICTURES_DIR", directory.path.c_str());
    const std::string running = std::to_string(processId());
    const std::string gone = "2147483647";   // above any process id the system gives out
    const struct {
        std::string name;
        bool old, kept;
    } files[] = {
        {".quorvex-" + gone + "-0.part", false, false},
        {".quorvex-" + running + "-7.part", true, false},
        {".quorvex-" + running + "-8.part", false, true},   // a save under way
        {".quorvex-" + gone + "-0.partial", false, true},   // not a name of ours
        {".quorvex-x-0.part", true, true},
        {"quorvex-" + gone + "-0.part", true, true},
    };
    for (const auto& f : files) {
        writeText(directory.path + "/" + f.name, "cut short");
        if (f.old)
            std::filesystem::last_write_time(directory.path + "/" + f.name,
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    const SaveOutcome outcome = saveSmallPicture();
    ASSERT_TRUE(outcome.saved) << outcome.printed;
    EXPECT_EQ(outcome.printed.compare(0, 14, "view saved to "), 0) << outcome.printed;
    for (const auto& f : files)
        EXPECT_EQ(std::filesystem::exists(directory.path + "/" + f.name), f.kept) << f.name;
    std::vector<std::string> pictureNames;
    for (const std::string& name : filesIn(directory.path))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            pictureNames.push_back(name);
    EXPECT_EQ(pictureNames.size(), 1u);

    long id = 0;
    EXPECT_TRUE(isTemporaryName(".quorvex-12-0.part", id));
    EXPECT_EQ(id, 12);
    for (const char* other : {".quorvex--0.part", ".quorvex-12-.part", ".quorvex-12.part", ".quorvex-1-2-3.part",
                              ".quorvex-99999999999-0.part", "quorvex-20260615-120405.png"})
        EXPECT_FALSE(isTemporaryName(other, id)) << other;
}
