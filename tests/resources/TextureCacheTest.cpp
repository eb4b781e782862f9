// Texture cache with a real GL context: one texture per name, the search order, wrap flags,
// the exact messages, and failed files that are not read again until they change.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "GlTestContext.h"
#include "TestPlatform.h"
#include "resources/SearchPaths.h"
#include "resources/TextureCache.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Runs each test in a fresh directory tree with the entry's four search paths; restores the
// working directory and texturePaths afterwards. The cache itself is process-wide, so every
// test uses texture names of its own.
class TextureCacheTest : public GlTest {
protected:
    std::string root;
    std::string savedDirectory;
    std::vector<const char*> savedPaths;

    void SetUp() override
    {
        GlTest::SetUp();
        savedDirectory = std::filesystem::current_path().string();
        savedPaths = texturePaths;
        root = makeTempFolder("texcache");
        std::filesystem::create_directories(root + "/Textures/Textures");
        std::filesystem::create_directories(root + "/below");
        ASSERT_EQ(chdir(root.c_str()), 0);
        texturePaths = defaultTexturePaths;
    }

    void TearDown() override
    {
        texturePaths = savedPaths;
        EXPECT_EQ(chdir(savedDirectory.c_str()), 0);
        std::filesystem::remove_all(root);
    }

    // An uncompressed 24-bit TGA of width x height pixels, all of one colour.
    void writeTga(const std::string& path, int width, int height, unsigned char red, unsigned char green,
                  unsigned char blue)
    {
        Bytes bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(width), 0,
                       static_cast<unsigned char>(height), 0, 24, 0};
        for (int i = 0; i < width * height; ++i)
            bytes.insert(bytes.end(), {blue, green, red});
        writeBytes(path, bytes);
    }

    void writeBytes(const std::string& path, const Bytes& bytes)
    {
        FILE* file = std::fopen((root + "/" + path).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    // Writes bytes over the file at path in place, then gives it back its modification time: the
    // file holds other bytes under the same device, inode, size and time.
    void rewriteKeepingIdentity(const std::string& path, const Bytes& bytes)
    {
        const std::string full = root + "/" + path;
        const long long before = modifiedOf(path);
        const auto sizeBefore = std::filesystem::file_size(full);
        FILE* file = std::fopen(full.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        setModified(path, before);
        ASSERT_EQ(std::filesystem::file_size(full), sizeBefore);
        ASSERT_EQ(modifiedOf(path), before);
    }

    void setModified(const std::string& path, long long nanoseconds)
    {
        ASSERT_TRUE(setModificationTime(root + "/" + path, nanoseconds));
    }

    long long modifiedOf(const std::string& path)
    {
        long long nanoseconds = 0;
        EXPECT_TRUE(modificationTime(root + "/" + path, nanoseconds));
        return nanoseconds;
    }

    static GLint boundTexture()
    {
        GLint id = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
        return id;
    }

    static std::string capture(const std::function<void()>& action)
    {
        fflush(stdout);
        testing::internal::CaptureStdout();
        action();
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    static std::string createdLines(const TextureRecord* record, int width, int height)
    {
        return "Created texture " + std::to_string(record->textureId) + " for " + record->name + "\n" +
               "Build MipMap(" + std::to_string(width) + " " + std::to_string(height) + ") returns 0 = no error (0)\n";
    }
};

TEST_F(TextureCacheTest, OneTexturePerNameAndTheSecondCallOnlyBinds)
{
    writeTga("cacheOnce.tga", 2, 2, 10, 20, 30);
    const size_t before = textureCache.size();
    TextureRecord* first = nullptr;
    std::string output = capture([&] { first = fetchTexture("cacheOnce.tga", true, true); });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(output, createdLines(first, 2, 2));
    EXPECT_EQ(textureCache.size(), before + 1);
    EXPECT_EQ(textureCache.back(), first);
    EXPECT_EQ(first->name, "cacheOnce.tga");
    EXPECT_EQ(first->path, "./cacheOnce.tga");
    EXPECT_EQ(first->width, 2);
    EXPECT_EQ(first->height, 2);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(first->textureId));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);

    // Level 0 holds the image as read.
    Bytes level0(16);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level0.data());
    EXPECT_EQ(level0, Bytes({10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255}));

    glBindTexture(GL_TEXTURE_2D, 0);
    TextureRecord* second = nullptr;
    output = capture([&] { second = fetchTexture("cacheOnce.tga", false, false); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(second, first);
    EXPECT_EQ(textureCache.size(), before + 1);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(first->textureId));
    // The flags of a later call are ignored.
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureCacheTest, NamesDifferingInCaseAreDistinctTextures)
{
    writeTga("caseKey.tga", 1, 1, 1, 1, 1);
    writeTga("CASEKEY.TGA", 1, 1, 2, 2, 2);
    TextureRecord* lower = nullptr;
    TextureRecord* upper = nullptr;
    capture([&] {
        lower = fetchTexture("caseKey.tga", true, true);
        upper = fetchTexture("CASEKEY.TGA", true, true);
    });
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_NE(lower->textureId, upper->textureId);
    EXPECT_EQ(upper->pixels[0], 2);
}

TEST_F(TextureCacheTest, WrapFlagsSelectRepeatOrClamp)
{
    struct {
        const char* name;
        bool wrapS, wrapT;
        GLint expectS, expectT;
    } cases[] = {
        {"wrapSprite.tga", false, false, GL_CLAMP, GL_CLAMP},
        {"wrapMixed.tga", true, false, GL_REPEAT, GL_CLAMP},
        {"wrapBoth.tga", true, true, GL_REPEAT, GL_REPEAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeTga(c.name, 2, 2, 0, 0, 0);
        TextureRecord* record = nullptr;
        capture([&] { record = fetchTexture(c.name, c.wrapS, c.wrapT); });
        ASSERT_NE(record, nullptr);
        GLint s = 0, t = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        EXPECT_EQ(s, c.expectS);
        EXPECT_EQ(t, c.expectT);
    }
}

TEST_F(TextureCacheTest, DotIsSearchedBeforeTexturesTextures)
{
    writeTga("orderDot.tga", 1, 1, 200, 0, 0);
    writeTga("Textures/Textures/orderDot.tga", 1, 1, 0, 200, 0);
    TextureRecord* record = nullptr;
    capture([&] { record = fetchTexture("orderDot.tga", true, true); });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, "./orderDot.tga");
    EXPECT_EQ(Bytes(record->pixels, record->pixels + 4), Bytes({200, 0, 0, 255}));
}

TEST_F(TextureCacheTest, OneFolderBelowTheDataFindsItThroughDotDotTexturesTextures)
{
    writeTga("Textures/Textures/orderBelow.tga", 3, 2, 0, 0, 90);
    ASSERT_EQ(chdir((root + "/below").c_str()), 0);
    TextureRecord* record = nullptr;
    const std::string output = capture([&] { record = fetchTexture("orderBelow.tga", true, true); });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, "../Textures/Textures/orderBelow.tga");
    // Not a power of two: GLU rescales, and the line reports the image's own size.
    EXPECT_EQ(output, createdLines(record, 3, 2));
}

