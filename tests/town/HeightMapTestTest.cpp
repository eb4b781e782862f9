// Height-map terrain: face and vertex normals, the emitted grid and the display list built once.
#include <cmath>
#include "FeedbackCapture.h"
#include "GlTestContext.h"
#include "TestPlatform.h"
#include "app/FrameState.h"
#include "resources/SearchPaths.h"
#include "resources/TextureCache.h"
#include "town/HeightMapTest.h"

// GLU has no text for error codes it does not know (it returns null for GL_CONTEXT_LOST, which no test
// can provoke). This definition in the test program stands in for GLU's own: while gluHasNoText is set
// it gives null, otherwise it hands the call on to GLU.
static bool gluHasNoText = false;
extern "C" const GLubyte* gluErrorString(GLenum code)
{
    using GluErrorString = const GLubyte* (*)(GLenum);
    static const auto glu = reinterpret_cast<GluErrorString>(libraryDefinitionOf("gluErrorString", "glu32.dll"));
    return gluHasNoText ? nullptr : glu(code);
}

TEST(HeightMapNormals, FaceNormalsAndTheDiagonalNeighbourRule)
{
    static HeightMapTest::FaceNormals n;
    HeightMapTest::computeFaceNormals(n);
    // Cell (0, 0) rises 10 towards +x: tilted away from +x, unit length.
    EXPECT_NEAR(n[0][0][0], -0.19612f, 1e-4);
    EXPECT_NEAR(n[0][0][1], 0.98058f, 1e-4);
    EXPECT_NEAR(n[0][0][2], 0, 1e-6);
    // Flat floor of the pit.
    EXPECT_EQ(n[5][8][0], 0); EXPECT_EQ(n[5][8][1], 1); EXPECT_EQ(n[5][8][2], 0);

    const struct { int t, c; int faces[4][2]; int count; } cases[] = {
        {0, 0, {{1, 1}}, 1},                                // corner: only N[1][1]
        {1, 5, {{2, 4}, {2, 6}}, 2},                        // first rows: only the faces below
        {5, 1, {{4, 2}, {6, 2}}, 2},                        // first columns: only the faces to the right
        {16, 9, {{15, 8}, {15, 10}, {17, 8}, {17, 10}}, 4}, // inside: all four diagonals
        {21, 17, {{20, 16}, {20, 18}, {22, 16}, {22, 18}}, 4},
    };
    for (const auto& c : cases) {
        float expected[3] = {0, 0, 0}, got[3];
        for (int k = 0; k < c.count; ++k)
            for (int axis = 0; axis < 3; ++axis)
                expected[axis] += n[c.faces[k][0]][c.faces[k][1]][axis] / c.count;
        HeightMapTest::vertexNormal(n, c.t, c.c, got);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(got[axis], expected[axis], 1e-6) << "grid " << c.t << "," << c.c << " axis " << axis;
    }
}

class HeightMapTestDrawing : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        savedProgram = HeightMapTest::bumpProgram;
        savedTried = HeightMapTest::loadTried;
        HeightMapTest::loadTried = true;    // the program is never made current by the terrain anyway
        savedTexturePaths = texturePaths;
        texturePaths.assign(1, SOURCE_DIR "/Textures/Textures");
    }
    void TearDown() override
    {
        texturePaths = savedTexturePaths;
        HeightMapTest::bumpProgram = savedProgram;
        HeightMapTest::loadTried = savedTried;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    unsigned int savedProgram;
    bool savedTried;
    std::vector<const char*> savedTexturePaths;
};

TEST_F(HeightMapTestDrawing, ListBuiltOnceWithSmoothedNormalsAndCellTextures)
{
    HeightMapTest terrain;
    FrameState fs;
    testing::internal::CaptureStdout();
    terrain.draw(fs);
    const std::string first = testing::internal::GetCapturedStdout();
    const unsigned int list = terrain.displayList;
    EXPECT_TRUE(glIsList(list));
    EXPECT_EQ(first.find("no error\n"), 0u) << first;
    // The list binds the ground texture itself, whatever is bound when it runs.
    glBindTexture(GL_TEXTURE_2D, 0);
    terrain.draw(fs);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const TextureRecord* ground = fetchTexture("ground.png", true, true);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(static_cast<unsigned int>(bound), ground->textureId);
    // Back faces stay outlined after the list has run.
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[1], GL_LINE);

    testing::internal::CaptureStdout();
    feedback::Options options;
    options.halfSize = 1400;
    options.turnX = 60;     // from well above: every cell faces the viewer
    options.withNormals = true;
    auto triangles = feedback::capture([&] { terrain.draw(fs); }, options);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("no error"), std::string::npos);
    EXPECT_EQ(terrain.displayList, list);

    // Where GLU has no text, the line is empty.
    HeightMapTest noText;
    gluHasNoText = true;
    testing::internal::CaptureStdout();
    noText.draw(fs);
    gluHasNoText = false;
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("\n"), 0u);

    ASSERT_EQ(triangles.size(), 21u * 17 * 2);
    static HeightMapTest::FaceNormals n;
    HeightMapTest::computeFaceNormals(n);
    float top = 0, farX = 0, farZ = 0;
    int notGrey = 0;    // vertices not in the list's colour (0.6, 0.6, 0.6)
    for (const auto& triangle : triangles) {
        int grid[3][2], tMin = 99, cMin = 99;
        for (int k = 0; k < 3; ++k) {
            grid[k][0] = static_cast<int>(std::lround(triangle[k].position[2] / 50));
            grid[k][1] = static_cast<int>(std::lround(triangle[k].position[0] / 50));
            tMin = std::min(tMin, grid[k][0]);
            cMin = std::min(cMin, grid[k][1]);
        }
        for (int k = 0; k < 3; ++k) {
            const auto& v = triangle[k];
            const int t = grid[k][0], c = grid[k][1];
            float point[3], normal[3];
            HeightMapTest::gridPoint(t, c, point);
            EXPECT_TRUE(feedback::near3(v.position, point, 0.1f)) << t << "," << c;
            HeightMapTest::vertexNormal(n, t, c, normal);
            EXPECT_TRUE(feedback::near3(v.normal, normal, 0.01f)) << t << "," << c << ": " << v.normal[0] << " " << v.normal[1] << " " << v.normal[2] << " vs " << normal[0] << " " << normal[1] << " " << normal[2];
            // Each cell carries the whole texture: (0, 1) at its first corner, (1, 0) at the far one.
            EXPECT_FLOAT_EQ(v.tex[0], static_cast<float>(c - cMin)) << t << "," << c;
            EXPECT_FLOAT_EQ(v.tex[1], static_cast<float>(1 - (t - tMin))) << t << "," << c;
            notGrey += !(v.colour[0] == 0.6f && v.colour[1] == 0.6f && v.colour[2] == 0.6f);
            EXPECT_NEAR(v.colour[3], 1, 1e-6);
            top = std::max(top, point[1]);
            farX = std::max(farX, point[0]);
            farZ = std::max(farZ, point[2]);
        }
    }
    EXPECT_EQ(notGrey, 0);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(farX, 850);
    EXPECT_EQ(farZ, 1050);
}
