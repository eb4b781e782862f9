// PNG, JPEG, BMP and TGA writers of the texture generator.
#include "ImageWriters.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

namespace {

// Closes the file on every path out of a writer.
struct File {
    // Null when the open failed, so each writer tests it before use. The destructor tests it too,
    // as fclose must not be given null.
    FILE* handle;
    explicit File(const std::string& path) : handle(std::fopen(path.c_str(), "wb"))
    {
        if (!handle) std::fprintf(stderr, "texgen: cannot open %s for writing\n", path.c_str());
    }
    ~File()
    {
        if (handle) std::fclose(handle);
    }
};

// Emits the low byte first by shifting, so the result doesn't depend on the host's byte order:
// 0x1234 becomes 34 12. Bits above the lowest 16 are dropped.
void putLittle16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void putLittle32(std::vector<uint8_t>& out, unsigned v)
{
    putLittle16(out, v & 0xFFFF);
    putLittle16(out, v >> 16);
}

// Used by the BMP and TGA writers, which build the whole file in memory first, so the target is
// opened and truncated only once the data is complete.
bool writeAll(const std::string& path, const std::vector<uint8_t>& data)
{
    File file(path);
    if (!file.handle) return false;
    if (std::fwrite(data.data(), 1, data.size(), file.handle) != data.size()) {
        std::fprintf(stderr, "texgen: short write to %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool writePNG(const std::string& path, const Canvas& image)
{
    File file(path);
    if (!file.handle) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers failure of either create call: info is also null when png is, and
    // png_destroy_write_struct accepts a pointer to a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Built before setjmp so that a jump back from libpng doesn't skip its construction, and its
    // destructor still runs on the error return.
    std::vector<uint8_t> rgb = image.bytes(3);
    // libpng reports fatal errors by jumping back here, where setjmp then returns non-zero. This
    // must come before the writing calls below, which rely on it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "texgen: libpng failed on %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file.handle);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) png_write_row(png, &rgb[y * image.width() * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeJPEG(const std::string& path, const Canvas& image, int quality)
{
    File file(path);
    if (!file.handle) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);  // libjpeg's default handler reports and exits on a fatal error
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.handle);
    cinfo.image_width = image.width();
    cinfo.image_height = image.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and resets the other parameters, so the quality call
    // has to follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> rgb = image.bytes(3);
    // jpeg_write_scanlines advances next_scanline itself, so the loop has no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &rgb[cinfo.next_scanline * image.width() * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the remaining compressed data to the stdio stream, so it must run before File closes
    // the handle on return.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool writeBMP(const std::string& path, const Canvas& image)
{
    const int w = image.width(), h = image.height();
    // Example: w = 5 gives 15 bytes of colour, (15 + 3) & ~3 = 16, so the loop at the end of each
    // row adds one zero byte.
    const int rowBytes = (w * 3 + 3) & ~3;  // rows are padded to whole 32-bit words
    std::vector<uint8_t> out;
    // BITMAPFILEHEADER (14 bytes) then BITMAPINFOHEADER (40 bytes).
    out.push_back('B');
    out.push_back('M');
    putLittle32(out, 54 + rowBytes * h);
    putLittle32(out, 0);
    putLittle32(out, 54);
    putLittle32(out, 40);
    putLittle32(out, w);
    putLittle32(out, h);  // positive height: bottom row first
    putLittle16(out, 1);
    putLittle16(out, 24);
    putLittle32(out, 0);  // BI_RGB, uncompressed
    putLittle32(out, rowBytes * h);
    putLittle32(out, 2835);  // 72 dpi, in pixels per metre
    putLittle32(out, 2835);
    putLittle32(out, 0);
    putLittle32(out, 0);
    std::vector<uint8_t> rgb = image.bytes(3);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgb[(y * w + x) * 3];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        for (int pad = w * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return writeAll(path, out);
}

bool writeTGA(const std::string& path, const Canvas& image, bool runLength)
{
    const int w = image.width(), h = image.height();
    // The first 12 of the 18 header bytes: no image ID, no colour map, origin at zero. The third
    // byte picks run-length or raw true colour.
    std::vector<uint8_t> out = {0, 0, static_cast<uint8_t>(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    putLittle16(out, w);
    putLittle16(out, h);
    out.push_back(32);
    out.push_back(8);  // 8 attribute (alpha) bits; origin bits clear = bottom-left
    std::vector<uint8_t> rgba = image.bytes(4);
    auto pixel = [&](int x, int y) { return &rgba[(y * w + x) * 4]; };
    auto putPixel = [&](const uint8_t* p) {
        out.push_back(p[2]);  // stored blue, green, red, alpha
        out.push_back(p[1]);
        out.push_back(p[0]);
        out.push_back(p[3]);
    };
    // Compares the converted 8-bit values, so float colours that differ slightly can still share a
    // run. Alpha counts as well.
    auto same = [](const uint8_t* a, const uint8_t* b) {
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
    };
    for (int y = h - 1; y >= 0; --y) {
        if (!runLength) {
            for (int x = 0; x < w; ++x) putPixel(pixel(x, y));
            continue;
        }
        // Packets stay within a row, as the format recommends; at most 128 pixels each.
        int x = 0;
        // Either branch consumes at least one pixel, so x reaches w. A row A A B C C becomes 81 A,
        // 00 B, 81 C: 15 bytes instead of 20.
        while (x < w) {
            int run = 1;
            while (x + run < w && run < 128 && same(pixel(x, y), pixel(x + run, y))) ++run;
            if (run > 1) {
                // The high bit marks a run and the low seven bits hold the length minus one, so
                // 128 pixels give 0xFF; one more would not fit.
                out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                putPixel(pixel(x, y));
                x += run;
                continue;
            }
            // A raw packet runs until two equal neighbours start the next run.
            int count = 1;
            // Looks one pixel ahead and stops before an equal pair, leaving it to the run branch.
            // The row's last pixel has no right neighbour, so it joins the raw packet if there is
            // room.
            while (x + count < w && count < 128 &&
                   !(x + count + 1 < w && same(pixel(x + count, y), pixel(x + count + 1, y))))
                ++count;
            out.push_back(static_cast<uint8_t>(count - 1));
            for (int i = 0; i < count; ++i) putPixel(pixel(x + i, y));
            x += count;
        }
    }
    return writeAll(path, out);
}