TEST_F(TextureCacheTest, AFileThatFailsToReadCountsAsAbsent)
{
    writeBytes("brokenFirst.tga", {0, 0, 4, 0, 0});
    writeTga("Textures/Textures/brokenFirst.tga", 1, 1, 7, 7, 7);
    TextureRecord* record = nullptr;
    capture([&] { record = fetchTexture("brokenFirst.tga", true, true); });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, "Textures/Textures/brokenFirst.tga");
}

TEST_F(TextureCacheTest, FailuresAreReportedAtEveryCallAndLeaveTheBindingAlone)
{
    writeTga("keepBound.tga", 1, 1, 1, 2, 3);
    TextureRecord* bound = nullptr;
    capture([&] { bound = fetchTexture("keepBound.tga", true, true); });
    ASSERT_NE(bound, nullptr);
    const size_t before = textureCache.size();

    struct {
        const char* name;
        const char* output;
    } cases[] = {
        {"cacheMissing.tga", "!! Couldn't load texture `cacheMissing.tga'~\n"},
        {"picture.xyz", "Not supported image format...\n!! Unrecognized type of image `picture.xyz'~\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int call = 0; call < 2; ++call) {
            TextureRecord* record = bound;
            EXPECT_EQ(capture([&] { record = fetchTexture(c.name, true, true); }), c.output);
            EXPECT_EQ(record, nullptr);
            EXPECT_EQ(textureCache.size(), before);
            EXPECT_EQ(boundTexture(), static_cast<GLint>(bound->textureId));
        }
    }

    // Once the file appears, the name that failed loads.
    writeTga("cacheMissing.tga", 1, 1, 4, 5, 6);
    TextureRecord* record = nullptr;
    capture([&] { record = fetchTexture("cacheMissing.tga", true, true); });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(textureCache.size(), before + 1);
}

// 1 x 1 BMP files of one size: at 24 bits (read), at bit depth 7 (refused by the gate), at 32 bits
// (sound, but not RGB).
Bytes bmp1x1(unsigned char depth)
{
    return {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
            depth, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 20, 10, 0};
}
const Bytes kGoodBmp = bmp1x1(24), kRefusedBmp = bmp1x1(7), kNotRgbBmp = bmp1x1(32);

