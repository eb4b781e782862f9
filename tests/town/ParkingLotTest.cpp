// Parking lot rectangle and the Spin behaviour's absolute angle.
#include <cmath>
#include "FeedbackCapture.h"
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "town/ParkingLot.h"

TEST(Spin, AngleIsRateTimesTimeAndReplacesEarlierTurns)
{
    KelObject car("NoName", &nameCounter);
    rotMatrix(car.transform, 'Y', static_cast<float>(-M_PI / 2));   // placed with a -90 degree turn
    // Elements 12 to 14 are the translation; distinct non-zero values show whether a turn disturbs
    // it.
    car.transform[12] = 7; car.transform[13] = 5; car.transform[14] = 20;
    Spin* spin = new Spin(&car, 0.005f);
    // Constructing the Spin is what puts it in its owner's list; the test never adds it itself.
    ASSERT_EQ(car.behaviors.size(), 1u);
    EXPECT_EQ(car.behaviors[0], spin);

    // The angle is 0.005 times the time: 314 gives 1.57 and 1000 gives 5. Going back to 0 in
    // between exposes turns that add up, since any leftover from 314 or from the -90 degree
    // placement would show.
    const struct { uint32_t time; float angle; } cases[] = {{314, 1.57f}, {0, 0}, {1000, 5.0f}};
    for (const auto& c : cases) {
        spin->advanceTo(c.time);
        Matrix expected;
        rotMatrix(expected, 'Y', c.angle);
        // Only the rotation columns, elements 0 to 11, are compared with the fresh matrix; the
        // translation has to match the car's own placement.
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(car.transform[i], expected[i], 1e-6) << "time " << c.time << " element " << i;
        EXPECT_EQ(car.transform[12], 7);
        EXPECT_EQ(car.transform[13], 5);
        EXPECT_EQ(car.transform[14], 20);
        EXPECT_EQ(spin->lastTime, c.time);
    }

    // Through the owner's advance it catches up in one call, with no stuck warning.
    spin->lastTime = 0;
    testing::internal::CaptureStdout();
    // The last case left lastTime at 1000, so without the reset to 0 the time 314 would lie in the
    // past.
    car.advanceTo(314);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NEAR(car.transform[0], std::cos(1.57f), 1e-6);
    EXPECT_NEAR(car.transform[8], std::sin(1.57f), 1e-6);
}

class ParkingLotTest : public GlTest {};

TEST_F(ParkingLotTest, AsphaltRectangleFacingUp)
{
    // The second size has odd sides: halves of 2.5 and 1.5 would come out as 2 and 1 in integer
    // division.
    const struct { int width, depth; float hw, hd; } sizes[] = {{60, 30, 30, 15}, {5, 3, 2.5f, 1.5f}};
    for (const auto& size : sizes) {
        ParkingLot lot(size.width, size.depth);
        FrameState fs;
        feedback::Options options;
        options.halfSize = 64;
        // A current colour other than white shows that the lot sets its own: the red and blue read
        // back below must be 1, not 0.2 and 0.4.
        glColor3f(0.2f, 0.3f, 0.4f);
        auto triangles = feedback::capture([&] { lot.draw(fs); }, options);
        ASSERT_EQ(triangles.size(), 2u);
        // Texture pair, then position. The texture runs 1.5 times across the width and once from
        // the +z edge to the -z edge, whatever the size.
        const float corners[4][5] = {{0, 1, -size.hw, 0, -size.hd}, {0, 0, -size.hw, 0, size.hd},
                                     {1.5f, 0, size.hw, 0, size.hd}, {1.5f, 1, size.hw, 0, -size.hd}};
        int found = 0;
        for (const auto& triangle : triangles) {
            // Counter-clockwise seen from +y: the triangle's normal points up.
            const float* a = triangle[0].position, *b = triangle[1].position, *c = triangle[2].position;
            // This is the y component of (b - a) x (c - a). For a = (-30, 0, -15), b = (-30, 0,
            // 15), c = (30, 0, 15) it is 30 * 60 - 0 * 30 = 1800, so the face points up.
            const float upward = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
            EXPECT_GT(upward, 0);
            for (const auto& v : triangle) {
                EXPECT_EQ(v.colour[0], 1);
                EXPECT_EQ(v.colour[2], 1);
                for (const auto& corner : corners)
                    if (feedback::near3(v.position, corner + 2, 1e-3f)) {
                        EXPECT_FLOAT_EQ(v.tex[0], corner[0]);
                        EXPECT_FLOAT_EQ(v.tex[1], corner[1]);
                        ++found;
                    }
            }
        }
        EXPECT_EQ(found, 6) << size.width << "x" << size.depth;
    }
}
