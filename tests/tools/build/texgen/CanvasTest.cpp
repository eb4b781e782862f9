// The texture generator's halving: the mean of each 2x2 block, with colours weighted by alpha.
#include <gtest/gtest.h>
#include "tools/build/texgen/Canvas.h"

namespace {

void expectColour(const Rgba& expected, const Rgba& actual, const char* what)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-5) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-5) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-5) << what;
    EXPECT_NEAR(expected.a, actual.a, 1e-5) << what;
}

}  // namespace

TEST(CanvasHalved, EachPixelIsItsBlocksMeanWithColoursWeightedByAlpha)
{
    // 4x2: two blocks side by side.
    Canvas canvas(4, 2, rgb(0, 0, 0, 0));
    // Left block: four opaque colours.
    canvas.set(0, 0, rgb(1, 0, 0));
    canvas.set(1, 0, rgb(0, 1, 0));
    canvas.set(0, 1, rgb(0, 0, 1));
    canvas.set(1, 1, rgb(1, 1, 1));
    // Right block: the edge of a cut-out, one opaque and one half-covered pixel beside clear ones.
    canvas.set(2, 0, rgb(0.8f, 0.4f, 0.2f));
    canvas.set(3, 1, rgb(0.2f, 0.4f, 0.8f, 0.5f));

    Canvas half = canvas.halved();
    ASSERT_EQ(2, half.width());
    ASSERT_EQ(1, half.height());
    expectColour(rgb(0.5f, 0.5f, 0.5f, 1), half.get(0, 0), "opaque block");
    // Clear pixels add no colour: the cut-out keeps its own colour at the edge instead of darkening.
    expectColour(rgb((0.8f + 0.1f) / 1.5f, (0.4f + 0.2f) / 1.5f, (0.2f + 0.4f) / 1.5f, 1.5f / 4), half.get(1, 0),
                 "edge block");

    Canvas clear(2, 2, rgb(0, 0, 0, 0));
    expectColour(rgb(0, 0, 0, 0), clear.halved().get(0, 0), "clear block");
}
