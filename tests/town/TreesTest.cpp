// L-system tree (string, turtle prisms and colours, display list) and the billboard tree, plus the
// shared billboard maths used by the gorilla and the particles.
#include <algorithm>
#include <array>
#include <map>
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
        {40, -3, {1, 0, 0}, {0, 0, -1}},    // at +x: the quad turns to face +x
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

namespace {
bool isTrunkColour(const float* c) { return c[0] == 0.5f && c[1] == 0.5f && c[2] == 0.25f; }
bool isLeafColour(const float* c) { return c[0] == 0 && c[1] == 1 && c[2] == 0; }
}

TEST(LSystemTurtle, PrismsStandWhereTheMatrixWalkPutsThemWithTheTrunkOliveBrown)
{
    const std::string data = PrettyTrees::growLSystem();
    const std::vector<TreePrism> prisms = PrettyTrees::turtlePrisms(data);
    ASSERT_EQ(prisms.size(), 360u);

    // The first segment is the corners moved one step up.
    for (int k = 0; k < 6; ++k) {
        const float* p = PrettyTrees::segmentCorners[k];
        const float expected[3] = {p[0], p[1] + 0.35f, p[2]};
        EXPECT_TRUE(feedback::near3(prisms[0].corners[k], expected, 1e-6f)) << "corner " << k;
    }

    // Reference: the turtle as a stack of 4x4 matrices, each step multiplied on the right.
    const float turn = 25 * static_cast<float>(M_PI) / 180;
    std::vector<std::vector<float>> stack;
    Matrix m, step, product;
    idMatrix(m);
    size_t prism = 0;
    auto apply = [&](const Matrix t) {
        multMatrix(t, m, product);   // m * t
        copyMatrix(product, m);
    };
    for (size_t i = 0; i < data.size(); ++i) {
        switch (data[i]) {
        case 'F':
            transMatrix(step, 0, 0.35f, 0);
            apply(step);
            ASSERT_LT(prism, prisms.size());
            for (int k = 0; k < 6; ++k) {
                const float* p = PrettyTrees::segmentCorners[k];
                float expected[3];
                transformPoint(m, p[0], p[1], p[2], expected[0], expected[1], expected[2]);
                ASSERT_TRUE(feedback::near3(prisms[prism].corners[k], expected, 1e-4f))
                    << "prism " << prism << " corner " << k;
            }
            // Only the first eight characters, the trunk, draw olive-brown segments.
            if (i < 8)
                EXPECT_TRUE(isTrunkColour(prisms[prism].colour)) << "prism " << prism;
            else
                EXPECT_TRUE(isLeafColour(prisms[prism].colour)) << "prism " << prism;
            ++prism;
            break;
        case '+': rotMatrix(step, 'Z', turn); apply(step); break;    // glRotatef(-25) about z
        case '-': rotMatrix(step, 'Z', -turn); apply(step); break;   // glRotatef(+25) about z
        case '[': stack.emplace_back(m, m + 16); break;
        case ']': std::copy(stack.back().begin(), stack.back().end(), m); stack.pop_back(); break;
        }
    }
    EXPECT_EQ(prism, prisms.size());
    EXPECT_TRUE(isLeafColour(prisms[8].colour));    // the string's ninth 'F'

    // Flat, 0.125 thick towards -z, about 13.8 high, leaning towards +x.
    float top = 0, left = 0, right = 0;
    for (const TreePrism& p : prisms)
        for (const auto& corner : p.corners) {
            top = std::max(top, corner[1]);
            left = std::min(left, corner[0]);
            right = std::max(right, corner[0]);
            EXPECT_TRUE(corner[2] == 0 || corner[2] == -0.125f);
        }
    EXPECT_GT(top, 13.5f);
    EXPECT_LT(top, 14.1f);
    EXPECT_LT(left, -3.2f);
    EXPECT_GT(left, -3.9f);
    EXPECT_GT(right, 6.2f);
    EXPECT_LT(right, 6.9f);
}

class PrettyTreesTest : public GlTest {};

