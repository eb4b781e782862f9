// The track's spline and sample table, and what its three styles draw.
#include <cmath>
#include <gtest/gtest.h>
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "town/WindowFeedback.h"
#include "town/Track.h"
#include "town/Train.h"

// Checks the spline function, the sample table and the primitives drawTrack emits. The table tests
// share this helper, which feeds a train's own control points and samples-per-segment to
// buildTrackSamples and returns the resulting records. The drawing tests run on a GL fixture and
// capture primitives in feedback mode, with one tube and one drum measured first so that whole
// tracks can be checked as multiples of them.
static std::vector<TrackSample> townTrackSamples()
{
    Train train(1, 1);
    std::vector<TrackSample> samples;
    buildTrackSamples(train.controlPoints, train.samplesPerSegment, samples);
    return samples;
}

TEST(Track, CardinalSplinePassesThroughInnerPointsAndExtrapolates)
{
    // At t = 0 and t = 1 the result is p1 and p2, so the outer values 3 and 11 must drop out.
    EXPECT_FLOAT_EQ(cardinalSpline(0, 0.8f, 3, 7, -2, 11), 7);
    EXPECT_NEAR(cardinalSpline(1, 0.8f, 3, 7, -2, 11), -2, 1e-5);
    // Tangent at t = 0 is s * (p2 - p0): a straight, evenly spaced line stays straight.
    EXPECT_NEAR(cardinalSpline(0.5f, 0.5f, 0, 1, 2, 3), 1.5f, 1e-6);
    // t is not clamped to 1: on this line the value is 1 + t, so 1.02 gives 2.02, slightly past
    // p2.
    EXPECT_NEAR(cardinalSpline(1.02f, 0.5f, 0, 1, 2, 3), 2.02f, 1e-5);
}

TEST(Track, SampleTableRecordsAndHeadings)
{
    const std::vector<TrackSample> s = townTrackSamples();
    // Records 0 to 200 form the loop, with 200 back at the position of 0 to close it; three more
    // follow, and their positions are not track points.
    ASSERT_EQ(s.size(), 204u);
    const struct { int index; float x, y, z; } records[] = {
        {0, 0, 5, 75}, {50, -75, 5, 0}, {100, 0, 5, -75}, {150, 75, 5, 0}, {200, 0, 5, 75},
        {201, 0, 0, 0}, {203, 0, 0, 0}};
    for (const auto& r : records) {
        EXPECT_NEAR(s[r.index].x, r.x, 1e-4) << "record " << r.index;
        EXPECT_NEAR(s[r.index].y, r.y, 1e-4) << "record " << r.index;
        EXPECT_NEAR(s[r.index].z, r.z, 1e-4) << "record " << r.index;
    }
    // Heading 0 points along +x and 180 along -x. The loop leaves (0, 75) towards -x and bends
    // towards -z, so the heading falls from about 179 to 159.9 by record 10.
    EXPECT_NEAR(s[0].heading, 179, 0.5);
    EXPECT_NEAR(s[10].x, -23.16, 0.01);
    EXPECT_NEAR(s[10].z, 71.04, 0.01);
    EXPECT_NEAR(s[10].heading, 159.9, 0.05);
    EXPECT_EQ(s[0].length, 0);
    EXPECT_EQ(s[50].length, 0);   // first record of segment 1
    EXPECT_GT(s[51].length, 0);
}

TEST(Track, LoopStaysNearTheCircleAndFlat)
{
    const std::vector<TrackSample> s = townTrackSamples();
    double chordSum = 0;
    for (int i = 0; i <= 200; ++i) {
        const float radius = std::sqrt(s[i].x * s[i].x + s[i].z * s[i].z);
        EXPECT_LE(radius, 75.0001f) << "record " << i;
        EXPECT_GE(radius, 74.24f) << "record " << i;
        EXPECT_FLOAT_EQ(s[i].y, 5) << "record " << i;
        // Record 200 has no successor on the loop: pairing it with 201 would add a false chord
        // from the track to the origin.
        if (i < 200) {
            EXPECT_NEAR(s[i].pitch, 0, 1e-4) << "record " << i;
            EXPECT_FALSE(std::isnan(s[i].heading)) << "record " << i;
            chordSum += Point3(s[i].x, s[i].y, s[i].z).dist3(Point3(s[i + 1].x, s[i + 1].y, s[i + 1].z));
        }
    }
    // A circle of radius 75 measures about 471.2 round; the spline dips to about 74.24 between
    // control points, so its chords add up to slightly less.
    EXPECT_NEAR(chordSum, 468.8, 0.1);
}

