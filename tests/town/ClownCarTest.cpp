// Clown car normals and drawing, and the DriveAround behaviour's legs and turns.
#include <cmath>
#include <gtest/gtest.h>
#include "FixedPipeline.h"
#include "app/FrameState.h"
#include "town/ClownCar.h"
#include "town/WindowFeedback.h"

TEST(ClownCar, BodyFaceAndVertexNormals)
{
    float body[8][6], faces[6][3];
    ClownCar::fillBody(body);
    ClownCar::computeNormals(body, faces);
    const float noseX = 5 / std::sqrt(34.0f), noseY = 3 / std::sqrt(34.0f);   // (25, 15, 0) normalised
    const float expectedFaces[6][3] = {{0, 0, 1}, {0, 0, -1}, {noseX, noseY, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(faces[f][c], expectedFaces[f][c], 1e-6) << "face " << "ABCDEF"[f] << " component " << c;
    // Each vertex normal is the plain mean of its three faces from the fixed table.
    const float expectedVertices[8][3] = {
        {0, 0, 1.0f / 3},                         // D + A + F
        {0, -1.0f / 3, 0},                        // F + A + B
        {noseX / 3, noseY / 3, 0},                // A + B + C
        {noseX / 3, (noseY + 1) / 3, 1.0f / 3},   // C + A + D
        {-1.0f / 3, 0, 0},                        // E + D + F
        {-1.0f / 3, 0, 0},                        // E + D + F
        {(noseX - 1) / 3, noseY / 3, -1.0f / 3},  // E + B + C
        {(noseX - 1) / 3, (noseY + 1) / 3, 0}};   // D + C + E
    for (int v = 0; v < 8; ++v)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(body[v][3 + c], expectedVertices[v][c], 1e-6) << "vertex " << v << " component " << c;
}

TEST(ClownCar, CabinFaceNormalsPointOutwards)
{
    float cabin[8][6], faces[6][3];
    ClownCar::fillCabin(cabin);
    ClownCar::computeNormals(cabin, faces);
    const int faceVertices[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}};
    float centre[3] = {0, 0, 0};
    for (auto& record : cabin)
        for (int c = 0; c < 3; ++c)
            centre[c] += record[c] / 8;
    for (int f = 0; f < 6; ++f) {
        float outward = 0, length = 0;
        for (int c = 0; c < 3; ++c) {
            float faceCentre = 0;
            for (int v : faceVertices[f])
                faceCentre += cabin[v][c] / 4;
            outward += faces[f][c] * (faceCentre - centre[c]);
            length += faces[f][c] * faces[f][c];
        }
        EXPECT_GT(outward, 0) << "face " << "ABCDEF"[f];
        EXPECT_NEAR(length, 1, 1e-5) << "face " << "ABCDEF"[f];
    }
}

// ---------------------------------------------------------------------------------------------
// DriveAround

TEST(DriveAround, ExactlyFortyTurnsAndKeepsPosition)
{
    ClownCar car;
    DriveAround drive(&car, 10);
    drive.advanceTo(0);   // now == lastTime: nothing moves
    EXPECT_EQ(car.transform[12], 0);
    EXPECT_EQ(drive.travelled, 0);

    drive.advanceTo(3900);   // 39 units along +x, no turn yet
    EXPECT_NEAR(car.transform[12], 39, 1e-4);
    EXPECT_EQ(drive.turns, 0);
    drive.advanceTo(4000);   // reaches exactly 40
    EXPECT_EQ(drive.turns, 1);
    EXPECT_EQ(drive.travelled, 0);
    EXPECT_EQ(drive.direction, -1);
    EXPECT_NEAR(car.transform[12], 40, 1e-4);
    EXPECT_NEAR(car.transform[13], 0, 1e-6);
    EXPECT_NEAR(car.transform[14], 0, 1e-6);
    // Now exactly a half turn about y: nose towards -x.
    EXPECT_NEAR(car.transform[0], -1, 1e-6);
    EXPECT_NEAR(car.transform[10], -1, 1e-6);
    EXPECT_EQ(car.transform[5], 1);
    drive.advanceTo(4000);
    EXPECT_NEAR(car.transform[12], 40, 1e-4);
}

TEST(DriveAround, LegsShuttleWithDirectionCycle)
{
    ClownCar car;
    car.transform[13] = 5;
    DriveAround drive(&car, 10);
    // One leg of 40 units per 4 s advance; after each turn: direction and position.
    const struct { int direction; float x; } legs[] = {{-1, 40}, {-1, 80}, {1, 120}, {1, 80}, {-1, 40}, {-1, 80}, {1, 120}};
    uint32_t now = 0;
    for (const auto& leg : legs) {
        now += 4000;
        drive.advanceTo(now);
        EXPECT_EQ(drive.direction, leg.direction) << "turn " << drive.turns;
        EXPECT_NEAR(car.transform[12], leg.x, 1e-3) << "turn " << drive.turns;
        EXPECT_EQ(car.transform[13], 5);
    }
    EXPECT_EQ(drive.turns, 7);
}

TEST(DriveAround, QuarterTurnedCarFirstMovesAlongPlusZ)
{
    ClownCar car;
    rotMatrix(car.transform, 'y', static_cast<float>(M_PI / 2));
    DriveAround drive(&car, 10);
    drive.advanceTo(1000);
    EXPECT_NEAR(car.transform[14], 10, 1e-4);
    EXPECT_NEAR(car.transform[12], 0, 1e-4);
    drive.advanceTo(4000);   // turn: from now on along the x axis, nose towards -x
    EXPECT_NEAR(car.transform[14], 40, 1e-3);
    drive.advanceTo(5000);
    EXPECT_NEAR(car.transform[14], 40, 1e-3);
    EXPECT_NEAR(car.transform[12], 10, 1e-3);
}

TEST(DriveAround, HoursOfShortAndLongTicksStayOnTheRoute)
{
    ClownCar car;
    DriveAround drive(&car, 10);
    uint32_t now = 0;
    for (int i = 0; i < 200000; ++i) {
        now += (i % 100 == 0) ? 3000 : 17;   // frames with the odd long stall
        drive.advanceTo(now);
        ASSERT_GE(car.transform[12], -0.5f);
        ASSERT_LE(car.transform[12], 150.0f);
        ASSERT_TRUE(drive.direction == 1 || drive.direction == -1);
    }
    EXPECT_GT(drive.turns, 100);
}

// ---------------------------------------------------------------------------------------------
// GL

// Fixed-function: the tests read colours back.
class ClownCarDrawing : public FixedPipelineTest<ClownCar> {
protected:
    FrameState fs;
    void SetUp() override
    {
        FixedPipelineTest::SetUp();
        orthoForFeedback(20);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
    }
};

TEST_F(ClownCarDrawing, OutlinesWheelsAndRestoredState)
{
    ClownCar car;
    glColor3f(1, 1, 1);
    glLoadIdentity();
    glRotatef(20, 1, 0, 0);
    glRotatef(30, 0, 1, 0);
    bool ok = false;
    const auto primitives = captureFeedback([&] { car.draw(fs); }, ok);
    ASSERT_TRUE(ok);
    // The outline pass draws back faces as black lines.
    int blackLines = 0;
    for (const FeedbackPrimitive& p : primitives)
        if (p.token == GL_LINE_TOKEN && p.vertices[0].r == 0 && p.vertices[0].g == 0 && p.vertices[0].b == 0)
            ++blackLines;
    EXPECT_GT(blackLines, 0);
    // The frame's culling and the client arrays are as before; the colour is left black.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    GLint value;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);

    // The lowest point is the wheels' bottom at y = -5.5: seen unturned, window y = (-5.5/20 + 1) * 128.
    glLoadIdentity();
    const auto unturned = captureFeedback([&] { car.draw(fs); }, ok);
    float lowest = 1e9f;
    for (const FeedbackPrimitive& p : unturned)
        for (const FeedbackVertex& v : p.vertices)
            lowest = std::min(lowest, v.y);
    EXPECT_NEAR(lowest, (1 - 5.5f / 20) * 128, 1e-3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
