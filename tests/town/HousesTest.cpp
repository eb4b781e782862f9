// Houses, lots and stores: emitted geometry, texture names in draw order, children and the shared program.
#include <cmath>
#include <string>
#include "FeedbackCapture.h"
#include "FixedPipeline.h"
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "resources/SearchPaths.h"
#include "town/Houses.h"
#include "town/Trees.h"

namespace {

struct ExpectedVertex { float s, t, x, y, z, nx, ny, nz; };

// The names a drawing fetches, in order: with no search path every fetch reports a miss.
// (None of these names is loaded by any other test, so none is a silent cache hit.)
std::vector<std::string> fetchedTextureNames(const std::function<void()>& drawing)
{
    const std::vector<const char*> savedPaths = texturePaths;
    texturePaths.clear();
    testing::internal::CaptureStdout();
    drawing();
    const std::string out = testing::internal::GetCapturedStdout();
    texturePaths = savedPaths;
    std::vector<std::string> names;
    const std::string marker = "Couldn't load texture `";
    for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + 1)) {
        const size_t start = at + marker.size();
        names.push_back(out.substr(start, out.find('\'', start) - start));
    }
    return names;
}

bool matches(const feedback::Vertex& v, const ExpectedVertex& e, bool withNormal)
{
    const float position[3] = {e.x, e.y, e.z}, normal[3] = {e.nx, e.ny, e.nz};
    return feedback::near3(v.position, position, 2e-3f) && std::fabs(v.tex[0] - e.s) < 1e-5f &&
           std::fabs(v.tex[1] - e.t) < 1e-5f && (!withNormal || feedback::near3(v.normal, normal, 0.01f));
}

// Every expected vertex is emitted at least once.
void expectAllEmitted(const std::vector<std::vector<feedback::Vertex>>& triangles, const ExpectedVertex* expected,
                      size_t count, bool withNormal)
{
    for (size_t k = 0; k < count; ++k) {
        bool seen = false;
        for (const auto& triangle : triangles)
            for (const auto& v : triangle)
                seen = seen || matches(v, expected[k], withNormal);
        EXPECT_TRUE(seen) << "expected vertex " << k << " at " << expected[k].x << "," << expected[k].y << ","
                          << expected[k].z;
    }
}

} // namespace

// Brick walls (L-shaped plan), garage door and hipped roof, with their texture coordinates and normals.
const ExpectedVertex houseVertices[] = {
    {0.01f, 1, -20, 5, -10, -1, 0, 0}, {0.01f, 0, -20, -5, -10, -1, 0, 0}, {0.25f, 1, -20, 5, 10, -1, 0, 0},
    {0.25f, 0, -20, -5, 10, -1, 0, 0}, {0.5f, 1, -10, 5, 10, 0, 0, 1}, {0.5f, 0, -10, -5, 10, 0, 0, 1},
    {0.75f, 1, -10, 5, -10, 1, 0, 0}, {0.75f, 0, -10, -5, -10, 1, 0, 0},
    {0, 1, -10, 5, 0, 0, 0, 1}, {0, 0, -10, -5, 0, 0, 0, 1}, {1, 1, 20, 5, 0, 0, 0, 1}, {1, 0, 20, -5, 0, 0, 0, 1},
    {0, 1, 20, 5, -10, 1, 0, 0}, {0, 0, 20, -5, -10, 1, 0, 0}, {1, 1, -20, 5, -10, 0, 0, -1},
    {1, 0, -20, -5, -10, 0, 0, -1},
    {0, 1, -20, 5, 10.1f, 0, 0, 1}, {0, 0, -20, -5, 10.1f, 0, 0, 1}, {1, 0, -10, -5, 10.1f, 0, 0, 1},
    {1, 1, -10, 5, 10.1f, 0, 0, 1},
    {0, 0, -20, 5, 10, -15, 10.437602f, -15.989736f}, {1, 0, -10, 5, 10, -15, 10.437602f, -15.989736f},
    {0.5f, 1, -15, 8, 8, -15, 10.437602f, -15.989736f},
    {1, 0, -10, 5, 10, 8.38f, 13.36f, 3.25f}, {0.25f, 0, -10, 5, 0, 8.38f, 13.36f, 3.25f},
    {0, 1, -15, 8, -5, 8.38f, 13.36f, 3.25f}, {0.75f, 1, -15, 8, 8, 8.38f, 13.36f, 3.25f},
    {0, 0, -20, 5, -10, -1, 1, 0}, {1, 0, -20, 5, 10, -1, 1, 0}, {0.9f, 1, -15, 8, 8, -1, 1, 0},
    {0.25f, 1, -15, 8, -5, -1, 1, 0},
    {0.3f, 0, -10, 5, 0, 0, 1, -1}, {2, 0, 20, 5, 0, 0, 1, -1}, {1.9f, 1, 18, 8, -5, 0, 1, -1},
    {0, 1, -15, 8, -5, 0, 1, -1},
    {1.75f, 1, -15, 8, -5, 0, 1, 1}, {0.1f, 1, 18, 8, -5, 0, 1, 1}, {0, 0, 20, 5, -10, 0, 1, 1},
    {2, 0, -20, 5, -10, 0, 1, 1},
    {0, 0, 20, 5, 0, 1, 1, 0}, {1, 0, 20, 5, -10, 1, 1, 0}, {0.5f, 1, 18, 8, -5, 1, 1, 0},
};
const size_t houseVertexCount = sizeof houseVertices / sizeof houseVertices[0];

