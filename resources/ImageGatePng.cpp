// The PNG gate: libpng reads the file as Fl_PNG_Image has it read (the same transformations, every row,
// then png_read_end), with an error handler that returns here instead of printing.
#include "resources/ImageGate.h"

#include <csetjmp>
#include <cstdint>
#include <vector>
#include <png.h>

#include "resources/ImageGateBytes.h"

using namespace imageGate;

namespace {

// Deflate's greatest ratio: a 258-byte match coded in 2 bits (a 1-bit length code and a 1-bit distance
// code in a dynamic block), about 1032 bytes out per byte in. The image data lies in the file, so a
// file shorter than its rows divided by this cannot hold them.
const uint64_t kDeflateRatio = 1032;

void failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warned(png_structp, png_const_charp) {}

// The channels Fl_PNG_Image gives: 3 for colour (palettes expanded) or 1 for grey, one more for alpha
// or a transparency chunk.
int fltkChannels(png_structp png, png_infop info)
{
    const int colorType = png_get_color_type(png, info);
    int transparent = 0;
    png_get_tRNS(png, info, nullptr, &transparent, nullptr);
    return ((colorType & PNG_COLOR_MASK_COLOR) ? 3 : 1) + ((colorType & PNG_COLOR_MASK_ALPHA) || transparent ? 1 : 0);
}

// Reads the whole file; `row` is the one row buffer, reused by every row of every pass. No C++ object
// lives in this frame, so the long jump from libpng skips no destructor.
GateResult readPng(FILE* file, long length, long largestSide, std::vector<unsigned char>& row)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    // Set before the jump can happen, read after it: volatile, so the jump cannot lose it.
    volatile GateVerdict verdict = GateVerdict::Refused;
    png_uint_32 width = 0, height = 0;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_user_limits(png, static_cast<png_uint_32>(largestSide), static_cast<png_uint_32>(largestSide));
        png_read_info(png, info);   // every chunk up to the image data; IHDR checked against the limits
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        const uint64_t bitsPerPixel = uint64_t(png_get_channels(png, info)) * png_get_bit_depth(png, info);
        const uint64_t rowsBytes = uint64_t(width) * height * bitsPerPixel / 8;
        if (rowsBytes > uint64_t(length) * kDeflateRatio) {
            // too short for its rows: refused, nothing read past the header chunks
        } else if (fltkChannels(png, info) != 3) {
            verdict = GateVerdict::NotRgb;   // FLTK's channels are known from the header: no row read
        } else {
            if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE)
                png_set_expand(png);
            if (png_get_bit_depth(png, info) < 8) {
                png_set_packing(png);
                png_set_expand(png);
            } else if (png_get_bit_depth(png, info) == 16) {
                png_set_strip_16(png);
            }
            // 8 bytes a pixel: the widest row any transformation of 16-bit RGBA can give.
            row.resize(static_cast<size_t>(width) * 8);
            for (int pass = png_set_interlace_handling(png); pass > 0; --pass)
                for (png_uint_32 y = 0; y < height; ++y)
                    png_read_row(png, row.data(), nullptr);
            png_read_end(png, info);
            verdict = GateVerdict::Passed;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (verdict == GateVerdict::Refused)
        return {};
    return {verdict, long(width), long(height)};
}

} // namespace

GateResult pngGate(FILE* file, long largestSide)
{
    const long length = file ? streamLength(file) : -1;
    if (length < 0)
        return {};
    std::vector<unsigned char> row;
    return readPng(file, length, largestSide, row);
}
