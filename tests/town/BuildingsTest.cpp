// Power plant and bunker: the scan sweep, the hour's tilt, patch creation and GL state.
#include <cmath>
#include <gtest/gtest.h>
#include "FeedbackCapture.h"
#include "FixedPipeline.h"
#include "app/FrameState.h"
#include "resources/SearchPaths.h"
#include "town/Buildings.h"
#include "town/WindowFeedback.h"

// Calling the behaviour directly makes each advanceTo(0) one step, whatever the time passed. A
// step moves the angle by 2 degrees, so 90 steps reach 180, and a step taken at either end only
// flips sweepingUp. A whole cycle is therefore 182 steps: 90 up, a turn, 90 down, a turn.
TEST(Scan, SweepsUpTurnsAtTopAndBottom)
{
    Bunker bunker;
    scan sweep(&bunker);
    // The constructor has registered the behaviour with the bunker, which is how bunker.advanceTo
    // reaches it in the next test.
    EXPECT_EQ(bunker.behaviors.size(), 1u);
    for (int i = 0; i < 90; ++i)
        sweep.advanceTo(0);
    EXPECT_EQ(bunker.scanAngle, 180);
    // Each step adds 31 ms to lastTime. Turning steps count too, which is why the final check
    // expects 183 steps' worth although only 181 of them moved the angle.
    EXPECT_EQ(sweep.lastTime, 90u * 31);
    sweep.advanceTo(0);   // 91st: only turns
    EXPECT_EQ(bunker.scanAngle, 180);
    EXPECT_EQ(sweep.sweepingUp, 0);
    sweep.advanceTo(0);
    EXPECT_EQ(bunker.scanAngle, 178);
    // Call 92 has already gone down to 178, so the 89 calls here take off 178 degrees and end on 0
    // at call 181.
    for (int i = 92; i < 181; ++i)
        sweep.advanceTo(0);
    EXPECT_EQ(bunker.scanAngle, 0);
    sweep.advanceTo(0);   // 182nd: only turns
    EXPECT_EQ(bunker.scanAngle, 0);
    EXPECT_EQ(sweep.sweepingUp, 1);
    sweep.advanceTo(0);
    EXPECT_EQ(bunker.scanAngle, 2);
    EXPECT_EQ(sweep.lastTime, 183u * 31);
}

TEST(Scan, WorldAdvanceRunsAtMostTenStepsAndStaysInRange)
{
    Bunker bunker;
    scan sweep(&bunker);
    testing::internal::CaptureStdout();
    // 248 / 31 = 8 steps of 2 degrees give 16.
    bunker.advanceTo(248);   // 8 steps, no warning
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(bunker.scanAngle, 16);
    testing::internal::CaptureStdout();
    // Another 1000 ms would need 32 steps, but the cap of ten moves the angle only 20 degrees,
    // from 16 to 36.
    bunker.advanceTo(248 + 1000);   // far behind: 10 steps, warning
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning! stuck behavior!\n");
    EXPECT_EQ(bunker.scanAngle, 36);
    testing::internal::CaptureStdout();
    // Two hours in 300 ms calls, each a little under ten steps long, cross both turning points
    // many times. The angle has to stay even, since it starts at 0 and moves by 2.
    for (uint32_t t = 2000; t < 2u * 3600 * 1000; t += 300) {
        bunker.advanceTo(t);
        ASSERT_GE(bunker.scanAngle, 0);
        ASSERT_LE(bunker.scanAngle, 180);
        ASSERT_EQ(bunker.scanAngle % 2, 0);
    }
    testing::internal::GetCapturedStdout();
}

// The hours sit on both sides of each change of band: 6 and 7, 10 and 11, 14 and 15, 18 and 19.
// Both 0 and 24 are accepted, and take the outermost tilts.
TEST(Bunker, TiltFollowsTheHour)
{
    const struct { int hour; float degrees; } cases[] = {{0, -45}, {6, -45}, {7, -22.5f}, {10, -22.5f}, {11, 0},
                                                         {12, 0}, {14, 0}, {15, 22.5f}, {18, 22.5f}, {19, 45},
                                                         {20, 45}, {24, 45}};
    for (const auto& c : cases)
        EXPECT_EQ(dishTilt(c.hour), c.degrees) << "hour " << c.hour;
}

// ---------------------------------------------------------------------------------------------
// GL

// The bunker draws without its shader: these tests are about geometry and state.
class BuildingDrawing : public FixedPipelineTest<Bunker> {
protected:
    FrameState fs;
    // texturePaths is global, so the fixture keeps the old list and puts it back for whatever test
    // runs next.
    std::vector<const char*> savedTexturePaths;
    void SetUp() override
    {
        FixedPipelineTest::SetUp();
        savedTexturePaths = texturePaths;
        texturePaths.assign(1, SOURCE_DIR "/Textures/Textures");
        orthoForFeedback(100);
        // Without lighting the captured colours are the ones the drawing code sets, so the tests
        // can pick out parts by colour.
        glDisable(GL_LIGHTING);
    }
    void TearDown() override
    {
        texturePaths = savedTexturePaths;
        glDisable(GL_CULL_FACE);
    }
};

