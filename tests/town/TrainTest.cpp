// The train's step and behaviour, vehicle placement, and its GL state handling (light 2, culling).
#include <cmath>
#include <gtest/gtest.h>
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "town/WindowFeedback.h"
#include "town/Train.h"

// Checks where the vehicle is placed, how stepping moves and wraps its state, how elapsed time
// becomes steps, and what drawing does to GL state. stepTrain advances trackPos, which runs over
// the four track segments, and the tick counter; vehiclePlacement turns trackPos into a position,
// a point ahead and two angles. For timed runs a runTrain is constructed on the train first, and
// advanceTo then moves that object's lastTime along with the train.
TEST(Train, StartsAtControlPointOneHeadingTowardsMinusX)
{
    for (int style : {1, 0}) {
        Train train(style, 0);
        EXPECT_EQ(train.trackPos, 0);
        EXPECT_EQ(train.tick, 1);
        Point3 P, Q;
        float yaw, pitch;
        train.vehiclePlacement(P, Q, yaw, pitch);
        EXPECT_NEAR(P.x, 0, 1e-5);
        EXPECT_NEAR(P.y, style == 0 ? 9 : 5, 1e-5);   // style 0 rides on the rail
        EXPECT_NEAR(P.z, 75, 1e-5);
        EXPECT_LT(Q.x, P.x);
        EXPECT_NEAR(pitch, 0, 1e-4);
        // glRotatef(yaw) about y turns the engine's +z to (sin yaw, 0, cos yaw): towards -x.
        const double yawRadians = yaw * M_PI / 180;
        // Comparing the sine accepts -90 and 270 degrees alike, as they are the same rotation.
        EXPECT_NEAR(std::sin(yawRadians), -1, 1e-3);
    }
}

TEST(Train, LapOf400StepsWrapsOn401st)
{
    Train train(1, 1);
    // A step is about 0.01 of a segment, so 100 steps reach the second control point, (-75, 5, 0).
    for (int i = 0; i < 100; ++i)
        stepTrain(&train, 1, 1);
    Point3 P, Q;
    float yaw, pitch;
    train.vehiclePlacement(P, Q, yaw, pitch);
    EXPECT_NEAR(P.x, -75, 0.05);
    EXPECT_NEAR(P.z, 0, 0.1);
    for (int i = 100; i < 400; ++i)
        stepTrain(&train, 1, 1);
    // Adding the step 400 times in float ends just short of 4, so the wrap falls on the next step
    // and leaves a remainder below one step.
    EXPECT_LT(train.trackPos, 4.0f);
    EXPECT_GT(train.trackPos, 3.99f);
    stepTrain(&train, 1, 1);
    EXPECT_GT(train.trackPos, 0.0f);
    EXPECT_LT(train.trackPos, 0.01f);
}

TEST(Train, TickWrapsAfter2000)
{
    // tick starts at 1 and takes the 2001 values 0 to 2000, so 4001 steps give 4002 = 2 * 2001,
    // which is 0 again.
    const struct { int steps, tick; } cases[] = {{1, 2}, {1999, 2000}, {2000, 0}, {2001, 1}, {4001, 0}};
    for (const auto& c : cases) {
        Train train(1, 1);
        for (int i = 0; i < c.steps; ++i)
            stepTrain(&train, 1, 1);
        EXPECT_EQ(train.tick, c.tick) << c.steps << " steps";
    }
}

TEST(Train, TrackPositionExactlyNDrawsLikeZero)
{
    Train train(1, 1);
    Point3 P0, Q0, P4, Q4;
    float yaw0, pitch0, yaw4, pitch4;
    train.vehiclePlacement(P0, Q0, yaw0, pitch0);
    // Stepping may leave trackPos at up to 4.0 inclusive, so placement has to accept the end of
    // the last segment as the start of the first.
    train.trackPos = 4.0f;
    train.vehiclePlacement(P4, Q4, yaw4, pitch4);
    // Exact comparison: a lap's end must give the very same numbers as its start, not merely close
    // ones.
    EXPECT_EQ(P4.x, P0.x);
    EXPECT_EQ(P4.z, P0.z);
    EXPECT_EQ(yaw4, yaw0);
}

