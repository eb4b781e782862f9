// L-system tree (string, turtle colours, display list) and the billboard tree, plus the shared
// billboard maths used by the gorilla and the particles.
#include <algorithm>
#include <cmath>
#include "FeedbackCapture.h"
#include "FixedPipeline.h"
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "resources/SearchPaths.h"
#include "town/Trees.h"

TEST(LSystem, FourthIterationStringAndSymbolCounts)
{
    const std::string s = PrettyTrees::growLSystem();
    ASSERT_EQ(s.size(), 1551u);
    EXPECT_EQ(s.substr(0, 9), "FFFFFFFF-");
    const struct { char symbol; long count; } expected[] = {
        {'F', 360}, {'X', 256}, {'[', 255}, {']', 255}, {'+', 255}, {'-', 170}};
    for (const auto& e : expected)
        EXPECT_EQ(std::count(s.begin(), s.end(), e.symbol), e.count) << e.symbol;
    PrettyTrees tree;
    EXPECT_EQ(tree.data, s);
}

TEST(Billboard, ViewerPositionReadFromModelview)
{
    // A camera at (3, 4, 5), turned about y; the modelview is its inverse.
    Matrix camera, modelview;
    rotMatrix(camera, 'Y', 0.7f);
    camera[12] = 3; camera[13] = 4; camera[14] = 5;
    copyMatrix(camera, modelview);
    gaussj(modelview, 0);
    float ex, ez;
    viewerInObject(modelview, ex, ez);
    EXPECT_NEAR(ex, 3, 1e-5);
    EXPECT_NEAR(ez, 5, 1e-5);
}

TEST(Billboard, DirectionAndSideColumns)
{
    const float level[3] = {0, 1, 0};
    const struct { float ex, ez; float d[3], side[3]; } cases[] = {
        {2, 50, {0, 0, 1}, {1, 0, 0}},      // straight in front
        {40, -3, {1, 0, 0}, {0, 0, -1}},    // at +x: the picture turns to face +x
        {2, -3, {0, 0, 0}, {0, 0, 0}},      // straight above: both columns stay zero
    };
    for (const auto& c : cases) {
        Matrix m;
        billboardMatrix(c.ex, c.ez, 2, 7, -3, level, m);
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(m[r], c.side[r], 1e-6) << c.ex << "," << c.ez;
            EXPECT_EQ(m[4 + r], level[r]);
            EXPECT_NEAR(m[8 + r], c.d[r], 1e-6) << c.ex << "," << c.ez;
        }
        EXPECT_EQ(m[3], 0); EXPECT_EQ(m[7], 0); EXPECT_EQ(m[11], 0);
        EXPECT_EQ(m[12], 2); EXPECT_EQ(m[13], 7); EXPECT_EQ(m[14], -3); EXPECT_EQ(m[15], 1);
    }
    // A tilted viewer's up (not normalised) is kept as the up column; the side stays unit length.
    const float tilted[3] = {0, 0.8f, -0.6f};
    Matrix m;
    billboardMatrix(2, 50, 2, 7, -3, tilted, m);
    EXPECT_NEAR(m[0], 1, 1e-6);
    EXPECT_FLOAT_EQ(m[5], 0.8f);
    EXPECT_FLOAT_EQ(m[6], -0.6f);
}

class PrettyTreesTest : public GlTest {};

TEST_F(PrettyTreesTest, TurtleDrawsOnlyTheTrunkOliveBrown)
{
    feedback::Options options;
    options.halfSize = 24;
    const std::string data = PrettyTrees::growLSystem();
    auto triangles = feedback::capture([&] { PrettyTrees::interpret(data); }, options);
    // 360 prisms of two triangles and three quads; the first eight are the trunk.
    ASSERT_EQ(triangles.size(), 360u * 8);
    float top = 0, left = 0, right = 0;
    for (size_t i = 0; i < triangles.size(); ++i) {
        const float* c = triangles[i][0].colour;
        if (i < 8 * 8)
            ASSERT_TRUE(c[0] == 0.5f && c[1] == 0.5f && c[2] == 0.25f) << "triangle " << i;
        else
            ASSERT_TRUE(c[0] == 0 && c[1] == 1 && c[2] == 0) << "triangle " << i;
        for (const auto& v : triangles[i]) {
            top = std::max(top, v.position[1]);
            left = std::min(left, v.position[0]);
            right = std::max(right, v.position[0]);
            EXPECT_LE(v.position[2], 1e-3f);     // flat, 0.125 thick towards -z
            EXPECT_GE(v.position[2], -0.126f);
        }
    }
    // Segment centres reach about 13.6 and span about -3.2..6.2; corners add up to half a unit.
    EXPECT_GT(top, 13.5f);
    EXPECT_LT(top, 14.1f);
    EXPECT_LT(left, -3.2f);
    EXPECT_GT(left, -3.9f);
    EXPECT_GT(right, 6.2f);
    EXPECT_LT(right, 6.9f);
}