TEST_F(BuildingDrawing, PowerPlantShowsStackInsidesAndLeavesBackCullingOn)
{
    PowerPlant plant;
    bool ok = false;
    testing::internal::CaptureStdout();   // a missing texture is reported, not fatal
    fs.backfaceCull = 0;
    glDisable(GL_CULL_FACE);
    const size_t everything = captureFeedback([&] { plant.draw(fs); }, ok).size();
    ASSERT_TRUE(ok);
    fs.backfaceCull = 1;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);   // the plant sets back-face culling again, whatever was set
    glLoadIdentity();
    // Tilting about x turns upward-facing surfaces towards the viewer.
    glRotatef(30, 1, 0, 0);
    const auto culled = captureFeedback([&] { plant.draw(fs); }, ok);
    ASSERT_TRUE(ok);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // The mode was GL_FRONT before the draw, so reading GL_BACK shows that the draw itself set it.
    GLint mode;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    EXPECT_EQ(mode, GL_BACK);
    // The box lost some faces to culling; the stacks (grey) lost none.
    EXPECT_LT(culled.size(), everything);
    glDisable(GL_CULL_FACE);
    const auto all = captureFeedback([&] { plant.draw(fs); }, ok);
    EXPECT_EQ(countPolygonsColored(culled, 191, 191, 191), countPolygonsColored(all, 191, 191, 191));
    // Keeps the equality above from passing as 0 == 0 if the grey ever changes.
    EXPECT_GT(countPolygonsColored(all, 191, 191, 191), 0);
}

TEST_F(BuildingDrawing, BunkerBuildsItsPatchesOnceAndRestoresState)
{
    Bunker bunker;
    // The patches are made by the first draw, not by the constructor.
    EXPECT_FALSE(bunker.dome);
    // Known values set before drawing, for the state checks at the end to compare with.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LESS);
    fs.backfaceCull = 1;
    fs.hour = 12;
    const int counterBefore = nameCounter;
    testing::internal::CaptureStdout();
    glLoadIdentity();
    glTranslatef(0, -30, 0);
    bunker.draw(fs);
    ASSERT_TRUE(bunker.dome && bunker.dishInner && bunker.dishOuter);
    EXPECT_EQ(nameCounter, counterBefore + 3);
    // Borrowed pointers: the bunker owns the patches. Comparing addresses after the second draw
    // shows they were kept, and nameCounter would also expose a patch rebuilt at the same address.
    const bezierPatch* patches[3] = {bunker.dome.get(), bunker.dishInner.get(), bunker.dishOuter.get()};
    const unsigned lists[3] = {patches[0]->displayList, patches[1]->displayList, patches[2]->displayList};
    for (unsigned list : lists)
        EXPECT_TRUE(glIsList(list));
    EXPECT_EQ(patches[0]->turnZ, 180);
    EXPECT_EQ(patches[1]->turnZ, 0);
    EXPECT_EQ(patches[2]->turnZ, 180);

    bunker.draw(fs);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nameCounter, counterBefore + 3);
    EXPECT_EQ(bunker.dome.get(), patches[0]);
    EXPECT_EQ(bunker.dishInner.get(), patches[1]);
    EXPECT_EQ(bunker.dishOuter.get(), patches[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(patches[i]->displayList, lists[i]);

    // The attribute groups came back and no program is current.
    GLint value;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    // GL returns two modes here, front then back, so the query needs room for both.
    GLint polygonModes[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    EXPECT_EQ(polygonModes[1], GL_FILL);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    GLfloat lineWidth;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    // A depth of 1 means that every matrix pushed while drawing was popped.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BuildingDrawing, AntennaAndDishTurnWithTheSweepAndLeanWithTheHour)
{
    // The dish (white) is symmetric about its axis, so the mean of its vertices lies on that axis,
    // which stands on the roof's centre (0, 10, 0): turned scanAngle about y, after the hour's lean about x.
    const struct { int scanAngle, hour; float lean; } cases[] = {
        {0, 12, 0}, {0, 6, -45}, {90, 6, -45}, {60, 20, 45}, {150, 8, -22.5f}, {30, 16, 22.5f}};
    Bunker bunker;
    feedback::Options options;
    options.halfSize = 48;
    for (const auto& c : cases) {
        // Set directly, with no scan attached, so the angle is exactly the case's.
        bunker.scanAngle = c.scanAngle;
        fs.hour = c.hour;
        testing::internal::CaptureStdout();   // a missing texture is reported, not fatal
        const feedback::Triangles triangles = feedback::capture([&] { bunker.draw(fs); }, options);
        testing::internal::GetCapturedStdout();
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (const auto& triangle : triangles)
            for (const auto& v : triangle)
                if (v.colour[0] == 1 && v.colour[1] == 1 && v.colour[2] == 1) {
                    for (int k = 0; k < 3; ++k)
                        sum[k] += v.position[k];
                    ++count;
                }
        ASSERT_GT(count, 0);
        // The mean is taken relative to the roof's centre at y = 10, then normalised, because only
        // its direction matters and not its distance.
        float axis[3] = {static_cast<float>(sum[0] / count), static_cast<float>(sum[1] / count - 10),
                         static_cast<float>(sum[2] / count)};
        normalizeVec(axis);
        const float lean = c.lean * static_cast<float>(M_PI) / 180, sweep = c.scanAngle * static_cast<float>(M_PI) / 180;
        // The upright axis (0, 1, 0) leaned about x becomes (0, cos lean, sin lean), and the turn
        // about y then shares its z between x and z. For scanAngle 90 at hour 6 the lean is -45,
        // giving about (-0.707, 0.707, 0). Turning before leaning would give (0, 0.707, -0.707)
        // instead.
        const float expected[3] = {std::sin(lean) * std::sin(sweep), std::cos(lean), std::sin(lean) * std::cos(sweep)};
        EXPECT_TRUE(feedback::near3(axis, expected, 0.01f))
            << "scanAngle " << c.scanAngle << " hour " << c.hour << ": axis " << axis[0] << "," << axis[1] << ","
            << axis[2] << " expected " << expected[0] << "," << expected[1] << "," << expected[2];
    }
}
