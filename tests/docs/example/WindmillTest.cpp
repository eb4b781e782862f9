// The worked example of docs/ARCHITECTURE.md: its layout row, its behaviour, riding it, and its drawing.
#include <cmath>
#include "town/FeedbackCapture.h"
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "docs/example/Windmill.h"

namespace {

// A world of its own for the test, put back afterwards: the shipped town is never touched.
struct TestWorld {
    std::vector<KelObject*> saved = theWorld;
    TestWorld() { theWorld.clear(); }
    ~TestWorld() { theWorld = saved; }
};

} // namespace

TEST(Windmill, LayoutRowPlacesARidableMillWhoseSailsTurnWithTime)
{
    TestWorld world;
    Windmill* mill = addWindmill(100, 0, -50, static_cast<float>(M_PI / 2));
    ASSERT_EQ(theWorld.size(), 1u);
    EXPECT_EQ(theWorld[0], mill);
    EXPECT_TRUE(mill->ridable);
    ASSERT_EQ(mill->behaviors.size(), 1u);

    // Through the owner's advance, as the idle tick runs it: one call catches up, no stuck warning.
    testing::internal::CaptureStdout();
    mill->advanceTo(1000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FLOAT_EQ(mill->sailAngle, 2.0f);
    EXPECT_EQ(mill->behaviors[0]->lastTime, 1000u);

    // Ridden: the eye is at the top of the tower and looks along the mill's local -z, which the
    // quarter turn about y points along world -x.
    Matrix view;
    mill->cameraMatrix(view);
    const struct { float world[3], eye[3]; } points[] = {
        {{100, 10, -50}, {0, 0, 0}},      // the eye itself
        {{90, 10, -50}, {0, 0, -10}},     // 10 ahead
        {{100, 15, -50}, {0, 5, 0}},      // 5 above
    };
    for (const auto& p : points) {
        float e[3];
        transformPoint(view, p.world[0], p.world[1], p.world[2], e[0], e[1], e[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(e[k], p.eye[k], 1e-4) << p.world[0] << " " << p.world[1] << " " << p.world[2];
    }
}

class WindmillTest : public GlTest {};

TEST_F(WindmillTest, SailsTurnAboutTheHubAndTheRiddenMillIsNotDrawn)
{
    TestWorld world;
    Windmill* mill = addWindmill(0, 0, 0, 0);
    FrameState fs;
    fs.camera = nullptr;
    for (float angle : {0.0f, static_cast<float>(M_PI / 6)}) {
        mill->sailAngle = angle;
        feedback::Options options;
        options.halfSize = 32;
        const feedback::Triangles triangles = feedback::capture([&] { drawObjects(theWorld, fs); }, options);
        // The white sail corners farthest from the hub lie sailLength out along each sail, one a side.
        int tips = 0;
        for (const auto& triangle : triangles)
            for (const auto& v : triangle) {
                if (v.colour[0] < 0.99f || v.colour[2] < 0.99f)
                    continue;   // the tower
                const float dx = v.position[0], dy = v.position[1] - Windmill::hubHeight;
                EXPECT_NEAR(v.position[2], Windmill::hubOut, 1e-3);
                const float along = dx * std::cos(angle) + dy * std::sin(angle);
                const float across = -dx * std::sin(angle) + dy * std::cos(angle);
                if (std::fabs(along - Windmill::sailLength) < 1e-3f && std::fabs(std::fabs(across) - 1) < 1e-3f)
                    ++tips;
            }
        EXPECT_GT(tips, 0) << "no sail reaches along the angle " << angle;
        EXPECT_GE(triangles.size(), 12u + 8u) << "six tower faces and four sails";
    }

    // Looked through, the mill is skipped by the drawing pass with everything it draws.
    fs.camera = mill;
    EXPECT_TRUE(feedback::capture([&] { drawObjects(theWorld, fs); }).empty());
}
