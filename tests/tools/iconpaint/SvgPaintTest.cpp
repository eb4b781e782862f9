// The icon painter: each shape's area and colour, paint order and opacity, and a refusal for anything
// outside the subset it paints, so the window icon cannot quietly leave part of the SVG out.
#include <cmath>
#include <gtest/gtest.h>
#include "tools/iconpaint/SvgPaint.h"

namespace {

std::string svg(const std::string& body, int side = 64)
{
    const std::string s = std::to_string(side);
    return "<?xml version=\"1.0\"?>\n<!-- test -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s +
           "\" height=\"" + s + "\" viewBox=\"0 0 " + s + " " + s + "\">\n" + body + "\n</svg>\n";
}

std::vector<unsigned char> paint(const std::string& text, int size = 64)
{
    std::vector<unsigned char> rgba;
    std::string error;
    EXPECT_TRUE(paintSvg(text, size, rgba, error)) << error;
    return rgba;
}

// Covered area in pixels: the sum of alpha.
double area(const std::vector<unsigned char>& rgba)
{
    double sum = 0;
    for (size_t i = 3; i < rgba.size(); i += 4)
        sum += rgba[i] / 255.0;
    return sum;
}

const unsigned char* pixel(const std::vector<unsigned char>& rgba, int x, int y, int size = 64)
{
    return &rgba[(static_cast<size_t>(y) * size + x) * 4];
}

}  // namespace

TEST(SvgPaint, ShapesCoverTheirArea)
{
    const double pi = 3.14159265358979;
    struct Case { const char* element; double area; };
    const Case cases[] = {
        {"<rect x=\"2\" y=\"2\" width=\"60\" height=\"30\"/>", 60 * 30},
        {"<rect x=\"2\" y=\"2\" width=\"60\" height=\"60\" rx=\"8\"/>", 3600 - 4 * (64 - pi * 16)},
        {"<ellipse cx=\"32\" cy=\"32\" rx=\"20\" ry=\"10\"/>", pi * 200},
        {"<circle cx=\"32\" cy=\"32\" r=\"16\"/>", pi * 256},
        // the icon's ground: two corners rounded by relative arcs
        {"<path d=\"M2 44 H62 V54 a8 8 0 0 1 -8 8 H10 a8 8 0 0 1 -8 -8 Z\"/>", 60 * 18 - 2 * (64 - pi * 16)},
        {"<path d=\"M9 31 L24 20 L39 31 Z\"/>", 30 * 11 / 2.0},
        {"<path d=\"m10,10 l20,0 0,20 -20,0z\"/>", 400},   // implicit line pairs after a relative move
        {"<line x1=\"10\" y1=\"10\" x2=\"50\" y2=\"40\" stroke=\"#000000\" stroke-width=\"2\"/>", 50 * 2},
        {"<ellipse cx=\"32\" cy=\"32\" rx=\"20\" ry=\"20\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"/>",
         pi * (21 * 21 - 19 * 19)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(area(paint(svg(c.element))), c.area, c.area * 0.01 + 1) << c.element;
}

TEST(SvgPaint, ColoursOpacityAndOrderAreSvgs)
{
    // Sky, a half-transparent yellow beam over a red wall, grey lines at 0.5 through a group.
    const auto rgba = paint(svg("<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"#0000ff\"/>"
                                "<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" fill=\"#ff0000\"/>"
                                "<rect x=\"16\" y=\"0\" width=\"32\" height=\"16\" fill=\"#ffff00\" opacity=\"0.5\"/>"
                                "<g stroke=\"#808080\" stroke-width=\"4\" opacity=\"0.5\"><line x1=\"0\" y1=\"50\" x2=\"64\" y2=\"50\"/></g>"
                                "<rect x=\"40\" y=\"20\" width=\"10\" height=\"10\" fill=\"none\"/>"));
    struct Case { int x, y, r, g, b, a; };
    const Case cases[] = {
        {4, 20, 255, 0, 0, 255},     // red over blue
        {40, 40, 0, 0, 255, 255},    // blue only
        {20, 8, 255, 128, 0, 255},   // yellow at 0.5 over red
        {40, 8, 128, 128, 128, 255}, // yellow at 0.5 over blue
        {45, 25, 0, 0, 255, 255},    // fill="none" paints nothing
        {10, 50, 64, 64, 192, 255},  // grey at the group's 0.5 over blue
    };
    for (const Case& c : cases) {
        const unsigned char* p = pixel(rgba, c.x, c.y);
        EXPECT_NEAR(p[0], c.r, 1) << c.x << "," << c.y;
        EXPECT_NEAR(p[1], c.g, 1) << c.x << "," << c.y;
        EXPECT_NEAR(p[2], c.b, 1) << c.x << "," << c.y;
        EXPECT_EQ(p[3], c.a) << c.x << "," << c.y;
    }
    // Scaled: a 16-pixel picture of the same drawing; an edge half across a pixel is half covered.
    const auto small = paint(svg("<rect x=\"0\" y=\"0\" width=\"34\" height=\"64\" fill=\"#ffffff\"/>"), 16);
    EXPECT_EQ(pixel(small, 7, 5, 16)[3], 255);
    EXPECT_NEAR(pixel(small, 8, 5, 16)[3], 128, 1);
    EXPECT_EQ(pixel(small, 9, 5, 16)[3], 0);
    EXPECT_EQ(pixel(small, 8, 5, 16)[0], 255);   // not premultiplied
}

TEST(SvgPaint, RefusesWhatItCannotPaint)
{
    const char* refused[] = {
        "<polygon points=\"0,0 10,0 10,10\"/>",
        "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" transform=\"rotate(10)\"/>",
        "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"url(#sky)\"/>",
        "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"red\"/>",
        "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" stroke=\"#000000\"/>",
        "<path d=\"M0 0 C10 0 10 10 0 10 Z\"/>",
        "<path d=\"M0 0 L10\"/>",
        "<g transform=\"scale(2)\"><rect x=\"0\" y=\"0\" width=\"10\" height=\"10\"/></g>",
        "<text x=\"0\" y=\"10\">hi</text>",
    };
    for (const char* element : refused) {
        std::vector<unsigned char> rgba;
        std::string error;
        EXPECT_FALSE(paintSvg(svg(element), 16, rgba, error)) << element;
        EXPECT_FALSE(error.empty()) << element;
    }
    std::vector<unsigned char> rgba;
    std::string error;
    EXPECT_FALSE(paintSvg("<svg viewBox=\"0 0 64 32\"></svg>", 16, rgba, error));   // not square
    EXPECT_FALSE(paintSvg("no svg at all", 16, rgba, error));
}

TEST(SvgPaint, TheInstalledIconPaints)
{
    std::FILE* file = std::fopen(SOURCE_DIR "/packaging/quorvex.svg", "rb");
    ASSERT_NE(file, nullptr);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    const auto rgba = paint(text, 32);
    EXPECT_EQ(pixel(rgba, 0, 0, 32)[3], 0);      // the rounded corner is clear
    EXPECT_EQ(pixel(rgba, 16, 2, 32)[3], 255);   // the sky is opaque
    // A 60-unit square with corners of radius 8 in a 64-unit box: 30 pixels a side, corners of 4.
    EXPECT_NEAR(area(rgba), 30 * 30 - 4 * (16 - 3.14159265 * 4), 9);
}
