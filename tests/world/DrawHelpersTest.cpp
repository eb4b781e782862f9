// Drawing helpers: polygon and cube output read back through GL feedback, and the vector arithmetic.
#include <cmath>
#include "GlTestContext.h"
#include "world/DrawHelpers.h"

TEST(DrawHelpers, UnitCrossFaceNormalsAndDegrees)
{
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, twiceX[3] = {2, 0, 0};
    float out[3];
    unitCross(out, x, y);
    EXPECT_EQ(out[2], 1);
    unitCross(out, x, twiceX);   // parallel: zero, no division
    EXPECT_EQ(out[0], 0); EXPECT_EQ(out[1], 0); EXPECT_EQ(out[2], 0);
    EXPECT_FALSE(std::isnan(out[0]));

    const float points[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    faceNormal3(out, points, 0, 1, 2);
    EXPECT_FLOAT_EQ(out[2], 1);
    const float records[3][6] = {{0, 0, 0, 9, 9, 9}, {1, 0, 0, 9, 9, 9}, {0, 1, 0, 9, 9, 9}};
    faceNormal6(out, records, 0, 1, 2);
    EXPECT_FLOAT_EQ(out[2], 1);

    float d[3];
    subVec(d, x, y);
    EXPECT_EQ(d[0], 1); EXPECT_EQ(d[1], -1);
    EXPECT_FLOAT_EQ(deg2rad(-90), static_cast<float>(-M_PI / 2));
}

namespace {
// Vertices as GL feedback reports them (GL_3D_COLOR_TEXTURE); Mesa splits polygons into triangles.
struct FeedbackVertex { float x, y, s, t; };
struct Feedback { int triangles = 0; std::vector<FeedbackVertex> vertices; };

Feedback capture(void (*drawing)())
{
    static GLfloat buffer[8192];
    glFeedbackBuffer(8192, GL_3D_COLOR_TEXTURE, buffer);
    glRenderMode(GL_FEEDBACK);
    drawing();
    const int n = glRenderMode(GL_RENDER);
    Feedback result;
    for (int i = 0; i < n;) {   // each vertex: x y z, r g b a, s t r q
        if (static_cast<int>(buffer[i++]) != GL_POLYGON_TOKEN)
            break;
        const int count = static_cast<int>(buffer[i++]);
        result.triangles += count - 2;
        for (int v = 0; v < count; ++v, i += 11)
            result.vertices.push_back({buffer[i], buffer[i + 1], buffer[i + 7], buffer[i + 8]});
    }
    return result;
}
}

class PolygonTest : public GlTest {};

TEST_F(PolygonTest, NormalWindingAndTextureCorners)
{
    glDisable(GL_CULL_FACE);
    polygon(4, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0);
    float normal[4];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[2], 1);
    GLint front;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CCW);

    polygon(-4, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0);
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[2], -1);

    // Seen from +z through an orthographic view, so feedback keeps every vertex.
    glMatrixMode(GL_PROJECTION);
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    Feedback f = capture([] {
        polygon(-6, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 2.0, 1.0, 0.0, 1.0, 2.0, 0.0, 0.0, 2.0, 0.0, -1.0, 1.0, 0.0);
    });
    EXPECT_EQ(f.triangles, 4);
    // Each input vertex keeps its corner: the fifth and sixth start the cycle again.
    const float input[6][2] = {{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 1}};
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}};
    ASSERT_FALSE(f.vertices.empty());
    for (const FeedbackVertex& v : f.vertices) {
        // Window coordinates: 256 pixels across 20 units, origin at the centre.
        const float x = (v.x - 128) / 12.8f, y = (v.y - 128) / 12.8f;
        bool matched = false;
        for (int k = 0; k < 6; ++k)
            if (std::fabs(x - input[k][0]) < 0.01f && std::fabs(y - input[k][1]) < 0.01f) {
                EXPECT_EQ(v.s, corners[k][0]) << "vertex " << k;
                EXPECT_EQ(v.t, corners[k][1]) << "vertex " << k;
                matched = true;
            }
        EXPECT_TRUE(matched) << x << "," << y;
    }
}

TEST_F(PolygonTest, TooFewVerticesDrawsNothingAndKeepsTheFrontFace)
{
    glFrontFace(GL_CW);
    testing::internal::CaptureStdout();
    polygon(2, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    polygon(-2, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "too few vertices in polygon!\ntoo few vertices in polygon!\n");
    GLint front;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CW);
    glFrontFace(GL_CCW);
}

TEST_F(PolygonTest, CubeFacesAllFaceOutwards)
{
    // With back-face culling on, a cube seen from outside shows only its front-facing sides:
    // straight from +z in an orthographic view, exactly the front face survives.
    glMatrixMode(GL_PROJECTION);
    glOrtho(-5, 5, -5, 5, -5, 5);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    EXPECT_EQ(capture([] { cube(0, 0, 0, 2); }).triangles, 2);
    // Seen obliquely from any octant, exactly three faces face the viewer.
    for (int octant = 0; octant < 8; ++octant) {
        glLoadIdentity();
        glRotatef(35.0f + 90.0f * (octant & 3), 0, 1, 0);
        glRotatef((octant & 4) ? 30.0f : -30.0f, 1, 0, 0);
        EXPECT_EQ(capture([] { cube(0, 0, 0, 2); }).triangles, 6) << "octant " << octant;
    }
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(capture([] { cube(0, 0, 0, 2); }).triangles, 12);
}

TEST_F(PolygonTest, LookAtMatrixLeavesTheCurrentMatrix)
{
    glTranslatef(1, 2, 3);
    Matrix m;
    lookAtMatrix(0, 0, 10, 0, 0, 0, m);
    EXPECT_FLOAT_EQ(m[14], -10);
    float current[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    EXPECT_EQ(current[12], 1);
}