TEST_F(PrettyTreesTest, BatchesDrawEveryPrismFaceInItsColourWithNoNormalOfTheirOwn)
{
    const std::vector<TreePrism> prisms = PrettyTrees::turtlePrisms(PrettyTrees::growLSystem());
    feedback::Options options;
    options.halfSize = 24;
    options.withNormals = true;
    // Captured as drawn, outside a list: Mesa 22's feedback mode drops the second batch of a list.
    const feedback::Triangles triangles = feedback::capture([&] {
        glNormal3f(0, 0, 1);
        PrettyTrees::emitPrisms(prisms);
    }, options);
    // 360 prisms x (2 triangles + 3 quadrilaterals of two triangles each).
    ASSERT_EQ(triangles.size(), 360u * 8);

    // Every prism corner, in a grid for lookup.
    struct Corner { const float* position; bool trunk; };
    std::map<std::array<long, 3>, std::vector<Corner>> grid;
    const float cell = 0.01f;
    auto key = [&](const float p[3], int dx, int dy, int dz) {
        return std::array<long, 3>{std::lround(p[0] / cell) + dx, std::lround(p[1] / cell) + dy,
                                   std::lround(p[2] / cell) + dz};
    };
    for (const TreePrism& p : prisms)
        for (const auto& corner : p.corners)
            grid[key(corner, 0, 0, 0)].push_back({corner, isTrunkColour(p.colour)});

    int unmatched = 0, trunkTriangles = 0, wrongNormals = 0;
    double area = 0;
    const float up[3] = {0, 0, 1};
    for (const auto& triangle : triangles) {
        ASSERT_EQ(triangle.size(), 3u);
        const bool trunk = isTrunkColour(triangle[0].colour);
        trunkTriangles += trunk;
        unmatched += !trunk && !isLeafColour(triangle[0].colour);
        for (const auto& v : triangle) {
            bool found = false;
            for (int dx = -1; dx <= 1 && !found; ++dx)
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dz = -1; dz <= 1 && !found; ++dz) {
                        const auto it = grid.find(key(v.position, dx, dy, dz));
                        if (it != grid.end())
                            for (const Corner& corner : it->second)
                                found = found || (corner.trunk == trunk &&
                                                  feedback::near3(corner.position, v.position, 2e-3f));
                    }
            unmatched += !found;
            wrongNormals += !feedback::near3(v.normal, up, 0.05f);
        }
        float u[3], w[3], n[3];
        for (int axis = 0; axis < 3; ++axis) {
            u[axis] = triangle[1].position[axis] - triangle[0].position[axis];
            w[axis] = triangle[2].position[axis] - triangle[0].position[axis];
        }
        crossProduct(u[0], u[1], u[2], w[0], w[1], w[2], n[0], n[1], n[2]);
        area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    EXPECT_EQ(unmatched, 0);
    EXPECT_EQ(wrongNormals, 0);
    EXPECT_EQ(trunkTriangles, 8 * 8);
    // Each prism: two end triangles of 0.25, two slanted sides sqrt(0.5) x 0.125 and a 1 x 0.125 bottom.
    const double prismArea = 0.5 + 2 * std::sqrt(0.5) * 0.125 + 0.125;
    EXPECT_NEAR(area, 360 * prismArea, 360 * prismArea * 1e-3);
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
    tree.draw(fs);
    const unsigned int list = tree.displayList;
    ASSERT_TRUE(tree.built);
    EXPECT_TRUE(glIsList(list));
    // Were the list compiled again, a changed string would change what is drawn below.
    const std::vector<TreePrism> prisms = PrettyTrees::turtlePrisms(tree.data);
    tree.data = "F";
    int olive = 0, oliveExpected = 0;
    const std::vector<bool> drawn = coverage([&] { tree.draw(fs); }, olive);
    EXPECT_EQ(tree.displayList, list);
    float normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_TRUE(normal[0] == 0 && normal[1] == 0 && normal[2] == 1);   // the list sends none

    // The prisms drawn directly at the four turns cover the same pixels
    // (up to rasterisation differences between the list and immediate mode).
    const std::vector<bool> expected = coverage([&] {
        for (int quarter = 0; quarter < 4; ++quarter) {
            glPushMatrix();
            glRotatef(90.0f * quarter, 0, 1, 0);
            PrettyTrees::emitPrisms(prisms);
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
    // The viewer stands at (1, 5, 50) in the tree's frame, straight in front of the quad, first
    // level (turned about y only), then looking 25 degrees down: its up direction in the tree's frame
    // is then (0, cos 25, -sin 25), and the quad leans back with it.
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
