// The texture images committed under Textures/Textures: every name the town draws with must be
// readable by the program's own readers, with the sizes and formats those readers and GL expect.
#include "resources/ImageReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const shippedTextures[] = {
    "roof1.jpg",       "brick006.png",  "brick6garagedoor.png", "storefrontBM.png",
    "storefrontCV.png", "storeBM.png",  "storeCV.png",          "crossnrm.jpg",
    "monkeyFace.jpg",  "powerplant.png", "metal003.png",        "gorillaClean.tga",
    "asphalt2.png",    "ground.png",    "Particle.bmp",         "tree4.tga",
};

std::string texturePath(const char* name) { return std::string(SOURCE_DIR "/Textures/Textures/") + name; }

bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// First `count` bytes of a file (fewer if it is shorter).
std::vector<unsigned char> fileHead(const std::string& path, size_t count)
{
    std::vector<unsigned char> bytes(count);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    bytes.resize(std::fread(bytes.data(), 1, count, file));
    std::fclose(file);
    return bytes;
}

struct LoadedImage {
    std::unique_ptr<unsigned char[]> pixels;  // RGBA, bottom row first
    int width = 0, height = 0;
    const unsigned char* at(int column, int row) const { return &pixels[(static_cast<size_t>(row) * width + column) * 4]; }
};

LoadedImage load(const char* name)
{
    LoadedImage image;
    image.pixels.reset(loadImage(texturePath(name).c_str(), imageTypeOf(name), image.width, image.height));
    return image;
}

// True when some pixel of the given array row has alpha at least `minAlpha`.
bool rowHasOpaque(const LoadedImage& image, int row, int minAlpha = 255)
{
    for (int x = 0; x < image.width; ++x)
        if (image.at(x, row)[3] >= minAlpha) return true;
    return false;
}

}  // namespace

TEST(ShippedTexturesTest, EveryTextureLoadsWithPowerOfTwoSizeAndIsNotBlank)
{
    for (const char* name : shippedTextures) {
        SCOPED_TRACE(name);
        ASSERT_GE(imageTypeOf(name), 0);
        LoadedImage image = load(name);
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_TRUE(isPowerOfTwo(image.width)) << image.width;
        EXPECT_TRUE(isPowerOfTwo(image.height)) << image.height;
        // A picture, not a flat fill: the red channel must vary somewhere.
        unsigned char low = 255, high = 0;
        for (int i = 0; i < image.width * image.height; ++i) {
            low = std::min(low, image.pixels[i * 4]);
            high = std::max(high, image.pixels[i * 4]);
        }
        EXPECT_GT(high - low, 32);
    }
}

TEST(ShippedTexturesTest, FilesUseTheFormatsTheReadersTake)
{
    // PNG: IHDR bit depth 8, colour type 2 (RGB, no alpha). BMP: 24 bits, uncompressed.
    // TGA: 32-bit pixels with 8 attribute (alpha) bits.
    for (const char* name : shippedTextures) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> head = fileHead(texturePath(name), 64);
        ASSERT_GE(head.size(), 30u);
        switch (imageTypeOf(name)) {
        case 3:
            EXPECT_EQ(head[24], 8);
            EXPECT_EQ(head[25], 2);
            break;
        case 1:
            EXPECT_EQ(head[0], 'B');
            EXPECT_EQ(head[28], 24);
            EXPECT_EQ(head[30], 0);
            break;
        case 0:
            EXPECT_EQ(head[16], 32);
            EXPECT_EQ(head[17] & 0x0F, 8);
            break;
        default:  // JPEG: the readers refuse anything but three components, checked by loading above
            EXPECT_EQ(head[0], 0xFF);
            EXPECT_EQ(head[1], 0xD8);
            break;
        }
    }
}

TEST(ShippedTexturesTest, BillboardPicturesHaveTransparentAndOpaquePixels)
{
    for (const char* name : {"gorillaClean.tga", "tree4.tga"}) {
        SCOPED_TRACE(name);
        LoadedImage image = load(name);
        ASSERT_NE(image.pixels, nullptr);
        int transparent = 0, opaque = 0;
        for (int i = 0; i < image.width * image.height; ++i) {
            transparent += image.pixels[i * 4 + 3] == 0;
            opaque += image.pixels[i * 4 + 3] == 255;
        }
        // Both in good measure: a figure standing on a clear background.
        EXPECT_GT(transparent, image.width * image.height / 5);
        EXPECT_GT(opaque, image.width * image.height / 5);
    }
}

TEST(ShippedTexturesTest, BillboardPicturesStandOnTheBottomEdge)
{
    // Array row 0 is drawn at the bottom of the billboard: the gorilla's feet and the tree's trunk
    // must reach down there, and the gorilla's head must not touch the top.
    LoadedImage gorilla = load("gorillaClean.tga");
    ASSERT_NE(gorilla.pixels, nullptr);
    EXPECT_TRUE(rowHasOpaque(gorilla, 8));
    EXPECT_FALSE(rowHasOpaque(gorilla, gorilla.height - 8, 1));

    LoadedImage tree = load("tree4.tga");
    ASSERT_NE(tree.pixels, nullptr);
    EXPECT_EQ(tree.at(tree.width / 2, 0)[3], 255);  // trunk
    EXPECT_EQ(tree.at(0, 0)[3], 0);                 // clear beside it
}

TEST(ShippedTexturesTest, SomeTgaIsRunLengthEncoded)
{
    bool runLength = false;
    for (const char* name : {"gorillaClean.tga", "tree4.tga"}) {
        std::vector<unsigned char> head = fileHead(texturePath(name), 18);
        ASSERT_EQ(head.size(), 18u) << name;
        runLength = runLength || head[2] == 10;
    }
    EXPECT_TRUE(runLength);
}