class HouseTest : public GlTest {};

TEST_F(HouseTest, WallsDoorAndRoofAsDrawn)
{
    ComHouse1 house;
    EXPECT_FLOAT_EQ(house.color.b, 0.8f);
    FrameState fs;
    const std::vector<std::string> names = fetchedTextureNames([&] { house.draw(fs); });
    EXPECT_EQ(names, (std::vector<std::string>{"brick006.png", "brick6garagedoor.png", "roof1.jpg"}));

    feedback::Options options;
    options.halfSize = 32;
    options.withNormals = true;
    auto triangles = feedback::capture([&] { house.draw(fs); }, options);
    // Two strips of three quads, the door, two roof triangles and four roof quads.
    EXPECT_EQ(triangles.size(), 6u + 6 + 2 + 2 + 8);
    expectAllEmitted(triangles, houseVertices, houseVertexCount, true);
    for (const auto& triangle : triangles)
        for (const auto& v : triangle) {
            bool known = false;
            for (const auto& e : houseVertices)
                known = known || matches(v, e, true);
            EXPECT_TRUE(known) << v.position[0] << "," << v.position[1] << "," << v.position[2] << " tex " << v.tex[0]
                               << "," << v.tex[1] << " normal " << v.normal[0] << "," << v.normal[1] << ","
                               << v.normal[2];
        }
}

TEST(HouseLot, HouseAndTwoTreesAsNamedChildren)
{
    const int first = nameCounter;
    ComHouseLot1 lot;
    EXPECT_EQ(lot.name, "NoName-" + std::to_string(first));
    ASSERT_EQ(lot.children.size(), 3u);
    ASSERT_NE(dynamic_cast<ComHouse1*>(lot.children[0]), nullptr);
    const float placed[3][3] = {{0, 5, -30}, {-2.5f, 0, -5}, {5, 0, -5}};
    for (int i = 0; i < 3; ++i) {
        KelObject* child = lot.children[i];
        EXPECT_EQ(child->name, "NoName-" + std::to_string(first + 1 + i));
        EXPECT_EQ(child->parent, &lot);
        EXPECT_EQ(child->transform[12], placed[i][0]);
        EXPECT_EQ(child->transform[13], placed[i][1]);
        EXPECT_EQ(child->transform[14], placed[i][2]);
    }
    // Each tree also draws at its own position: twice the offset it was added at.
    for (int i = 1; i < 3; ++i) {
        auto* tree = dynamic_cast<BillTree*>(lot.children[i]);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->x, placed[i][0]);
        EXPECT_EQ(tree->z, -5);
        EXPECT_EQ(tree->halfWidth, 2.5f);
        EXPECT_EQ(tree->height, 10);
    }
}

using StoreTest = FixedPipelineTest<Store>;   // the sign goes through the fixed pipeline here

