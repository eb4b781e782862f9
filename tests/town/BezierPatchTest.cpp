// Bezier patch surface, tangents and normals, and its display list.
#include <cmath>
#include <algorithm>
#include <map>
#include <gtest/gtest.h>
#include "GlTestContext.h"
#include "town/BezierPatch.h"
#include "town/WindowFeedback.h"

// C(4k + m) = (m, 0, k).
static void flatNet(Point3 net[16])
{
    for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 4; ++m)
            net[4 * k + m] = Point3(static_cast<float>(m), 0, static_cast<float>(k));
}

static void expectPointNear(const Point3& a, const Point3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(BezierPatch, FlatNetSurfaceAndNormal)
{
    Point3 net[16];
    flatNet(net);
    const bezierPatch patch(net, false, 15, 0);
    for (int i = 0; i <= 15; i += 3)
        for (int j = 0; j <= 15; j += 5) {
            const float U = i / 15.0f, V = j / 15.0f;
            expectPointNear(patch.surfacePoint(U, V), Point3(3 * (1 - V), 0, 3 * (1 - U)), 1e-5f, "surface");
            expectPointNear(patch.surfaceNormal(U, V), Point3(0, 1, 0), 1e-5f, "normal");
        }
}

TEST(BezierPatch, CornersAndTangentsOfACurvedNet)
{
    Point3 net[16];
    for (int i = 0; i < 16; ++i)
        net[i] = Point3(static_cast<float>(i % 4), static_cast<float>((i * 7) % 5) - 2, static_cast<float>(i / 4));
    const bezierPatch patch(net, false, 15, 0);
    expectPointNear(patch.surfacePoint(0, 0), net[15], 1e-6f, "S(0,0)");
    expectPointNear(patch.surfacePoint(1, 1), net[0], 1e-6f, "S(1,1)");
    expectPointNear(patch.surfacePoint(0, 1), net[12], 1e-6f, "S(0,1)");
    expectPointNear(patch.surfacePoint(1, 0), net[3], 1e-6f, "S(1,0)");
    // The analytic tangents agree with central differences.
    const float u = 0.3f, v = 0.6f, h = 1e-3f;
    const Point3 du = patch.tangentU(u, v), dv = patch.tangentV(u, v);
    const Point3 a = patch.surfacePoint(u + h, v), b = patch.surfacePoint(u - h, v);
    const Point3 c = patch.surfacePoint(u, v + h), d = patch.surfacePoint(u, v - h);
    expectPointNear(du, Point3((a.x - b.x) / (2 * h), (a.y - b.y) / (2 * h), (a.z - b.z) / (2 * h)), 2e-2f, "dS/du");
    expectPointNear(dv, Point3((c.x - d.x) / (2 * h), (c.y - d.y) / (2 * h), (c.z - d.z) / (2 * h)), 2e-2f, "dS/dv");
    const Point3 n = patch.surfaceNormal(u, v);
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1, 1e-5);
    EXPECT_NEAR(n.x * du.x + n.y * du.y + n.z * du.z, 0, 1e-4);
}

class BezierPatchDrawing : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        orthoForFeedback(10);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
    }
};

TEST_F(BezierPatchDrawing, ListHoldsFifteenStripsBuiltOnce)
{
    Point3 net[16];
    flatNet(net);
    bezierPatch patch(net, false, 15, 0);
    EXPECT_EQ(patch.displayList, 0u);
    glColor3f(0.2f, 0.4f, 0.6f);
    glRotatef(90, 1, 0, 0);   // face the y = 0 plane so no triangle is degenerate on screen
    bool ok = false;
    auto first = captureFeedback([&] { patch.drawPatch(); }, ok);
    ASSERT_TRUE(ok);
    const unsigned list = patch.displayList;
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    // 15 strips of 32 vertices, i.e. 30 triangles each, all in the caller's colour (no net).
    // A strip is told apart by its texture s, which runs from V' = (j - 1) / 15 to V = j / 15.
    // NOTE: Mesa's display-list compiler drops the list's very first vertex (and so one triangle of
    // strip 1) when the normal first appears after it, as it does here by design.
    std::map<int, int> trianglesPerStrip;
    for (const FeedbackPrimitive& p : first) {
        ASSERT_EQ(p.token, static_cast<GLenum>(GL_POLYGON_TOKEN));
        ASSERT_EQ(p.vertices.size(), 3u);
        float highest = 0;
        for (const FeedbackVertex& v : p.vertices)
            highest = std::max(highest, v.s);
        ++trianglesPerStrip[static_cast<int>(std::lround(highest * 15))];
    }
    ASSERT_EQ(trianglesPerStrip.size(), 15u);
    for (const auto& [strip, triangles] : trianglesPerStrip) {
        EXPECT_GE(strip, 1);
        EXPECT_LE(strip, 15);
        if (strip == 1)
            EXPECT_GE(triangles, 29);
        else
            EXPECT_EQ(triangles, 30) << "strip " << strip;
    }
    EXPECT_EQ(countPolygonsColored(first, 51, 102, 153), static_cast<int>(first.size()));
    // The strips start on the v = 0 edge, texture (0, U): C15 = (3, 0, 3) and its neighbours.
    bool onFirstEdge = false;
    for (const FeedbackVertex& v : first[0].vertices)
        onFirstEdge |= v.s == 0 && std::abs(v.x - 166.4f) < 1e-3f;   // window x of x = 3
    EXPECT_TRUE(onFirstEdge);

    auto second = captureFeedback([&] { patch.drawPatch(); }, ok);
    EXPECT_EQ(patch.displayList, list);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint shade;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_SMOOTH);
}

TEST_F(BezierPatchDrawing, TurnAndNetLines)
{
    Point3 net[16];
    flatNet(net);
    bezierPatch turned(net, true, 4, 180);
    bool ok = false;
    auto primitives = captureFeedback([&] { turned.drawPatch(); }, ok);
    ASSERT_TRUE(ok);
    // Eight strips of three segments each, red; the colour is white again afterwards.
    EXPECT_EQ(countTokens(primitives, GL_LINE_TOKEN), 24);
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(color[0] + color[1] + color[2], 3);
    // Turned 180 degrees about z: every x is now -x (window x at or left of the centre, 128).
    for (const FeedbackPrimitive& p : primitives)
        for (const FeedbackVertex& v : p.vertices)
            EXPECT_LE(v.x, 128.001f);
}
