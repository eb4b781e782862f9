// Image readers: the TGA decoder on byte fixtures, the toolkit loaders on tiny generated files,
// the extension table and the row flip.
#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "TestPlatform.h"
#include <jpeglib.h>
#include <png.h>

#include <FL/Fl.H>

#include "resources/ImageReaders.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A directory of our own under /tmp, removed with everything in it at the end of the test.
struct TempDir {
    // Holds the folder's full path for the lifetime of the object. The destructor deletes whatever
    // this path names, so it must stay as the constructor set it.
    std::string path;
    TempDir()
    {
        path = makeTempFolder("imgreaders");
    }
    // Runs on every way out of the test body, including the early return of a failed ASSERT, so
    // fixtures do not pile up between runs.
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// Takes the head by value, so a chain such as screen + table + image keeps extending a copy and
// leaves the named fixtures unchanged.
Bytes operator+(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // ASSERT can only be used in a function returning void, and it leaves just this helper. The
    // calling test goes on, and then reports its own failures for the file that was not written.
    ASSERT_NE(file, nullptr);
    // An empty vector may have a null data pointer, so the write is skipped. The file has still
    // been created with length 0, which the "empty file" case relies on.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The fixtures fill this by position, so the order of the fields is part of every call. In {2, 1,
// 1, 24, 0, 0, 0, 0, 0, 3} the tenth number is the ID length; moving a field would silently change
// the meaning of the fixtures.
struct TgaHeaderFields {
    int imageType;
    int width;
    int height;
    int pixelDepth;
    // The low four bits count the attribute (alpha) bits per pixel, and bits 4 and 5 choose the
    // origin: 0x08 means eight alpha bits, 0x10 right to left, 0x20 top row first.
    int descriptor = 0;
    int colorMapType = 0;
    // The pixel value that selects the first stored map entry. With 2 here, pixel value 2 picks
    // entry 0, and value 1 lies outside the map.
    int firstEntryIndex = 0;
    int colorMapLength = 0;
    int colorMapEntrySize = 0;
    int idLength = 0;
};

// The 18-byte header followed by the body (ID field, colour map and pixel data as given).
Bytes tga(const TgaHeaderFields& h, const Bytes& body)
{
    // Sixteen-bit fields are stored low byte first, so a width of 4096 (0x1000) becomes 0x00,
    // 0x10. The four zeros are the image's x and y position. Width ends up at offsets 12 and 13,
    // where the size test reads it back.
    const unsigned char header[18] = {
        static_cast<unsigned char>(h.idLength), static_cast<unsigned char>(h.colorMapType),
        static_cast<unsigned char>(h.imageType),
        static_cast<unsigned char>(h.firstEntryIndex & 0xFF), static_cast<unsigned char>(h.firstEntryIndex >> 8),
        static_cast<unsigned char>(h.colorMapLength & 0xFF), static_cast<unsigned char>(h.colorMapLength >> 8),
        static_cast<unsigned char>(h.colorMapEntrySize),
        0, 0, 0, 0,
        static_cast<unsigned char>(h.width & 0xFF), static_cast<unsigned char>(h.width >> 8),
        static_cast<unsigned char>(h.height & 0xFF), static_cast<unsigned char>(h.height >> 8),
        static_cast<unsigned char>(h.pixelDepth), static_cast<unsigned char>(h.descriptor)};
    Bytes bytes(sizeof header + body.size());
    std::copy(header, header + sizeof header, bytes.begin());
    std::copy(body.begin(), body.end(), bytes.begin() + sizeof header);
    return bytes;
}

// Runs the action and returns what it printed. The flush before the capture keeps earlier buffered
// text out of the result, and the one after it pushes the action's own buffered text in. Captures
// cannot be nested, so the action must not call this function itself.
std::string captureStdoutOf(const std::function<void()>& action)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------------------------
// TGA reader: files that read

struct TgaCase {
    // Names the case in failure messages through SCOPED_TRACE; it has no influence on the
    // decoding.
    const char* what;
    Bytes file;
    // Bytes per pixel asked of the reader: 3 for red, green, blue, or 4 with alpha added.
    int components;
    int width;
    int height;
    // The expected output, bottom row first and left to right within a row, red byte first. It
    // must hold width * height * components bytes, which the test checks before comparing.
    Bytes pixels;
};

// File order is blue, green, red, so these four pixels are red, blue, green and white. All differ,
// so a swapped row, column or channel shows up.
const Bytes fourPixels24 = {0, 0, 255, 255, 0, 0, 0, 255, 0, 255, 255, 255};

// Eight 24-bit pixels whose blue byte is their file index, for placement checks.
Bytes indexedPixels24(int count)
{
    // The index has to fit in one byte, so the pixels stay distinct only for counts up to 256.
    Bytes body;
    for (int i = 0; i < count; ++i)
        body.insert(body.end(), {static_cast<unsigned char>(i), 0, 0});
    return body;
}

// Builds the expected output for indexedPixels24: the index sits in the file's first byte, blue,
// and so comes out as the third byte. Index 3 becomes 0, 0, 3, 255.
Bytes rgbaOfIndices(std::initializer_list<int> indices)
{
    Bytes out;
    for (int i : indices)
        out.insert(out.end(), {0, 0, static_cast<unsigned char>(i), 255});
    return out;
}

// Each entry pairs a small file with its exact output. In run-length data a packet byte of 0x80 or
// more repeats one value, and a smaller one precedes raw values; the low seven bits plus one give
// the count. So 0x83 repeats a value four times, 0x84 five times, and 0x00 is followed by a single
// pixel. A packet may span rows, and pixels beyond the image are dropped.
std::vector<TgaCase> readableCases()
{
    // Worked values: bytes 0xFF, 0x7F make 0x7FFF. Read as 5-6-5 that is red 15, green 63, blue
    // 31, giving 123, 254, 254; read as 5-5-5 all three are 31, giving 254. Premultiplying
    // truncates: 200 * 128 / 255 is 100.39 and becomes 100, and 100 * 51 / 255 becomes 20. Missing
    // run-length data counts as value 0, which is opaque black at 24 bits but fully transparent at
    // 32 bits with alpha. A value cut in the middle is dropped whole, not used in part.
    return {
        {"bottom-left origin: first file pixel is row 0", tga({2, 2, 2, 24}, fourPixels24), 4, 2, 2,
         {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255}},
        {"top-left origin (bit 5): second pair comes first", tga({2, 2, 2, 24, 0x20}, fourPixels24), 4, 2, 2,
         {0, 255, 0, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255}},
        {"right-to-left (bit 4), 4 x 2: bottom row first, mirrored", tga({2, 4, 2, 24, 0x10}, indexedPixels24(8)),
         4, 4, 2, rgbaOfIndices({3, 2, 1, 0, 7, 6, 5, 4})},
        {"both origin bits: top-right origin", tga({2, 4, 2, 24, 0x30}, indexedPixels24(8)), 4, 4, 2,
         rgbaOfIndices({7, 6, 5, 4, 3, 2, 1, 0})},
        {"three components", tga({2, 2, 1, 24}, {10, 20, 30, 40, 50, 60}), 3, 2, 1, {30, 20, 10, 60, 50, 40}},
        {"ID field is skipped", tga({2, 1, 1, 24, 0, 0, 0, 0, 0, 3}, {'a', 'b', 'c', 1, 2, 3}), 4, 1, 1,
         {3, 2, 1, 255}},
        // Run-length packets.
        {"run 0x83 gives four equal pixels", tga({10, 2, 2, 24}, {0x83, 1, 2, 3}), 4, 2, 2,
         {3, 2, 1, 255, 3, 2, 1, 255, 3, 2, 1, 255, 3, 2, 1, 255}},
        {"raw 0x00 is one pixel, then a run of three", tga({10, 2, 2, 24}, {0x00, 9, 9, 9, 0x82, 1, 2, 3}), 4, 2, 2,
         {9, 9, 9, 255, 3, 2, 1, 255, 3, 2, 1, 255, 3, 2, 1, 255}},
        {"packets cross row ends", tga({10, 3, 2, 24}, {0x84, 5, 0, 0, 0x00, 6, 0, 0}), 4, 3, 2,
         rgbaOfIndices({5, 5, 5, 5, 5, 6})},
        {"a run past the last pixel places nothing beyond it", tga({10, 2, 1, 24}, {0xFF, 7, 0, 0}), 4, 2, 1,
         rgbaOfIndices({7, 7})},
        {"a raw packet past the last pixel stops there", tga({10, 1, 1, 24}, {0x03, 1, 0, 0, 2, 0, 0}), 4, 1, 1,
         rgbaOfIndices({1})},
        // 15- and 16-bit conversions (the largest 5- and 6-bit values give 254).
        {"16-bit 0x7FFF with attribute bits 1 reads 5-5-5", tga({2, 1, 1, 16, 0x01}, {0xFF, 0x7F}), 4, 1, 1,
         {254, 254, 254, 255}},
        {"16-bit 0x7FFF with attribute bits 0 reads 5-6-5", tga({2, 1, 1, 16, 0x00}, {0xFF, 0x7F}), 4, 1, 1,
         {123, 254, 254, 255}},
        {"16-bit 5-6-5 channels apart", tga({2, 3, 1, 16}, {0x00, 0xF8, 0xE0, 0x07, 0x01, 0x00}), 4, 3, 1,
         {254, 0, 0, 255, 0, 254, 0, 255, 0, 0, 8, 255}},
        {"15-bit channels apart; the top bit never sets alpha", tga({2, 3, 1, 15}, {0x00, 0xFC, 0xE0, 0x03, 0x10, 0x00}),
         4, 3, 1, {254, 0, 0, 255, 0, 254, 0, 255, 0, 0, 131, 255}},
        // 32-bit alpha and premultiplication.
        {"32-bit alpha 128 premultiplies red 200 to 100", tga({2, 1, 1, 32, 0x08}, {0, 0, 200, 128}), 4, 1, 1,
         {100, 0, 0, 128}},
        {"32-bit with attribute bits 0 is opaque", tga({2, 1, 1, 32, 0x00}, {0, 0, 200, 128}), 4, 1, 1,
         {200, 0, 0, 255}},
        {"premultiplied channels truncate", tga({2, 2, 1, 32, 0x08}, {1, 100, 255, 51, 9, 9, 9, 0}), 4, 2, 1,
         {51, 20, 0, 51, 0, 0, 0, 0}},
        {"three components keep the premultiplied colour", tga({2, 1, 1, 32, 0x08}, {0, 0, 200, 128}), 3, 1, 1,
         {100, 0, 0}},
        // Run-length data long enough for full runs but ending early is completed with value 0.
        {"run-length data that stops early", tga({10, 3, 2, 24}, {0x81, 1, 2, 3}), 4, 3, 2,
         {3, 2, 1, 255, 3, 2, 1, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
        {"run-length data cut inside a raw packet", tga({10, 2, 1, 32, 0x08}, {0x01, 0, 0, 9, 255, 1}), 4, 2, 1,
         {9, 0, 0, 255, 0, 0, 0, 0}},
        // Colour maps: the pixel value indexes entries of the map's own depth.
        {"8-bit indices into a 24-bit map; an index past the map gives value 0",
         tga({1, 2, 2, 8, 0, 1, 0, 3, 24}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 2, 1, 0, 200}), 4, 2, 2,
         {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255}},
        {"first entry index 2: pixel 2 is entry 0, pixel 1 is outside",
         tga({1, 3, 1, 8, 0, 1, 2, 2, 24}, {10, 0, 0, 20, 0, 0, 2, 3, 1}), 4, 3, 1,
         {0, 0, 10, 255, 0, 0, 20, 255, 0, 0, 0, 255}},
        {"run-length indices into a 16-bit map (5-5-5 via attribute bit 1)",
         tga({9, 3, 1, 8, 0x01, 1, 0, 2, 16}, {0xFF, 0x7F, 0x1F, 0x00, 0x00, 0, 0x81, 1}), 4, 3, 1,
         {254, 254, 254, 255, 0, 0, 254, 255, 0, 0, 254, 255}},
        {"32-bit index far past a 32-bit map", tga({1, 1, 1, 32, 0x08, 1, 0, 1, 32}, {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}),
         4, 1, 1, {0, 0, 0, 0}},
        {"true-colour image with a map: the map is skipped, not applied",
         tga({2, 1, 1, 24, 0, 1, 0, 2, 24}, {1, 1, 1, 2, 2, 2, 30, 20, 10}), 4, 1, 1, {10, 20, 30, 255}},
        // Depths without a conversion row of their own.
        {"8-bit greyscale is an opaque grey", tga({3, 2, 1, 8}, {0x40, 0xC0}), 4, 2, 1,
         {0x40, 0x40, 0x40, 255, 0xC0, 0xC0, 0xC0, 255}},
        {"run-length 8-bit greyscale", tga({11, 3, 1, 8}, {0x82, 7}), 4, 3, 1, {7, 7, 7, 255, 7, 7, 7, 255, 7, 7, 7, 255}},
        {"8-bit direct colour has no conversion: transparent black", tga({2, 1, 1, 8}, {200}), 4, 1, 1, {0, 0, 0, 0}},
        {"pixel depth 0 has no conversion either", tga({2, 2, 1, 0}, {200, 100}), 4, 2, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
}

TEST(ReadTGA, DecodesFixtures)
{
    TempDir dir;
    for (const TgaCase& c : readableCases()) {
        SCOPED_TRACE(c.what);
        // The same name serves every case; opening with "wb" truncates it, so nothing of the
        // previous fixture remains.
        const std::string path = dir.file("case.tga");
        writeFile(path, c.file);
        // No image can have a size of -1, so a reader that forgets to set the sizes is noticed.
        int width = -1, height = -1;
        unsigned char* pixels = readTGA(path.c_str(), width, height, c.components);
        // Has to be an ASSERT, because the comparison below reads through the pointer.
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // Checks the fixture itself. The next line reads as many bytes from the decoded array as
        // the case expects, so a list that is too long would read past its end.
        ASSERT_EQ(c.pixels.size(), static_cast<size_t>(c.width * c.height * c.components));
        EXPECT_EQ(Bytes(pixels, pixels + c.pixels.size()), c.pixels);
        // The reader returns an array allocated with new[], and the caller owns it.
        delete[] pixels;
    }
}

TEST(ReadTGA, PrintsNothing)
{
    // Covers three ways through the reader: a file that decodes, an image type it refuses, and a
    // path that does not exist. Unlike the toolkit loaders, it stays silent in all of them.
    TempDir dir;
    writeFile(dir.file("a.tga"), tga({10, 2, 2, 24}, {0x83, 1, 2, 3}));
    writeFile(dir.file("bad.tga"), tga({4, 2, 2, 24}, {}));
    const std::string output = captureStdoutOf([&] {
        int width, height;
        // Deleting a null pointer does nothing, so the two failing reads below can use the same
        // form as this one.
        delete[] readTGA(dir.file("a.tga").c_str(), width, height, 4);
        delete[] readTGA(dir.file("bad.tga").c_str(), width, height, 4);
        delete[] readTGA(dir.file("none.tga").c_str(), width, height, 4);
    });
    EXPECT_EQ(output, "");
}

// ---------------------------------------------------------------------------------------------
// TGA reader: files that fail, leaving width and height alone

struct FailCase {
    const char* what;
    Bytes file;
    int components;
};

// Most cases change one thing in an otherwise readable file and supply enough data for it, so the
// refusal comes from the named field and not from a lack of bytes. In "map cut short", three
// 24-bit entries need 9 bytes and only 5 follow the header.
std::vector<FailCase> failingCases()
{
    const Bytes onePixel = {1, 2, 3};
    Bytes shortHeader = tga({2, 1, 1, 24}, onePixel);
    // Leaves the file one byte short of the 18-byte header.
    shortHeader.resize(17);
    return {
        {"components 2", tga({2, 1, 1, 24}, onePixel), 2},
        {"components 5", tga({2, 1, 1, 24}, onePixel), 5},
        {"header of 17 bytes", shortHeader, 4},
        {"empty file", {}, 4},
        {"width 0", tga({2, 0, 4, 24}, onePixel), 4},
        {"height 0", tga({2, 4, 0, 24}, onePixel), 4},
        {"image type 0", tga({0, 1, 1, 24}, onePixel), 4},
        {"image type 4", tga({4, 1, 1, 24}, onePixel), 4},
        {"image type 8", tga({8, 1, 1, 24}, onePixel), 4},
        {"image type 12", tga({12, 1, 1, 24}, onePixel), 4},
        {"image type 255", tga({255, 1, 1, 24}, onePixel), 4},
        {"greyscale type 3 with a map", tga({3, 1, 1, 8, 0, 1, 0, 1, 24}, {1, 2, 3, 0}), 4},
        {"greyscale type 11 with a map", tga({11, 1, 1, 8, 0, 1, 0, 1, 24}, {1, 2, 3, 0x80, 0}), 4},
        {"map entry size 8", tga({1, 1, 1, 8, 0, 1, 0, 1, 8}, {1, 0}), 4},
        {"map entry size 0", tga({1, 1, 1, 8, 0, 1, 0, 1, 0}, {0}), 4},
        {"map cut short", tga({1, 1, 1, 8, 0, 1, 0, 3, 24}, {1, 2, 3, 4, 5}), 4},
        {"pixel depth 33", tga({2, 1, 1, 33}, {1, 2, 3, 4, 5}), 4},
        {"pixel depth 255 run-length", tga({10, 2, 2, 255}, {0x83}), 4},
    };
}

TEST(ReadTGA, FailsCleanlyAndLeavesSizesUnset)
{
    TempDir dir;
    for (const FailCase& c : failingCases()) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("case.tga");
        writeFile(path, c.file);
        // The sizes must still be -1 after the call: a failed read may not store them, even when
        // the header was read and declared valid ones.
        int width = -1, height = -1;
        EXPECT_EQ(readTGA(path.c_str(), width, height, c.components), nullptr);
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
    }
    int width = -1, height = -1;
    // A path without a file and a null path give the same answer as a damaged file: null, with the
    // sizes untouched.
    EXPECT_EQ(readTGA(dir.file("missing.tga").c_str(), width, height, 4), nullptr);
    EXPECT_EQ(readTGA(nullptr, width, height, 4), nullptr);
    EXPECT_EQ(width, -1);
}

// A header may declare far more pixels than the file can hold: an uncompressed image needs every value,
// a run-length one at least a packet header and a value per 128 pixels, after the ID field and the map.
// One byte short fails (without filling gigabytes first); exactly enough reads.
TEST(ReadTGA, DeclaredSizeMustFitInTheFile)
{
    struct SizeCase {
        const char* what;
        Bytes file;
        bool reads;
    };
    // Two by two pixels at 3 bytes each need exactly 12 bytes, so these two vectors sit on either
    // side of the limit.
    const Bytes elevenBytes(11, 7);
    const Bytes twelveBytes(12, 7);
    // For run-length data, 129 pixels need at least two packets, each of 1 + 3 bytes at 24 bits: 8
    // bytes read and 7 fail. ID and map bytes are taken off first: six bytes would hold a 2 x 1
    // image at 24 bits, but with a 3-byte ID field only three are left. A size of 65535 x 65535 is
    // 4294836225 pixels, more than a signed 32-bit int holds.
    const SizeCase cases[] = {
        {"18 bytes declaring 65535 x 65535 uncompressed", tga({2, 65535, 65535, 24}, {}), false},
        {"18 bytes declaring 65535 x 65535 run-length", tga({10, 65535, 65535, 32, 0x08}, {}), false},
        {"4096 x 1024 run-length with no data", tga({10, 4096, 1024, 32, 0x08}, {}), false},
        {"uncompressed 2 x 2 at 24 bits, 11 bytes", tga({2, 2, 2, 24}, elevenBytes), false},
        {"uncompressed 2 x 2 at 24 bits, 12 bytes", tga({2, 2, 2, 24}, twelveBytes), true},
        {"uncompressed data cut mid-value", tga({2, 2, 1, 24}, {1, 2, 3, 4}), false},
        {"the ID field does not count as data", tga({2, 2, 1, 24, 0, 0, 0, 0, 0, 3}, {1, 2, 3, 4, 5, 6}), false},
        {"run-length 129 pixels at 24 bits, one packet", tga({10, 129, 1, 24}, {0xFF, 1, 2, 3, 0x00, 1, 2}), false},
        {"run-length 129 pixels at 24 bits, two packets", tga({10, 129, 1, 24}, {0xFF, 1, 2, 3, 0x00, 1, 2, 3}),
         true},
        {"the colour map does not count as data", tga({1, 2, 1, 8, 0, 1, 0, 1, 24}, {1, 2, 3, 0}), false},
        {"a mapped image with all its indices", tga({1, 2, 1, 8, 0, 1, 0, 1, 24}, {1, 2, 3, 0, 0}), true},
    };
    TempDir dir;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("size.tga");
        writeFile(path, c.file);
        int width = -1, height = -1;
        unsigned char* pixels = readTGA(path.c_str(), width, height, 4);
        // An EXPECT is enough here, since the pixels are never looked at; the remaining cases
        // still run after a mismatch.
        EXPECT_EQ(pixels != nullptr, c.reads);
        // Rebuilds the declared width from header bytes 12 and 13, low byte first: 0x81, 0x00 is
        // 129. When the read has to fail, the width must still be the starting -1.
        EXPECT_EQ(width, c.reads ? c.file[12] | c.file[13] << 8 : -1);
        delete[] pixels;
    }
}

// ---------------------------------------------------------------------------------------------
// Toolkit loaders on small generated files

// Writes a PNG of the given libpng colour type from top-row-first samples.
void writePNG(const std::string& path, int width, int height, int colorType, int channels, const Bytes& samples)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // Eight bits per sample make one sample one byte. The channel count must agree with the colour
    // type, because the loop below uses width * channels as the length of a row.
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<unsigned char*>(samples.data()) + y * width * channels);
    png_write_end(png, info);
    // Frees libpng's two structures but not the FILE, which stays ours to close on the next line.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Writes an image of one flat colour, which leaves no edges for the compression to blur, so the
// test can compare pixels within a narrow tolerance.
void writeJPEG(const std::string& path, int width, int height, const unsigned char rgb[3])
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be in place before jpeg_create_compress, which already reports its
    // own failures through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The input colour space must be set before this call, which derives its settings from it. The
    // quality has to come after, or the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row is enough for the whole image, as every scanline is the same.
    Bytes row;
    for (int x = 0; x < width; ++x)
        row.insert(row.end(), rgb, rgb + 3);
    // libjpeg advances next_scanline with each row it accepts, so the loop needs no counter of its
    // own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

// A 24-bit BMP of 2 x 2: rows are stored bottom first, blue first, padded to 4 bytes.
Bytes bmp2x2(const unsigned char topLeft[3], const unsigned char topRight[3], const unsigned char bottomLeft[3],
             const unsigned char bottomRight[3])
{
    // The sizes depend on each other: 54 is the offset of the pixels (14 + 40 header bytes), 16 is
    // two padded rows of 8 bytes, and 70 is the whole file. A change of image size has to update
    // all of them.
    Bytes bytes = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,   // file header
                   40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, // info header: 2 x 2, 24 bits
                   0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Turns two red-first colours into blue-first ones: 6 bytes of pixels and 2 of padding make a
    // row of 8.
    auto addRow = [&](const unsigned char* a, const unsigned char* b) {
        bytes.insert(bytes.end(), {a[2], a[1], a[0], b[2], b[1], b[0], 0, 0});
    };
    addRow(bottomLeft, bottomRight);
    addRow(topLeft, topRight);
    return bytes;
}

TEST(ToolkitLoaders, RgbPngIsFlippedToBottomRowFirstWithOpaqueAlpha)
{
    TempDir dir;
    // Top row red, green; bottom row blue, white.
    writePNG(dir.file("rgb.png"), 2, 2, PNG_COLOR_TYPE_RGB, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    int width = -1, height = -1;
    unsigned char* pixels = loadPNG(dir.file("rgb.png").c_str(), width, height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    // Blue and white, the bottom row, come first, then red and green. Each pixel has grown from 3
    // bytes to 4, with 255 as alpha.
    EXPECT_EQ(Bytes(pixels, pixels + 16), Bytes({0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}));
    delete[] pixels;
}

TEST(ToolkitLoaders, PngWithAlphaOrGreyIsRefusedWithSizesSet)
{
    TempDir dir;
    // The parentheses matter: Bytes(12, 200) is twelve bytes of value 200, enough for 3 x 1 pixels
    // of 4 channels, while braces would make a vector of two bytes.
    writePNG(dir.file("rgba.png"), 3, 1, PNG_COLOR_TYPE_RGBA, 4, Bytes(12, 200));
    writePNG(dir.file("grey.png"), 1, 2, PNG_COLOR_TYPE_GRAY, 1, {10, 20});
    // Both images have unequal sides, so a loader that mixed up width and height would be caught.
    struct {
        const char* file;
        int width, height;
    } cases[] = {{"rgba.png", 3, 1}, {"grey.png", 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        int width = -1, height = -1;
        unsigned char* pixels = nullptr;
        // The lambda assigns the result to the outer variable, so one call yields both the
        // returned pointer and the printed text.
        const std::string output = captureStdoutOf([&] { pixels = loadPNG(dir.file(c.file).c_str(), width, height); });
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(output, "The image is not in RGB\n");
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(ToolkitLoaders, BmpJpegAndGif)
{
    TempDir dir;
    const unsigned char red[3] = {255, 0, 0}, green[3] = {0, 255, 0}, blue[3] = {0, 0, 255}, white[3] = {255, 255, 255};
    writeFile(dir.file("tiny.bmp"), bmp2x2(red, green, blue, white));
    int width = -1, height = -1;
    unsigned char* pixels = loadBMP(dir.file("tiny.bmp").c_str(), width, height);
    ASSERT_NE(pixels, nullptr);
    // The same four colours as in the RGB PNG test, so the same bytes are expected, although a BMP
    // already stores its bottom row first.
    EXPECT_EQ(Bytes(pixels, pixels + 16), Bytes({0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}));
    delete[] pixels;

    // Both JPEG extensions go through the same loader; quality 100 keeps a flat colour within a step or two.
    const unsigned char orange[3] = {250, 120, 10};
    for (const char* name : {"flat.jpeg", "flat.jpg"}) {
        SCOPED_TRACE(name);
        writeJPEG(dir.file(name), 8, 8, orange);
        width = height = -1;
        // Goes through imageTypeOf and loadImage instead of calling loadJPEG, so the codes 4 and 5
        // are both shown to reach a working loader.
        pixels = loadImage(dir.file(name).c_str(), imageTypeOf(name), width, height);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(width, 8);
        EXPECT_EQ(height, 8);
        // All 64 pixels of the 8 x 8 image are checked. Colours may be off by up to 3 because JPEG
        // is lossy, but alpha is not stored in the file and must be exactly 255.
        for (int i = 0; i < 64; ++i) {
            EXPECT_NEAR(pixels[4 * i + 0], orange[0], 3);
            EXPECT_NEAR(pixels[4 * i + 1], orange[1], 3);
            EXPECT_NEAR(pixels[4 * i + 2], orange[2], 3);
            EXPECT_EQ(pixels[4 * i + 3], 255);
        }
        delete[] pixels;
    }

    // A 1 x 1 GIF: the toolkit keeps it as a pixmap, which is never RGB.
    writeFile(dir.file("dot.gif"), {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 0,
                                    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
    width = height = -1;
    std::string output = captureStdoutOf([&] { pixels = loadGIF(dir.file("dot.gif").c_str(), width, height); });
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(output, "The image is not in RGB\n");
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
}

TEST(ToolkitLoaders, MissingFileAndNullPath)
{
    // Starting from 5 shows that the loader itself sets the sizes to 0 on a missing file, where
    // readTGA leaves them alone.
    int width = 5, height = 5;
    unsigned char* pixels = nullptr;
    std::string output = captureStdoutOf([&] { pixels = loadJPEG("/nonexistent/dir/photo.jpg", width, height); });
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(output, "");
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    using Loader = unsigned char* (*)(const char*, int&, int&);
    // The four loaders share one signature, so a single loop checks that each prints the same line
    // for a null path. readTGA, by contrast, returns null for it without a word.
    for (Loader loader : {Loader(loadJPEG), Loader(loadBMP), Loader(loadGIF), Loader(loadPNG)}) {
        output = captureStdoutOf([&] { pixels = loader(nullptr, width, height); });
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(output, "No filename given.\n");
    }
}

// FLTK's warning and error handlers while a GIF is read: its decoder warns or errs on every file below
// that it cannot read, and on some loops for ever, warning at each turn. The first message ends the
// decode, so a decoder that runs fails the test rather than hang it.
struct FltkSpoke {};
[[noreturn]] void stopOnFltkMessage(const char*, ...) { throw FltkSpoke{}; }

// GIF files are refused without FLTK's decoder: a GIF image prints the line with the sizes of its first
// image whatever its pixel data holds (here data FLTK's decoder warns or errs on, with the same line
// and sizes), and a file that holds no image gives nothing with sizes 0, as a file FLTK cannot read does.
TEST(ToolkitLoaders, GifIsRefusedWithoutDecoding)
{
    TempDir dir;
    // "GIF89a", the screen's sizes and flags (bit 7: a global colour table of 2^(bits 0-2 + 1) entries).
    auto screen = [](unsigned char flags) { return Bytes{'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, flags, 0, 0}; };
    // Only the low byte of each size is filled in, so sizes up to 255 can be made. The final 0
    // means that no colour table of its own follows the image header.
    auto image = [](unsigned char width, unsigned char height) {
        return Bytes{0x2C, 0, 0, 0, 0, width, 0, height, 0, 0};
    };
    // Six bytes are two colours of 3 bytes, the table size that flags of 0x80 announce (2^(0 + 1)
    // = 2). A case with that flag must add them, or the bytes that follow would be taken for
    // colours.
    const Bytes twoColours(6, 0), lzwData = {2, 2, 0x44, 0x01, 0, 0x3B};
    // The screen is 3 x 2 in every file built with the helper, while the images are 2 x 1, 5 x 4
    // and 9 x 9, so the expected sizes can only come from the image header. Stray bytes and
    // extension blocks before the image must be passed over. An image of width 0 counts as no
    // image: nothing is printed and both sizes are 0.
    struct {
        const char* name;
        Bytes file;
        const char* output;
        int width;
        int height;
    } cases[] = {
        {"codes.gif", screen(0) + Bytes{0x99, 0x99} + image(2, 1) + lzwData, "The image is not in RGB\n", 2, 1},
        {"extensions.gif",
         screen(0x80) + twoColours + Bytes{0x21, 0xF9, 4, 1, 0, 0, 0, 0} + Bytes{0x21, 0xFE, 3, 'a', 'b', 'c', 0} +
             image(5, 4) + Bytes{8, 2, 0xFF, 0xFF},
         "The image is not in RGB\n", 5, 4},
        {"badcodesize.gif", screen(0x80) + twoColours + image(9, 9) + Bytes{12, 0xFF}, "The image is not in RGB\n",
         9, 9},
        {"screenonly.gif", screen(0) + Bytes{0x3B}, "", 0, 0},
        {"emptyimage.gif", screen(0) + image(0, 1) + lzwData, "", 0, 0},
        {"cut.gif", Bytes{'G', 'I', 'F', '8', '7', 'a', 3, 0, 2, 0}, "", 0, 0},
        {"text.gif", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'G', 'I', 'F', ' ', 'a', 't', ' ', 'a', 'l', 'l'}, "", 0, 0},
        {"missing.gif", {}, "", 0, 0},
    };
    // These handlers are global to the process, so the old ones are put back after the loop. The
    // loop uses only EXPECT checks, which do not return early and so cannot skip the restore.
    auto savedWarning = Fl::warning;
    auto savedError = Fl::error;
    Fl::warning = stopOnFltkMessage;
    Fl::error = stopOnFltkMessage;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This case needs a path with no file behind it. Every case has its own file name, so
        // nothing left by an earlier one can stand in for it.
        if (std::string(c.name) != "missing.gif")
            writeFile(dir.file(c.name), c.file);
        int width = -1, height = -1;
        unsigned char* pixels = nullptr;
        bool fltkSpoke = false;
        const std::string output = captureStdoutOf([&] {
            // The exception must be caught inside the captured action. If it left captureStdoutOf,
            // the capture would never be ended, and the next one would fail.
            try {
                pixels = loadGIF(dir.file(c.name).c_str(), width, height);
            } catch (const FltkSpoke&) {
                fltkSpoke = true;
            }
        });
        EXPECT_FALSE(fltkSpoke) << "FLTK's GIF decoder ran";
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    Fl::warning = savedWarning;
    Fl::error = savedError;
}

// ---------------------------------------------------------------------------------------------
// Type codes, dispatch and row flip

TEST(ImageTypeOf, ExtensionTable)
{
    // Only the part after the last dot counts: "archive.tar.tga" is a TGA, while "wall.tga.bak" is
    // unknown. A dot in a folder name does not lend an extension to a file without one.
    struct {
        const char* name;
        int code;
        const char* output;
    } cases[] = {
        {"wall.Png", 3, ""}, {"wall.png", 3, ""}, {"wall.PNG", 3, ""}, {"photo.jpeg", 4, ""}, {"photo.jpg", 5, ""},
        {"roof1.jpg", 5, ""}, {"Particle.bmp", 1, ""}, {"anim.gif", 2, ""}, {"tree4.tga", 0, ""},
        {"archive.tar.tga", 0, ""}, {"dir/x.TgA", 0, ""},
        {"images.old/noext", -1, "Not supported image format...\n"},
        {"noext", -1, "Not supported image format...\n"},
        {"wall.tgax", -1, "Not supported image format...\n"},
        {"wall.tga.bak", -1, "Not supported image format...\n"},
        {"wall.", -1, "Not supported image format...\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 99 is not a code the function gives for these names, so a result that was never assigned
        // cannot pass for a real one.
        int code = 99;
        EXPECT_EQ(captureStdoutOf([&] { code = imageTypeOf(c.name); }), c.output);
        EXPECT_EQ(code, c.code);
    }
    int code = 99;
    // A null name gives -1 like an unknown extension, but without the message.
    EXPECT_EQ(captureStdoutOf([&] { code = imageTypeOf(nullptr); }), "");
    EXPECT_EQ(code, -1);
}

// The Turkish locale for LC_ALL while it lives: the system's if it has one, else the one the build
// compiles into TEST_LOCALE_DIR. The locale and LOCPATH are given back at the end.
class TurkishLocale {
public:
    // With a null second argument setlocale only reports the current locale. The text is copied at
    // once, because later setlocale calls may overwrite the storage it returns.
    TurkishLocale() : savedLocale(setlocale(LC_ALL, nullptr))
    {
        // The value is copied into a string below for the same reason: changing the variable may
        // invalidate this pointer.
        const char* locpath = getenv("LOCPATH");
        hadLocpath = locpath != nullptr;
        if (hadLocpath)
            savedLocpath = locpath;
        // On success the locale is already in force, so LOCPATH stays as it was and found keeps
        // its initial value of true.
        if (setlocale(LC_ALL, "tr_TR.UTF-8"))
            return;
        setVariable("LOCPATH", TEST_LOCALE_DIR);
        // A failed setlocale changes nothing, so when neither source has the locale the previous
        // one is still in force and active() reports false.
        found = setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
    }
    ~TurkishLocale()
    {
        // LOCPATH goes back first, so that the saved locale is looked up where it was found
        // originally.
        if (hadLocpath)
            setVariable("LOCPATH", savedLocpath.c_str());
        else
            setVariable("LOCPATH", nullptr);
        setlocale(LC_ALL, savedLocale.c_str());
    }
    bool active() const { return found; }

private:
    std::string savedLocale;
    std::string savedLocpath;
    // Separates a LOCPATH that was not set from one set to an empty string; savedLocpath alone
    // would look the same for both.
    bool hadLocpath = false;
    // Starts as true because the constructor returns early when the system supplies the locale;
    // only the second attempt can make it false.
    bool found = true;
};

// FLTK sets LC_CTYPE from the environment, and a Turkish one folds "i" to a letter outside ASCII, so the
// C library's toupper leaves it alone: every spelling of every extension must still give its code.
TEST(ImageTypeOf, EverySpellingOfEveryExtensionUnderATurkishLocale)
{
    // Declared first, so the old locale comes back however the test ends, be it a skip, a failed
    // ASSERT or a normal finish.
    TurkishLocale turkish;
    if (!turkish.active())
        GTEST_SKIP() << "no tr_TR.UTF-8 locale: the system has none and none was compiled into " TEST_LOCALE_DIR
                        " (localedef needs the package locales)";
    // Called through a pointer: GCC assumes a result of toupper is never a lower-case letter, as in
    // the C locale, and would fold this comparison to false.
    int (*volatile upper)(int) = std::toupper;
    // Proves the precondition. If toupper did turn "i" into "I" here, the loops below would pass
    // even for a function that depends on the locale.
    ASSERT_EQ(upper('i'), 'i') << "the locale in force does not fold as Turkish does";

    const std::pair<std::string, int> extensions[] = {{"tga", 0}, {"bmp", 1}, {"gif", 2},
                                                      {"png", 3}, {"jpeg", 4}, {"jpg", 5}};
    for (const auto& [extension, code] : extensions) {
        // Each letter in either case: 2^n spellings.
        for (unsigned mask = 0; mask < 1u << extension.size(); ++mask) {
            std::string name = "wall.";
            // Bit i of the mask makes letter i a capital: for "gif", mask 2 gives "gIf". The shift
            // from 'a' to 'A' is plain arithmetic because toupper would leave the "i" unchanged in
            // this locale. Three letters give 8 spellings and "jpeg" gives 16.
            for (size_t i = 0; i < extension.size(); ++i)
                name += static_cast<char>(mask >> i & 1 ? extension[i] - 'a' + 'A' : extension[i]);
            SCOPED_TRACE(name);
            int type = 99;
            EXPECT_EQ(captureStdoutOf([&] { type = imageTypeOf(name.c_str()); }), "");
            EXPECT_EQ(type, code);
        }
    }
    // The Turkish dotless and dotted capitals are not ASCII letters.
    for (const char* name : {"wall.g\xC4\xB1" "f", "wall.G\xC4\xB0" "F"}) {
        // The names are written as two adjoining literals because "f" and "F" are hex digits and
        // would otherwise be read as part of the escape before them.
        int type = 99;
        EXPECT_EQ(captureStdoutOf([&] { type = imageTypeOf(name); }), "Not supported image format...\n");
        EXPECT_EQ(type, -1);
    }
}

TEST(LoadImage, DispatchesTgaWithFourComponentsAndRejectsUnknownCodes)
{
    TempDir dir;
    writeFile(dir.file("p.tga"), tga({2, 1, 1, 24}, {1, 2, 3}));
    int width = -1, height = -1;
    unsigned char* pixels = loadImage(dir.file("p.tga").c_str(), 0, width, height);
    ASSERT_NE(pixels, nullptr);
    // loadImage takes no component count, so the fourth byte, an opaque alpha, shows that it asked
    // the TGA reader for four.
    EXPECT_EQ(Bytes(pixels, pixels + 4), Bytes({3, 2, 1, 255}));
    delete[] pixels;

    // -1 is what imageTypeOf returns for an unknown extension, and 6 is the first number past the
    // highest code, 5. The file itself is readable, so only the code can cause the refusal.
    for (int code : {-1, 6, 7}) {
        EXPECT_EQ(captureStdoutOf([&] { pixels = loadImage(dir.file("p.tga").c_str(), code, width, height); }),
                  "Unknown image file format\n");
        EXPECT_EQ(pixels, nullptr);
    }
}

TEST(FlipRowsRGBA, ReversesRowsIntoANewArray)
{
    // Two pixels by three rows, each pixel filled with its own number. With an odd number of rows
    // the middle one (3, 4) must stay in place while the outer two change places.
    const Bytes input = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
    unsigned char* flipped = flipRowsRGBA(input.data(), 2, 3);
    ASSERT_NE(flipped, nullptr);
    // The result must be a separate array: the caller deletes it, while the input still belongs to
    // its own owner.
    EXPECT_NE(flipped, input.data());
    EXPECT_EQ(Bytes(flipped, flipped + 24),
              Bytes({5, 5, 5, 5, 6, 6, 6, 6, 3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
    delete[] flipped;
    EXPECT_EQ(flipRowsRGBA(nullptr, 2, 3), nullptr);
}

} // namespace