// ---------------------------------------------------------------------------------------------
// Drawing styles

class TrackDrawing : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        orthoForFeedback(200);
        // Lighting would replace the glColor values that the tests count by, and culling would
        // drop polygons from the feedback buffer.
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
    }
};

TEST_F(TrackDrawing, StylesDrawRailNothingOrDrumsAndRings)
{
    Train train(0, 1);
    // drawTube below reads samples 0 and 1 before drawTrack has run, so the table has to be filled
    // here.
    buildTrackSamples(train.controlPoints, train.samplesPerSegment, train.samples);
    bool ok = false;
    // Primitives of one tube piece and one drum, whatever way the driver splits polygons.
    const int perTube = static_cast<int>(
        captureFeedback([&] { drawTube(train.samples[0], train.samples[1], 2); }, ok).size());
    ASSERT_TRUE(ok);
    const int perDrum = static_cast<int>(captureFeedback([&] { drawDrum(Point3(0, 5, 0), 0, 0); }, ok).size());
    ASSERT_TRUE(ok);
    // Without these floors an empty capture would let the products below pass as 0 == 0.
    ASSERT_GE(perTube, 12);
    ASSERT_GT(perDrum, 0);

    auto rail = captureFeedback([&] { train.drawTrack(); }, ok);
    ASSERT_TRUE(ok);
    // The 201 loop records give 200 neighbouring pairs, with one tube piece for each.
    EXPECT_EQ(static_cast<int>(rail.size()), 200 * perTube);
    EXPECT_EQ(countPolygonsColored(rail, 0, 0, 0), 200 * perTube);

    // 5 and -1 stand for values outside the named styles; they must draw the same as 2.
    for (int style : {2, 5, -1}) {
        train.trackStyle = style;
        auto drums = captureFeedback([&] { train.drawTrack(); }, ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(countPolygonsColored(drums, 240, 240, 30), 4 * perDrum) << "style " << style;
        EXPECT_EQ(countPolygonsColored(drums, 64, 190, 251), 20 * perTube) << "style " << style;
        // The total equals the two coloured counts together, so nothing is drawn in a third
        // colour.
        EXPECT_EQ(static_cast<int>(drums.size()), 4 * perDrum + 20 * perTube) << "style " << style;
    }

    train.trackStyle = 1;
    train.samples.clear();
    // White beforehand, so the black read back further down must have been set by drawTrack, even
    // though this style draws nothing.
    glColor3f(1, 1, 1);
    auto none = captureFeedback([&] { train.drawTrack(); }, ok);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(train.samples.size(), 204u);   // still rebuilt
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(color[0] + color[1] + color[2], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TrackDrawing, TubeRingsFollowEachEndsHeading)
{
    // From the origin along +x (heading 0) to a sample turned 90 degrees: the side direction
    // (sin h, 0, cos h) is +z at the start and +x at the end; r_3 = -w * side.
    TrackSample s0{0, 0, 0, 0, 0, 0}, s1{10, 0, 0, 90, 0, 0};
    bool ok = false;
    auto pieces = captureFeedback([&] { drawTube(s0, s1, 2); }, ok);
    ASSERT_TRUE(ok);
    bool nearRingPoint = false, farRingPoint = false;
    // Window coordinates under the 200-unit ortho on 256 pixels: x_w = (x / 200 + 1) * 128.
    auto windowX = [](float x) { return (x / 200 + 1) * 128; };
    // Vertex order and polygon splitting depend on the driver, so the search accepts a match at
    // any vertex.
    for (const FeedbackPrimitive& p : pieces)
        for (const FeedbackVertex& v : p.vertices) {
            const float depth = 1 - 2 * v.z;   // eye z / 200 under this ortho
            if (std::abs(v.x - windowX(0)) < 1e-3 && std::abs(depth * 200 - (-2)) < 1e-2)
                nearRingPoint = true;   // (0, 0, -2) = -2 * side(0)
            // x = 8 lands at 133.12 pixels. A far ring built with the start's heading would keep x
            // = 10, at 134.4, and never match.
            if (std::abs(v.x - windowX(8)) < 1e-3 && std::abs(depth * 200) < 1e-2)
                farRingPoint = true;    // (10, 0, 0) - 2 * (1, 0, 0)
        }
    EXPECT_TRUE(nearRingPoint);
    EXPECT_TRUE(farRingPoint);
}
