// The picture checks' expressions: the values the end-to-end conditions rely on, and text that must
// be refused rather than read as some other expression.
#include <gtest/gtest.h>
#include <stdexcept>
#include "tools/test/picstat/PixelExpression.h"

TEST(PixelExpression, EvaluatesWithUsualPrecedence)
{
    struct Case { const char* text; double r, g, b, expected; };
    const Case cases[] = {
        {"r", 0.25, 0.5, 0.75, 0.25},
        {"g + b * 2", 0.25, 0.5, 0.75, 2.0},
        {"(g + b) * 2", 0.25, 0.5, 0.75, 2.5},
        {"1 - r - g", 0.25, 0.5, 0, 0.25},                 // left to right
        {"r / 2 / 2", 1, 0, 0, 0.25},
        {"-r + .5", 0.25, 0, 0, 0.25},
        {"abs(255*r - 178)", 0.5, 0, 0, 50.5},
        {"max(r, max(g, b))", 0.1, 0.7, 0.3, 0.7},
        {"min(r, g)", 0.1, 0.7, 0.3, 0.1},
        {"r > g + 0.08 && r > b + 0.08", 0.5, 0.4, 0.1, 1},   // sums bind tighter than comparisons
        {"r > g + 0.08 && r > b + 0.08", 0.5, 0.45, 0.1, 0},
        {"r < 0.1 || g < 0.1 && b < 0.1", 0.5, 0, 0.5, 0},    // && binds tighter than ||
        {"r < 0.1 || g < 0.1 && b < 0.1", 0, 0.5, 0.5, 1},
        {"!(r >= 0.5) && g != b", 0.4, 0.2, 0.3, 1},
        {"r <= 0.5 && g == 0.5", 0.5, 0.5, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, PixelExpression(c.text)(c.r, c.g, c.b)) << c.text;
}

TEST(PixelExpression, RefusesWhatItCannotRead)
{
    const char* const refused[] = {
        "", "   ", "list", "r >", "> r", "(r", "r)", "r g", "r > 0.5 0.3", "r >> 1", "r = 1", "r & g",
        "0 < r < 1",          // no chained comparisons
        "1e3", "1.2.3", ".", "inf", "nan", "0x10", "red", "R", "abs r", "max(r)", "max(r, g, b)",
        "r ? 1 : 0",          // ImageMagick's -fx form is not ours
    };
    for (const char* text : refused)
        EXPECT_THROW(PixelExpression{text}, std::invalid_argument) << '"' << text << '"';
}