TEST_F(StoreTest, BoxSignAndPoleTurnedHalfAround)
{
    FrameState fs;
    Store cv(true), bm(false);
    EXPECT_EQ(fetchedTextureNames([&] { cv.draw(fs); }),
              (std::vector<std::string>{"storefrontCV.png", "monkeyFace.jpg", "storeCV.png"}));
    EXPECT_EQ(fetchedTextureNames([&] { bm.draw(fs); }),
              (std::vector<std::string>{"storefrontBM.png", "crossnrm.jpg", "storeBM.png"}));

    feedback::Options options;
    options.halfSize = 64;
    options.withNormals = true;
    auto triangles = feedback::capture([&] { cv.draw(fs); }, options);

    // Walls and roof after the 180-degree turn: (x, y, z) -> (-x, y, -z), normals likewise.
    const ExpectedVertex walls[] = {
        {0.99f, 0.01f, 25, 0, 20, 1, 0, 0}, {0.01f, 0.01f, 25, 0, 0, 1, 0, 0},
        {0.01f, 0.99f, 25, 12, 0, 1, 0, 0}, {0.99f, 0.99f, 25, 12, 20, 1, 0, 0},
        {0.01f, 0.01f, -25, 0, 20, 0, 0, 1}, {0.99f, 0.01f, 25, 0, 20, 0, 0, 1},
        {0.99f, 0.99f, 25, 12, 20, 0, 0, 1}, {0.01f, 0.99f, -25, 12, 20, 0, 0, 1},
        {0.99f, 0.01f, -25, 0, 0, -1, 0, 0}, {0.01f, 0.01f, -25, 0, 20, -1, 0, 0},
        {0.01f, 0.99f, -25, 12, 20, -1, 0, 0}, {0.99f, 0.99f, -25, 12, 0, -1, 0, 0},
        // The roof keeps the last texture coordinate.
        {0.99f, 0.99f, 25, 12, 20, 0, 1, 0}, {0.99f, 0.99f, 25, 12, 0, 0, 1, 0},
        {0.99f, 0.99f, -25, 12, 0, 0, 1, 0}, {0.99f, 0.99f, -25, 12, 20, 0, 1, 0},
    };
    expectAllEmitted(triangles, walls, sizeof walls / sizeof walls[0], true);
    // The front (drawn before any program) faces -z of the store's placement.
    const ExpectedVertex front[] = {{0.01f, 0.01f, 25, 0, 0, 0, 0, -1}, {0.99f, 0.01f, -25, 0, 0, 0, 0, -1},
                                    {0.99f, 0.99f, -25, 12, 0, 0, 0, -1}, {0.01f, 0.99f, 25, 12, 0, 0, 0, -1}};
    expectAllEmitted(triangles, front, 4, true);

    int signVertices = 0, poleVertices = 0;
    for (const auto& triangle : triangles)
        for (const auto& v : triangle) {
            const float* p = v.position;
            bool wall = false;
            for (const auto& e : walls)
                wall = wall || matches(v, e, true);
            for (const auto& e : front)
                wall = wall || matches(v, e, true);
            // Sign cube: centre (0, 18, -1) turned to (0, 18, 1), edge 5.
            const bool sign = std::fabs(p[0]) <= 2.501f && p[1] >= 15.499f && p[1] <= 20.501f &&
                              std::fabs(p[2] - 1) <= 2.501f;
            // Pole: radius 1 about (0, y, 1), from the roof at 12 up to 17.
            const bool pole = std::fabs(std::hypot(p[0], p[2] - 1) - 1) < 2e-3f && p[1] >= 11.999f && p[1] <= 17.001f;
            signVertices += sign && !pole;
            poleVertices += pole;
            EXPECT_TRUE(wall || sign || pole) << p[0] << "," << p[1] << "," << p[2] << " tex " << v.tex[0] << ","
                                              << v.tex[1] << " normal " << v.normal[0] << "," << v.normal[1] << ","
                                              << v.normal[2];
        }
    EXPECT_EQ(signVertices, 6 * 2 * 3);   // six faces, two triangles each
    EXPECT_EQ(poleVertices, 10 * 10 * 2 * 3);   // 10 slices x 10 stacks of quads
}
