// picstat: one figure about a rectangle of a PNG picture, for the end-to-end checks.
// Usage: picstat mean|deviation PICTURE.png WxH+X+Y EXPRESSION
//   mean       the mean of EXPRESSION over the rectangle's pixels; for a condition, the fraction that holds
//   deviation  the (population) standard deviation of EXPRESSION over the rectangle
// EXPRESSION reads the pixel's r, g and b from 0 to 1 (see PixelExpression.h). Prints the figure alone,
// with six decimals, or a message on standard error and exit status 2 (bad arguments) or 1 (bad picture).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>
#include <png.h>
#include "tools/test/picstat/PixelExpression.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;   // 3 bytes a pixel, rows top to bottom
};

// Any PNG as 8-bit RGB: palettes and grey expanded, 16-bit scaled down, alpha dropped. No gamma or
// colour-space conversion: the values are the file's own.
bool readPng(const char* path, Picture& picture)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file) {
        std::fprintf(stderr, "picstat: cannot open %s\n", path);
        return false;
    }
    unsigned char signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        std::fprintf(stderr, "picstat: %s is not a PNG picture\n", path);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "picstat: cannot read %s\n", path);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_rowbytes(png, info) != static_cast<size_t>(picture.width) * 3)
        png_error(png, "unexpected row layout");
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    rows.resize(picture.height);
    for (int y = 0; y < picture.height; ++y)
        rows[y] = &picture.rgb[static_cast<size_t>(y) * picture.width * 3];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct Rectangle {
    int width = 0, height = 0, x = 0, y = 0;   // set by parseRectangle; zero keeps -O3 from seeing them unset
};

// "WxH+X+Y" and nothing else (no signs, spaces or other separators), not empty.
bool parseRectangle(const std::string& text, Rectangle& rectangle)
{
    static const std::regex form("([0-9]{1,6})x([0-9]{1,6})\\+([0-9]{1,6})\\+([0-9]{1,6})");
    std::smatch parts;
    if (!std::regex_match(text, parts, form))
        return false;
    rectangle = {std::stoi(parts[1]), std::stoi(parts[2]), std::stoi(parts[3]), std::stoi(parts[4])};
    return rectangle.width > 0 && rectangle.height > 0;
}

int usage()
{
    std::fprintf(stderr, "usage: picstat mean|deviation PICTURE.png WxH+X+Y EXPRESSION\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return usage();
    const std::string statistic = argv[1];
    if (statistic != "mean" && statistic != "deviation")
        return usage();
    Rectangle rectangle;
    if (!parseRectangle(argv[3], rectangle)) {
        std::fprintf(stderr, "picstat: rectangle '%s' is not WxH+X+Y\n", argv[3]);
        return 2;
    }
    std::unique_ptr<PixelExpression> expression;
    try {
        expression = std::make_unique<PixelExpression>(argv[4]);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "picstat: %s\n", error.what());
        return 2;
    }
    Picture picture;
    if (!readPng(argv[2], picture))
        return 1;
    if (rectangle.x + rectangle.width > picture.width || rectangle.y + rectangle.height > picture.height) {
        std::fprintf(stderr, "picstat: rectangle %s lies outside the %dx%d picture %s\n", argv[3], picture.width,
                     picture.height, argv[2]);
        return 2;
    }

    // Sums in double over at most a few million pixels: far more precision than six decimals need.
    double sum = 0, sumOfSquares = 0;
    for (int y = rectangle.y; y < rectangle.y + rectangle.height; ++y) {
        const unsigned char* pixel = &picture.rgb[(static_cast<size_t>(y) * picture.width + rectangle.x) * 3];
        for (int x = 0; x < rectangle.width; ++x, pixel += 3) {
            const double value = (*expression)(pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0);
            sum += value;
            sumOfSquares += value * value;
        }
    }
    const double count = static_cast<double>(rectangle.width) * rectangle.height;
    const double mean = sum / count;
    double figure = mean;
    if (statistic == "deviation")
        figure = std::sqrt(std::fmax(0.0, sumOfSquares / count - mean * mean));
    if (!std::isfinite(figure)) {
        std::fprintf(stderr, "picstat: the %s is not a finite number (a division by zero?)\n", statistic.c_str());
        return 2;
    }
    std::printf("%.6f\n", figure);
    return 0;
}