TEST(RunTrain, StepsEvery25MsWhateverTheSpeed)
{
    Train slow(1, 1), fast(1, 1);
    runTrain slowRun(&slow, 0.5f), fastRun(&fast, 2.0f);
    const struct { uint32_t to; int steps; bool warns; } advances[] = {
        {100, 4, false},    // 4 steps of 25 ms
        {300, 8, false},    // exactly 200 ms behind: 8 calls, no warning
        {501, 9, true},     // more than 200 ms: 9 calls and the warning
        {2000, 10, true},   // far behind: capped at 10 steps (250 ms), catches up later
    };
    int expectedSteps = 0;
    for (const auto& a : advances) {
        testing::internal::CaptureStdout();
        slow.advanceTo(a.to);
        // The capture ends before the fast train advances, so only the slow train's output is
        // compared.
        const std::string printed = testing::internal::GetCapturedStdout();
        fast.advanceTo(a.to);
        expectedSteps += a.steps;
        EXPECT_EQ(printed, a.warns ? "Warning! stuck behavior!\n" : "") << "advance to " << a.to;
        // lastTime counts whole steps and may pass the requested time: from 300, eight steps reach
        // 500, still short of 501, so a ninth takes it to 525. The capped advance to 2000 then
        // stops at 775.
        EXPECT_EQ(slowRun.lastTime, static_cast<uint32_t>(25 * expectedSteps)) << "advance to " << a.to;
        EXPECT_EQ(slow.tick, 1 + expectedSteps);
        // The two runs differ only in the speed given to runTrain, and their positions must still
        // be identical.
        EXPECT_EQ(slow.trackPos, fast.trackPos);
    }
}

TEST(RunTrain, HoursOfSimulatedTimeStayInRange)
{
    Train train(1, 1);
    runTrain run(&train, 2.0f);
    // Swallows the warning printed on each of the 27000 advances; with 10 steps apiece, tick
    // passes through its wrap many times.
    testing::internal::CaptureStdout();
    // Three hours in long ticks (400 ms: always behind, always warning).
    for (uint32_t t = 400; t <= 3u * 3600 * 1000; t += 400) {
        train.advanceTo(t);
        ASSERT_GE(train.trackPos, 0.0f);
        ASSERT_LE(train.trackPos, 4.0f);
        ASSERT_GE(train.tick, 0);
        ASSERT_LE(train.tick, 2000);
    }
    testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------------------------
// GL state

class TrainDrawing : public GlTest {
protected:
    FrameState fs;
    void SetUp() override
    {
        GlTest::SetUp();
        orthoForFeedback(200);
    }
};

TEST_F(TrainDrawing, SaucerPlacesLightTwoAtItsCentre)
{
    Train saucer(1, 1);
    // GL stores a light position in eye coordinates, using the modelview current at the call. From
    // identity, the translation plus the start point (0, 5, 75) gives (10, 25, 105).
    glLoadIdentity();
    glTranslatef(10, 20, 30);
    glEnable(GL_LIGHTING);
    saucer.draw(fs);
    GLfloat position[4];
    glGetLightfv(GL_LIGHT2, GL_POSITION, position);
    EXPECT_NEAR(position[0], 10, 1e-4);
    EXPECT_NEAR(position[1], 25, 1e-4);
    EXPECT_NEAR(position[2], 105, 1e-4);
    EXPECT_NEAR(position[3], 1, 1e-6);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    // The engine never touches light 2.
    const GLfloat marker[4] = {1, 2, 3, 0};
    // Under the identity the marker is stored unchanged, so any later write by the engine would
    // show against it.
    glLoadIdentity();
    glLightfv(GL_LIGHT2, GL_POSITION, marker);
    Train engine(0, 0);
    glTranslatef(10, 20, 30);
    engine.draw(fs);
    glGetLightfv(GL_LIGHT2, GL_POSITION, position);
    EXPECT_EQ(position[0], 1);
    EXPECT_EQ(position[2], 3);
    EXPECT_EQ(position[3], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TrainDrawing, DrawsWithoutCullingAndRestoresOnlyWhenTheFrameCulls)
{
    glDisable(GL_LIGHTING);
    // Track style 0 keeps the rail in the picture for both vehicles.
    for (int vehicle : {0, 1}) {
        Train train(0, vehicle);
        bool ok = false;
        fs.backfaceCull = 0;
        glDisable(GL_CULL_FACE);
        // Baseline count with culling off. Feedback mode omits culled polygons, so the count taken
        // later with culling on can match only if draw switches it off itself.
        const size_t unculled = captureFeedback([&] { train.draw(fs); }, ok).size();
        ASSERT_TRUE(ok);
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "no culling is switched on when the frame has none";

        fs.backfaceCull = 1;
        glEnable(GL_CULL_FACE);
        // Sets a known mode, so the check below shows that draw leaves it as it was.
        glCullFace(GL_BACK);
        const size_t whileCulling = captureFeedback([&] { train.draw(fs); }, ok).size();
        ASSERT_TRUE(ok);
        // Nothing was culled away: the rail's inner faces and the saucer's cones all came through.
        EXPECT_EQ(whileCulling, unculled) << "vehicle " << vehicle;
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        GLint mode;
        glGetIntegerv(GL_CULL_FACE_MODE, &mode);
        EXPECT_EQ(mode, GL_BACK);
    }
    // The GL context is shared between tests, so culling is not left on for the next one.
    glDisable(GL_CULL_FACE);
}
