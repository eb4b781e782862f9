// The size gates of PNG, JPEG and BMP files, on files built in memory: what they let through and what
// they refuse (sides out of bounds, data shorter than declared, damage the decoders would stop at).
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "resources/ImageGate.h"

namespace {

using Gate = bool (*)(FILE*, long);

bool passes(Gate gate, const std::string& bytes)
{
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!file)
        return false;
    const bool passed = gate(file, kLargestPictureSide);
    std::fclose(file);
    return passed;
}

// Whatever `write` puts into a FILE*, as a string.
std::string written(const std::function<void(FILE*)>& write)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    write(file);
    std::fclose(file);
    std::string bytes(buffer, size);
    free(buffer);
    return bytes;
}

struct GateCase {
    const char* what;
    std::string bytes;
    bool passes;
};

void expectCases(Gate gate, const std::vector<GateCase>& cases)
{
    for (const GateCase& c : cases)
        EXPECT_EQ(c.passes, passes(gate, c.bytes)) << c.what;
}

// ---------------------------------------------------------------------------------------------
// PNG

std::string bigEndian32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string chunk(const std::string& type, const std::string& data)
{
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    return bigEndian32(static_cast<uint32_t>(data.size())) + type + data + bigEndian32(static_cast<uint32_t>(crc));
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

std::string ihdr(uint32_t width, uint32_t height, char depth = 8, char colorType = 2)
{
    return chunk("IHDR", bigEndian32(width) + bigEndian32(height) + std::string{depth, colorType, 0, 0, 0});
}

// An 8-bit RGB file whose image data is the given (unfiltered) stream, compressed; extra chunks go
// between the header and the data.
std::string png(uint32_t width, uint32_t height, const std::string& stream, const std::string& extra = "")
{
    uLongf size = compressBound(stream.size());
    std::string data(size, '\0');
    compress(reinterpret_cast<Bytef*>(&data[0]), &size, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
    data.resize(size);
    return kSignature + ihdr(width, height) + extra + chunk("IDAT", data) + chunk("IEND", "");
}

std::string rows(uint32_t width, uint32_t count, char filter = 0)
{
    std::string row(1 + 3 * width, '\x20');
    row[0] = filter;
    std::string all;
    for (uint32_t i = 0; i < count; ++i)
        all += row;
    return all;
}

// libpng's own encoding, interlaced or not.
std::string libpngFile(int width, int height, bool interlaced)
{
    return written([&](FILE* file) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i * 7);
        std::vector<png_bytep> rowPointers(height);
        for (int y = 0; y < height; ++y)
            rowPointers[y] = pixels.data() + static_cast<size_t>(y) * width * 3;
        png_write_image(png, rowPointers.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    });
}

TEST(PngGate, ChecksSidesChecksumsChunksAndTheInflatedRows)
{
    const std::string good = png(3, 5, rows(3, 5));
    std::string flipped = good;
    flipped[flipped.find("IDAT") + 6] ^= 1;
    expectCases(pngPassesGate, {
        {"3 x 5", good, true},
        {"libpng, plain", libpngFile(13, 7, false), true},
        {"libpng, interlaced", libpngFile(13, 7, true), true},
        {"libpng, interlaced 1 x 1 (six empty passes)", libpngFile(1, 1, true), true},
        {"8192 wide", png(8192, 1, rows(8192, 1)), true},
        {"8193 wide", png(8193, 1, rows(8193, 1)), false},
        {"no rows", png(0, 5, ""), false},
        {"a byte of the data flipped", flipped, false},
        {"one row short", png(3, 5, rows(3, 4)), false},
        {"one row too many", png(3, 5, rows(3, 6)), false},
        {"filter type 5", png(3, 5, rows(3, 5, 5)), false},
        {"no end chunk", good.substr(0, good.size() - 12), false},
        {"unknown ancillary chunk", png(3, 5, rows(3, 5), chunk("teXx", "ab")), true},
        {"unknown critical chunk", png(3, 5, rows(3, 5), chunk("ABCD", "ab")), false},
        {"palette in a grey picture", kSignature + ihdr(1, 1, 8, 0) + chunk("PLTE", "abc") + chunk("IEND", ""), false},
        {"palette picture without palette", kSignature + ihdr(1, 1, 8, 3) + chunk("IEND", ""), false},
        {"bit depth 3", kSignature + ihdr(1, 1, 3, 0) + chunk("IEND", ""), false},
        // 1 MB of rows declared by 30 bytes of data: past deflate's greatest ratio, refused uninflated.
        {"65535 x 65535 with 30 bytes", kSignature + ihdr(65535, 65535) + chunk("IDAT", std::string(30, 'x')) +
                                            chunk("IEND", ""), false},
        {"a JPEG", "\xFF\xD8\xFF\xE0", false},
    });
}

// ---------------------------------------------------------------------------------------------
// JPEG

std::string jpegFile(int width, int height, bool progressive)
{
    return written([&](FILE* file) {
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = width;
        info.image_height = height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        if (progressive)
            jpeg_simple_progression(&info);
        jpeg_start_compress(&info, TRUE);
        std::vector<unsigned char> row(width * 3);
        for (int i = 0; i < width * 3; ++i)
            row[i] = static_cast<unsigned char>(i * 13);
        for (int y = 0; y < height; ++y) {
            JSAMPROW pointer = row.data();
            jpeg_write_scanlines(&info, &pointer, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
    });
}

// The file with its frame header's marker and sides replaced.
std::string reframed(std::string jpeg, unsigned char marker, int width, int height)
{
    for (size_t i = 2; i + 9 < jpeg.size();) {
        const unsigned char m = static_cast<unsigned char>(jpeg[i + 1]);
        if (m == 0xC0 || m == 0xC2) {
            jpeg[i + 1] = static_cast<char>(marker);
            jpeg[i + 5] = char(height >> 8), jpeg[i + 6] = char(height);
            jpeg[i + 7] = char(width >> 8), jpeg[i + 8] = char(width);
            break;
        }
        i += 2 + ((static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]));
    }
    return jpeg;
}

TEST(JpegGate, ChecksTheFrameHeaderAgainstTheFileLength)
{
    const std::string baseline = jpegFile(64, 48, false);
    const std::string progressive = jpegFile(64, 48, true);
    expectCases(jpegPassesGate, {
        {"baseline", baseline, true},
        {"progressive", progressive, true},
        // Cut short, the decoder fills the rest; the half left holds far more than a bit per block.
        {"baseline cut in half", baseline.substr(0, baseline.size() / 2), true},
        {"8193 wide", reframed(baseline, 0xC0, 8193, 48), false},
        {"no rows", reframed(baseline, 0xC0, 64, 0), false},
        // 8000 x 8000 needs 1,000,000 blocks per component: at least 375 KB at one bit each.
        {"8000 x 8000 in a few hundred bytes", reframed(baseline, 0xC0, 8000, 8000), false},
        {"8000 x 8000 progressive", reframed(progressive, 0xC2, 8000, 8000), false},
        {"arithmetic coding", reframed(baseline, 0xC9, 64, 48), false},
        {"lossless", reframed(baseline, 0xC3, 64, 48), false},
        {"only the start of image", "\xFF\xD8", false},
        {"a PNG", kSignature, false},
    });
}

// ---------------------------------------------------------------------------------------------
// BMP

std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string le16(uint32_t v) { return {char(v), char(v >> 8)}; }

// File header, a 40-byte info header (or `infoSize` bytes of it, zero-padded), palette, data.
std::string bmp(int32_t width, int32_t height, int depth, uint32_t compression, uint32_t colours,
                size_t paletteBytes, size_t dataBytes, uint32_t infoSize = 40)
{
    std::string info = le32(infoSize) + le32(width) + le32(height) + le16(1) + le16(depth) + le32(compression) +
                       le32(0) + le32(2835) + le32(2835) + le32(colours) + le32(0);
    info.resize(infoSize, '\0');
    const uint32_t offset = 14 + infoSize + static_cast<uint32_t>(paletteBytes);
    return "BM" + le32(offset + static_cast<uint32_t>(dataBytes)) + le32(0) + le32(offset) + info +
           std::string(paletteBytes, '\x40') + std::string(dataBytes, '\x01');
}

// The 12-byte core header: unsigned 16-bit sides, 3-byte palette entries.
std::string coreBmp(int width, int height, int depth, size_t paletteBytes, size_t dataBytes)
{
    const uint32_t offset = 26 + static_cast<uint32_t>(paletteBytes);
    return "BM" + le32(offset + static_cast<uint32_t>(dataBytes)) + le32(0) + le32(offset) + le32(12) +
           le16(width) + le16(height) + le16(1) + le16(depth) + std::string(paletteBytes, '\x40') +
           std::string(dataBytes, '\x01');
}

TEST(BmpGate, ChecksHeaderPaletteAndData)
{
    // 3 x 5 at 24 bits: rows of 9 bytes padded to 12.
    expectCases(bmpPassesGate, {
        {"24-bit", bmp(3, 5, 24, 0, 0, 0, 60), true},
        {"24-bit, rows top first", bmp(3, -5, 24, 0, 0, 0, 60), true},
        {"24-bit, last row short", bmp(3, 5, 24, 0, 0, 0, 59), false},
        {"version 5 header", bmp(3, 5, 24, 0, 0, 0, 60, 124), true},
        {"OS/2 2 header", bmp(3, 5, 24, 0, 0, 0, 60, 64), false},
        {"core header, 8-bit", coreBmp(4, 2, 8, 256 * 3, 8), true},
        {"core header, palette short", coreBmp(4, 2, 8, 255 * 3, 0), false},
        {"8-bit, 256 colours", bmp(4, 2, 8, 0, 256, 1024, 8), true},
        {"8-bit, 257 colours", bmp(4, 2, 8, 0, 257, 1028, 8), false},
        {"1-bit, 3 colours", bmp(32, 1, 1, 0, 3, 12, 4), false},
        {"24-bit with a 256-colour palette", bmp(3, 5, 24, 0, 256, 1024, 60), true},
        {"24-bit with a 257-colour palette", bmp(3, 5, 24, 0, 257, 1028, 60), false},
        {"8192 wide", bmp(8192, 1, 8, 0, 0, 1024, 8192), true},
        {"8193 wide", bmp(8193, 1, 8, 0, 0, 1024, 8196), false},
        {"no width", bmp(0, 5, 24, 0, 0, 0, 60), false},
        {"negative width", bmp(-3, 5, 24, 0, 0, 0, 60), false},
        {"height -2^31", bmp(3, INT32_MIN, 24, 0, 0, 0, 60), false},
        // Run-length: 255 pixels per 2-byte run at best; 1000 x 1000 needs 7844 bytes.
        {"RLE8 1000 x 1000 in 7844 bytes", bmp(1000, 1000, 8, 1, 0, 1024, 7844), true},
        {"RLE8 1000 x 1000 in 7842 bytes", bmp(1000, 1000, 8, 1, 0, 1024, 7842), false},
        {"RLE8 rows top first", bmp(4, -4, 8, 1, 0, 1024, 64), false},
        {"RLE8 at 4 bits", bmp(4, 4, 4, 1, 0, 64, 64), false},
        {"JPEG inside", bmp(4, 4, 24, 4, 0, 0, 64), false},
        {"file header only", bmp(3, 5, 24, 0, 0, 0, 60).substr(0, 14), false},
    });
}

} // namespace