// The readers keep the gate's verdict on a file while its identity (device, inode, size, modification
// time) stays: here the bytes of a refused file, or of one that is not RGB, are swapped for a good image
// behind an unchanged identity, and the retry still fails with the same lines. Any change of identity,
// or a file that appears in an earlier directory, is read at the next try.
TEST_F(TextureCacheTest, AFailedFileIsReadAgainOnlyOnceItChanges)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const Bytes& bad;
        std::function<void(const std::string& inTextures)> change;
        std::string foundAt;   // the directory the image is read from after the change
    };
    const Case cases[] = {
        {"staleTime.bmp", kRefusedBmp, [&](const std::string& p) {
             // 100 ns: the finest step NTFS keeps, and far within a second.
             setModified(p, modifiedOf(p) + 100);
         }, "Textures/Textures"},
        {"staleSize.bmp", kNotRgbBmp, [&](const std::string& p) {
             const auto modified = modifiedOf(p);
             Bytes longer = kGoodBmp;
             longer.push_back(0);   // bytes after the pixels are never read
             writeBytes(p, longer);
             setModified(p, modified);
         }, "Textures/Textures"},
        {"staleInode.bmp", kRefusedBmp, [&](const std::string& p) {
             const auto modified = modifiedOf(p);
             writeBytes(p + ".new", kGoodBmp);
             setModified(p + ".new", modified);
             fs::rename(root + "/" + p + ".new", root + "/" + p);
         }, "Textures/Textures"},
        {"staleEarlier.bmp", kNotRgbBmp, [&](const std::string& p) { writeBytes(fs::path(p).filename().string(), kGoodBmp); }, "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string inTextures = std::string("Textures/Textures/") + c.name;
        writeBytes(inTextures, c.bad);
        const std::string failed = std::string(&c.bad == &kNotRgbBmp ? "The image is not in RGB\n" : "") +
                                   "!! Couldn't load texture `" + c.name + "'~\n";
        TextureRecord* record = nullptr;
        EXPECT_EQ(capture([&] { record = fetchTexture(c.name, true, true); }), failed);
        EXPECT_EQ(record, nullptr);

        rewriteKeepingIdentity(inTextures, kGoodBmp);
        EXPECT_EQ(capture([&] { record = fetchTexture(c.name, true, true); }), failed);
        EXPECT_EQ(record, nullptr);

        c.change(inTextures);
        const std::string output = capture([&] { record = fetchTexture(c.name, true, true); });
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(output, createdLines(record, 1, 1));
        EXPECT_EQ(record->path, c.foundAt + "/" + c.name);
        EXPECT_EQ(Bytes(record->pixels, record->pixels + 4), Bytes({10, 20, 30, 255}));
    }
}

// Only regular files are read: anything else in "." counts as missing and the search goes on to the
// good copy in Textures/Textures. A FIFO would otherwise block the open for good (this test would hang).
// A symlink to a regular file is read through.
TEST_F(TextureCacheTest, OnlyRegularFilesAreRead)
{
    if (onWindows)
        GTEST_SKIP() << "FIFOs, devices and symbolic links as made here are Linux's";
    namespace fs = std::filesystem;
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> notFiles = {
        {"fifoTex.tga", [](const std::string& p) { ASSERT_TRUE(makeFifo(p)); }},
        {"dirTex.tga", [](const std::string& p) { fs::create_directory(p); }},
        {"danglingTex.tga", [](const std::string& p) { fs::create_symlink("nowhere.tga", p); }},
        {"loopTex.tga", [](const std::string& p) { fs::create_symlink("loopTex.tga", p); }},
        {"deviceTex.tga", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const auto& [name, make] : notFiles) {
        SCOPED_TRACE(name);
        make(root + "/" + name);
        writeTga(std::string("Textures/Textures/") + name, 1, 1, 5, 6, 7);
        TextureRecord* record = nullptr;
        capture([&] { record = fetchTexture(name, true, true); });
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->path, std::string("Textures/Textures/") + name);
    }

    writeTga("linkTarget.tga", 1, 1, 50, 60, 70);
    fs::create_symlink("linkTarget.tga", root + "/linkTex.tga");
    TextureRecord* linked = nullptr;
    capture([&] { linked = fetchTexture("linkTex.tga", true, true); });
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->path, "./linkTex.tga");
    EXPECT_EQ(Bytes(linked->pixels, linked->pixels + 4), Bytes({50, 60, 70, 255}));
}

// The joined path is cut to 199 characters: here the cut drops ".tga" and lands on a file
// named without it, which is still read as TGA because the type comes from the name.
TEST_F(TextureCacheTest, LongPathsAreCutTo199Characters)
{
    const std::string stem(197, 'n');
    writeTga(stem, 1, 1, 9, 9, 9);
    const std::string longName = stem + ".tga";
    TextureRecord* record = nullptr;
    capture([&] { record = fetchTexture(longName.c_str(), true, true); });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, "./" + stem);
    EXPECT_EQ(record->name, longName);
}

} // namespace