namespace {
// Renders one frame of drawing seen from a little above and returns which pixels are covered.
std::vector<bool> coverage(const std::function<void()>& drawing, int& olive)
{
    // Plain colours, whatever earlier tests left enabled in the shared context.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(20, 1, 0, 0);
    glRotatef(30, 0, 1, 0);
    glTranslatef(0, -7, 0);
    drawing();
    glFinish();
    static unsigned char pixels[256 * 256 * 4];
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPopAttrib();
    std::vector<bool> covered(256 * 256);
    olive = 0;
    for (int i = 0; i < 256 * 256; ++i) {
        const unsigned char* p = pixels + 4 * i;
        covered[i] = p[0] || p[1] || p[2];
        olive += p[0] > 100 && p[0] < 150 && p[2] > 40 && p[2] < 90;
    }
    return covered;
}
}

TEST_F(PrettyTreesTest, ListCompiledOnceAndDrawnAtFourQuarterTurns)
{
    PrettyTrees tree;
    FrameState fs;
    int olive = 0, oliveExpected = 0;
    const std::vector<bool> drawn = coverage([&] { tree.draw(fs); }, olive);
    const unsigned int list = tree.displayList;
    ASSERT_TRUE(tree.built);
    EXPECT_TRUE(glIsList(list));
    tree.draw(fs);
    EXPECT_EQ(tree.displayList, list);    // the second draw reuses the list

    // The same four turned copies interpreted directly cover the same pixels
    // (up to rasterisation differences between the list and immediate mode).
    const std::vector<bool> expected = coverage([&] {
        for (int quarter = 0; quarter < 4; ++quarter) {
            glPushMatrix();
            glRotatef(90.0f * quarter, 0, 1, 0);
            PrettyTrees::interpret(tree.data);
            glPopMatrix();
        }
    }, oliveExpected);
    int both = 0, either = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        both += drawn[i] && expected[i];
        either += drawn[i] || expected[i];
    }
    EXPECT_GT(either, 5000);
    EXPECT_GT(both, either * 97 / 100);
    EXPECT_GT(olive, 50);
    EXPECT_NEAR(olive, oliveExpected, oliveExpected / 20 + 5);
}

using BillTreeTest = FixedPipelineTest<BillTree>;

TEST_F(BillTreeTest, FacesAViewerInFrontAndTiltsWithItsUp)
{
    BillTree tree(1, 2, -3, 5, 10);
    EXPECT_EQ(tree.halfWidth, 2.5f);
    FrameState fs;
    // The viewer stands at (1, 5, 50) in the tree's frame, straight in front of the picture, first
    // level (turned about y only), then looking 25 degrees down: its up direction in the tree's frame
    // is then (0, cos 25, -sin 25), and the picture leans back with it.
    const float pitch = 25 * static_cast<float>(M_PI) / 180;
    const struct { float turnX, turnY; float up[3]; } viewers[] = {
        {0, 35, {0, 1, 0}}, {25, 0, {0, std::cos(pitch), -std::sin(pitch)}}};
    for (const auto& viewer : viewers) {
        feedback::Options options;
        options.turnX = viewer.turnX;
        options.turnY = viewer.turnY;
        auto triangles = feedback::capture([&] {
            glTranslatef(-1, -5, -50);
            tree.drawLate(fs);
        }, options);

        ASSERT_EQ(triangles.size(), 2u);
        int found = 0;
        for (float s : {0.0f, 1.0f})
            for (float t : {0.0f, 1.0f}) {
                // Texture (0, 0) at the bottom left, (1, 1) at the top right: 5 wide, 10 high along up.
                const float corner[3] = {1 + (2 * s - 1) * 2.5f, 2 + t * 10 * viewer.up[1], -3 + t * 10 * viewer.up[2]};
                for (const auto& triangle : triangles)
                    for (const auto& v : triangle) {
                        const float object[3] = {v.position[0] + 1, v.position[1] + 5, v.position[2] + 50};
                        if (feedback::near3(object, corner, 1e-3f)) {
                            EXPECT_FLOAT_EQ(v.tex[0], s);
                            EXPECT_FLOAT_EQ(v.tex[1], t);
                            EXPECT_EQ(v.colour[3], 1);
                            ++found;
                        }
                    }
            }
        EXPECT_EQ(found, 6) << "viewer turned " << viewer.turnX << " about x";   // two corners shared
    }
    GLboolean blend;
    glGetBooleanv(GL_BLEND, &blend);
    EXPECT_FALSE(blend);
}
