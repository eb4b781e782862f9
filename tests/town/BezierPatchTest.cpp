// Bezier patch surface, tangents and normals, and its display list.
#include <cmath>
#include <algorithm>
#include <array>
#include <map>
#include <gtest/gtest.h>
#include "FeedbackCapture.h"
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

// A grid point of the tessellation: strip edge j (s = j / 15) and step i (t = i / 15).
using GridPoint = std::pair<int, int>;

// Twice the signed area of a triangle in window x, y: its sign is the side the viewer sees.
static float windingArea(float ax, float ay, float bx, float by, float cx, float cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The geometry the list draws, however the driver stores it: drivers may join the strips or
// hand them on as separate triangles, and the zero-area triangles that join them are left out.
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

    // On this view the flat surface point S(U, V) = (3(1 - V), 0, 3(1 - U)), drawn with texture
    // (s, t) = (V, U), lies at window x = 128 + 12.8 * 3(1 - s), y = 128 - 12.8 * 3(1 - t).
    auto windowX = [](float s) { return 128 + 38.4f * (1 - s); };
    auto windowY = [](float t) { return 128 - 38.4f * (1 - t); };
    // Each strip j = 1 .. 15 runs (j - 1, 0), (j, 0), (j - 1, 1), (j, 1), ...: 30 triangles, the odd
    // ones turned round so that all face the same way, as GL draws a strip.
    std::map<std::array<GridPoint, 3>, float> expected;   // sorted corners -> winding area
    for (int j = 1; j <= 15; ++j) {
        std::vector<GridPoint> strip;
        for (int i = 0; i <= 15; ++i) {
            strip.push_back({j - 1, i});
            strip.push_back({j, i});
        }
        for (size_t k = 0; k + 2 < strip.size(); ++k) {
            GridPoint a = strip[k], b = strip[k + 1], c = strip[k + 2];
            if (k % 2)
                std::swap(a, b);
            std::array<GridPoint, 3> corners = {a, b, c};
            std::sort(corners.begin(), corners.end());
            expected[corners] = windingArea(windowX(a.first / 15.0f), windowY(a.second / 15.0f), windowX(b.first / 15.0f),
                                            windowY(b.second / 15.0f), windowX(c.first / 15.0f), windowY(c.second / 15.0f));
        }
    }
    ASSERT_EQ(expected.size(), 450u);

    auto drawnTriangles = [&](const std::vector<FeedbackPrimitive>& primitives) {
        std::map<std::array<GridPoint, 3>, int> drawn;
        for (const FeedbackPrimitive& p : primitives) {
            EXPECT_EQ(p.token, static_cast<GLenum>(GL_POLYGON_TOKEN));
            if (p.vertices.size() != 3) {
                ADD_FAILURE() << "a polygon of " << p.vertices.size() << " vertices";
                continue;
            }
            const FeedbackVertex &a = p.vertices[0], &b = p.vertices[1], &c = p.vertices[2];
            const float area = windingArea(a.x, a.y, b.x, b.y, c.x, c.y);
            if (std::abs(area) < 1e-3f)
                continue;   // a join between strips
            std::array<GridPoint, 3> corners;
            for (int v = 0; v < 3; ++v) {
                const FeedbackVertex& fv = p.vertices[v];
                corners[v] = {static_cast<int>(std::lround(fv.s * 15)), static_cast<int>(std::lround(fv.t * 15))};
                EXPECT_NEAR(fv.x, windowX(fv.s), 1e-2f);   // each vertex where its texture says
                EXPECT_NEAR(fv.y, windowY(fv.t), 1e-2f);
                EXPECT_NEAR(fv.s * 15, corners[v].first, 1e-3f);
                EXPECT_NEAR(fv.t * 15, corners[v].second, 1e-3f);
            }
            std::sort(corners.begin(), corners.end());
            const auto wanted = expected.find(corners);
            if (wanted == expected.end()) {
                ADD_FAILURE() << "a triangle that is not in any strip";
                continue;
            }
            EXPECT_GT(area * wanted->second, 0) << "turned round: strip " << corners[2].first << ", step "
                                                << corners[0].second;
            ++drawn[corners];
        }
        return drawn;
    };
    const auto drawn = drawnTriangles(first);
    // Every triangle of every strip once, the list's first one (from C15 at texture (0, 0)) too.
    EXPECT_EQ(drawn.size(), expected.size());
    for (const auto& [corners, times] : drawn)
        EXPECT_EQ(times, 1) << "strip " << corners[2].first;
    EXPECT_EQ(drawn.count({GridPoint{0, 0}, GridPoint{0, 1}, GridPoint{1, 0}}), 1u);
    // No net: everything in the caller's colour.
    EXPECT_EQ(countPolygonsColored(first, 51, 102, 153), static_cast<int>(first.size()));

    auto second = captureFeedback([&] { patch.drawPatch(); }, ok);
    EXPECT_EQ(patch.displayList, list);
    EXPECT_EQ(drawnTriangles(second), drawn);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint shade;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_SMOOTH);
}

// Every new vertex carries its own normal and each old-edge vertex the one given last, except the
// list's first vertex: it keeps the normal that was current when the list was built, whatever is
// current when the list runs later.
TEST_F(BezierPatchDrawing, FirstVertexKeepsTheNormalCurrentWhenBuilt)
{
    Point3 net[16];
    flatNet(net);
    bezierPatch patch(net, false, 2, 0);
    glNormal3f(0, 0, 1);
    patch.drawPatch();   // builds the list
    feedback::Options options;
    options.halfSize = 8;
    options.withNormals = true;
    const auto triangles = feedback::capture([&] {
        glNormal3f(1, 0, 0);
        patch.drawPatch();
    }, options);
    const float up[3] = {0, 1, 0}, built[3] = {0, 0, 1};
    int firstVertices = 0;
    for (const auto& triangle : triangles)
        for (const auto& v : triangle) {
            const bool first = v.tex[0] == 0 && v.tex[1] == 0;
            firstVertices += first;
            EXPECT_TRUE(feedback::near3(v.normal, first ? built : up, 0.05f))
                << "tex " << v.tex[0] << "," << v.tex[1] << " normal " << v.normal[0] << "," << v.normal[1] << ","
                << v.normal[2];
        }
    EXPECT_EQ(firstVertices, 1);   // C15, in the strip's first triangle only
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
