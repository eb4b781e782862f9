// The benchmark's hostile pictures are what they claim: each decodes, or fails, where it is meant to.
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "tools/test/hostile/HostilePictures.h"

namespace {

uint32_t bigEndian32At(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The zlib stream of a PNG: its IDAT chunks' data, joined.
std::string idatStream(const std::string& png)
{
    std::string stream;
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = bigEndian32At(png, at);
        if (png.compare(at + 4, 4, "IDAT") == 0)
            stream += png.substr(at + 8, length);
        at += 12 + length;
    }
    return stream;
}

struct Inflated {
    int result;        // zlib's last code: Z_STREAM_END when the stream is whole and checked
    size_t bytes;      // bytes inflated before it
};

// windowBits 0 takes the window the stream's header declares; 15 forces 32 KB.
Inflated inflateStream(const std::string& stream, int windowBits)
{
    z_stream z{};
    inflateInit2(&z, windowBits);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::vector<Bytef> scratch(1 << 16);
    int result;
    size_t bytes = 0;
    do {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        result = inflate(&z, Z_NO_FLUSH);
        bytes += scratch.size() - z.avail_out;
    } while (result == Z_OK);
    inflateEnd(&z);
    return {result, bytes};
}

} // namespace

TEST(HostilePictures, FlatPngsDecodeAndTheSpoiledChecksumFailsOnlyAtTheEnd)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string rgba = flatPng(40, 30, 8, 6);
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, rgba.data(), rgba.size()));
    EXPECT_EQ(image.width, 40u);
    EXPECT_EQ(image.height, 30u);
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA);
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));

    const size_t rows = 30 * (1 + 40 * 8);   // 16-bit RGBA, a filter byte a row
    const Inflated whole = inflateStream(idatStream(flatPng(40, 30, 16, 6)), 0);
    EXPECT_EQ(whole.result, Z_STREAM_END);
    EXPECT_EQ(whole.bytes, rows);
    const Inflated spoiled = inflateStream(idatStream(flatPng(40, 30, 16, 6, true)), 0);
    EXPECT_EQ(spoiled.result, Z_DATA_ERROR);
    EXPECT_EQ(spoiled.bytes, rows);   // every row came out before the check failed
}

TEST(HostilePictures, NarrowWindowPngReadsWithAFullWindowOnly)
{
    const std::string png = narrowWindowPng(100, 6);
    const std::string stream = idatStream(png);
    EXPECT_EQ(static_cast<unsigned char>(stream[0]), 0x08);   // deflate, 256-byte window
    EXPECT_EQ((static_cast<unsigned char>(stream[0]) * 256 + static_cast<unsigned char>(stream[1])) % 31, 0);
    const Inflated full = inflateStream(stream, 15);
    EXPECT_EQ(full.result, Z_STREAM_END);
    EXPECT_EQ(full.bytes, 6u * 301);

    // libpng inflates a row at a time with the declared window, and stops.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_FALSE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_NE(std::string(image.message).find("too far back"), std::string::npos) << image.message;
}

namespace {

struct JpegFailure {
    jpeg_error_mgr manager;
    jmp_buf back;
};

// Reads the JPEG through libjpeg; returns the scan it stopped at when it failed, 0 when it read through.
int failingScan(const std::string& bytes, int& width, int& scans)
{
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<JpegFailure*>(c->err)->back, 1); };
    failure.manager.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&info);
    if (setjmp(failure.back)) {
        const int scan = info.input_scan_number;
        jpeg_destroy_decompress(&info);
        return scan;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    width = static_cast<int>(info.image_width);
    jpeg_start_decompress(&info);
    std::vector<unsigned char> row(info.output_width * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    scans = info.input_scan_number;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 0;
}

} // namespace

TEST(HostilePictures, ManyScanJpegHasItsScansAndTheDamagedOneFailsAtTheLast)
{
    int width = 0, scans = 0;
    const std::string intact = manyScanJpeg(64, 3000, false);
    EXPECT_EQ(failingScan(intact, width, scans), 0);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(scans, 3000);
    EXPECT_EQ(failingScan(manyScanJpeg(64, 3000, true), width, scans), 3000);
    EXPECT_EQ(failingScan(manyScanJpeg(64, 2647, true), width, scans), 2647);
}
