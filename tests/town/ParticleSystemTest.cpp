// Particle system: birth and rebirth from a seeded rand(), colour cycling, motion, and the sprites drawn.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "FeedbackCapture.h"
#include "FixedPipeline.h"
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "town/ParticleSystem.h"

namespace {
// Red, then yellow. They differ only in green, so a particle's g of 0 or 1 doubles as its colour
// index in the checks below.
const float twoColours[6] = {1, 0, 0, 1, 1, 0};

// The limits start inverted, so the first value added becomes both low and high.
struct Range { float low = 1e9f, high = -1e9f; void add(float v) { low = std::min(low, v); high = std::max(high, v); } };
}

TEST(ParticleBirth, RangesOrderOfRandomDrawsAndColours)
{
    // The exact limits asserted below need both ends of each range to turn up, hence a fixed seed
    // and thousands of draws over at most 200 distinct values.
    srand(2024);
    const int count = 3000;
    // After the colour array come the index of the last colour, the three lastEye floats, the
    // rising flag, the angle and the particle count.
    ParticleSystem fountain(twoColours, 1, -10, 15, -10, 0, 0, count);
    EXPECT_EQ(fountain.lastEye[1], 15);
    Range fade, vx, vy, vz, accel;
    for (int i = 0; i < count; ++i) {
        const ParticleSystem::Particle& p = fountain.particles[i];
        EXPECT_EQ(p.life, 1);
        EXPECT_EQ(p.x, 0); EXPECT_EQ(p.y, 0); EXPECT_EQ(p.z, 0);
        EXPECT_EQ(p.g, i % 2 ? 1 : 0) << "births alternate between the two colours";
        fade.add(p.fade); vx.add(p.vx); vy.add(p.vy); vz.add(p.vz);
        accel.add(p.ax); accel.add(p.ay); accel.add(p.az);
    }
    // A draw modulo 100 gives 0 to 99; divided by 1000 and raised by 0.003 it runs from 0.003 to
    // 0.102.
    EXPECT_FLOAT_EQ(fade.low, 0.003f);  EXPECT_FLOAT_EQ(fade.high, 0.102f);
    // Each velocity has 50 possible values. Only vx is lowered by 26 instead of 25, which moves
    // its range to -26 to 23.
    EXPECT_EQ(vx.low, -26); EXPECT_EQ(vx.high, 23);
    EXPECT_EQ(vy.low, -25); EXPECT_EQ(vy.high, 24);
    EXPECT_EQ(vz.low, -25); EXPECT_EQ(vz.high, 24);
    // Draws of 0 to 199, less 100, over 1000, plus 0.003, run from -0.097 to 0.102; the three axes
    // share one range.
    EXPECT_FLOAT_EQ(accel.low, -0.097f); EXPECT_FLOAT_EQ(accel.high, 0.102f);

    // Seven draws per particle, in the order fade, vx, vy, vz, ax, ay, az.
    srand(77);
    ParticleSystem one(twoColours, 1, 0, 0, 0, 0, 0, 1);
    // Reseeding replays the numbers the constructor consumed, so k[i] is its draw number i. An
    // added, dropped or reordered draw in the constructor breaks the checks below.
    srand(77);
    int k[7];
    for (int& draw : k)
        draw = rand();
    const ParticleSystem::Particle& p = one.particles[0];
    EXPECT_FLOAT_EQ(p.fade, (k[0] % 100) / 1000.0f + 0.003f);
    EXPECT_EQ(p.vx, k[1] % 50 - 26);
    EXPECT_EQ(p.vy, k[2] % 50 - 25);
    EXPECT_EQ(p.vz, k[3] % 50 - 25);
    // The seventh draw reaching az confirms that ax and ay used up the two before it.
    EXPECT_FLOAT_EQ(p.az, (k[6] % 200 - 100) / 1000.0f + 0.003f);

    // Rising systems draw no acceleration and all climb at 0.8; one colour means no cycling.
    ParticleSystem rising(twoColours + 3, 0, 0, 0, 0, 1, 0, 4);
    // The array pointer was moved on by three floats to yellow, and with last index 0 every birth
    // takes that colour, so g stays 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rising.particles[i].ax, 0);
        EXPECT_FLOAT_EQ(rising.particles[i].ay, 0.8f);
        EXPECT_EQ(rising.particles[i].az, 0);
        EXPECT_EQ(rising.particles[i].g, 1);
    }
    ParticleSystem empty(twoColours, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(empty.particles, nullptr);
}

TEST(ParticleRebirth, WiderRangesAndColoursContinueTheCycle)
{
    srand(99);
    ParticleSystem fountain(twoColours, 1, 0, 0, 0, 0, 0, 3);   // colours red, yellow, red
    // The three births took colours 0, 1 and 0, which leaves the cycle at 1 for the first rebirth.
    EXPECT_EQ(fountain.nextColour, 1);
    Range vx, vy, vz, fade;
    for (int i = 0; i < 3000; ++i) {
        ParticleSystem::Particle& p = fountain.particles[i % 3];
        // A position off the origin lets the check on x prove that rebirth moves the particle
        // back.
        p.x = 5;
        p.life = -0.01f;
        // Read before the call, because rebirth takes this colour and moves the cycle on.
        const int colour = fountain.nextColour;
        fountain.rebirth(p);
        EXPECT_EQ(p.g, colour);
        EXPECT_EQ(p.life, 1);
        EXPECT_EQ(p.x, 0);
        vx.add(p.vx); vy.add(p.vy); vz.add(p.vz); fade.add(p.fade);
    }
    // Rebirth velocities have 60 possible values, against 50 at birth, and each axis has its own
    // offset: -31 to 28, -29 to 30 and -30 to 29. The fade range is the same as at birth.
    EXPECT_EQ(vx.low, -31); EXPECT_EQ(vx.high, 28);
    EXPECT_EQ(vy.low, -29); EXPECT_EQ(vy.high, 30);
    EXPECT_EQ(vz.low, -30); EXPECT_EQ(vz.high, 29);
    EXPECT_FLOAT_EQ(fade.low, 0.003f); EXPECT_FLOAT_EQ(fade.high, 0.102f);
}

TEST(ParticleStep, MotionPerFrameAndRebirthOnlyBelowZero)
{
    ParticleSystem fountain(twoColours, 1, 0, 0, 0, 0, 0, 1);
    ParticleSystem::Particle& p = fountain.particles[0];
    // The fields run life, fade, colour, position, velocity, acceleration. A step takes 8 times
    // fade off life, so 0.125 brings 1 down to exactly 0 with no rounding.
    p = {1, 0.125f, 1, 0, 0, 0, 0, 0, 50, 30, -100, 1, 0.8f, 2};
    fountain.step(p);
    // The position moves by the velocity held before this step's acceleration: 50 / 500 is 0.1,
    // where the updated 51 would give 0.102.
    EXPECT_FLOAT_EQ(p.x, 0.1f);     // vx / 500
    EXPECT_FLOAT_EQ(p.y, 0.1f);     // vy / 300
    EXPECT_FLOAT_EQ(p.z, -0.2f);    // vz / 500
    EXPECT_FLOAT_EQ(p.vx, 51);
    EXPECT_FLOAT_EQ(p.vy, 30.8f);
    EXPECT_FLOAT_EQ(p.vz, -98);
    EXPECT_EQ(p.life, 0);           // exactly 0: not reborn yet
    // Life goes from 0 to -1 here, which sets off the rebirth.
    fountain.step(p);
    EXPECT_EQ(p.life, 1);           // below 0: reborn at the origin
    EXPECT_EQ(p.x, 0);
}

using ParticleSystemDrawing = FixedPipelineTest<ParticleSystem>;

TEST_F(ParticleSystemDrawing, LiveParticlesAreTiltedSquaresFacingTheViewerThenMove)
{
    const float angle = 40;   // degrees about each square's own x axis
    ParticleSystem fountain(twoColours, 1, 0, 0, 0, 0, angle, 3);
    ParticleSystem::Particle* p = fountain.particles;
    p[0] = {1, 0.01f, 0.2f, 0.5f, 0.8f, 4, 2, 3, 10, 0, 0, 0, 0, 0};
    p[1] = {0.3f, 0.01f, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};   // exactly 0.3: not drawn
    p[2] = {0.5f, 0.01f, 0.9f, 0.7f, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    FrameState fs;
    feedback::Options options;
    options.halfSize = 32;
    // The viewer is at (0, 0, 10) in the system's frame.
    auto triangles = feedback::capture([&] {
        glTranslatef(0, 0, -10);
        fountain.drawLate(fs);
    }, options);
    ASSERT_EQ(triangles.size(), 4u);    // two squares, each a strip of two triangles

    const float cosine = std::cos(angle * static_cast<float>(M_PI) / 180);
    const float sine = std::sin(angle * static_cast<float>(M_PI) / 180);
    // The expected alpha is the particle's life, 1 and 0.5. The second entry describes p[2], since
    // p[1] yields no triangles.
    const struct { float centre[3]; float colour[4]; } squares[2] = {{{4, 2, 3}, {0.2f, 0.5f, 0.8f, 1}},
                                                                     {{0, 0, 0}, {0.9f, 0.7f, 0.1f, 0.5f}}};
    for (int s = 0; s < 2; ++s) {
        // Columns of the square's frame: side, up and the horizontal direction to the viewer.
        float toViewer[3] = {-squares[s].centre[0], 0, 10 - squares[s].centre[2]};
        // The height difference is left out, so squares turn only about the vertical. The one at
        // (4, 2, 3) faces (-4, 0, 7), about (-0.496, 0, 0.868) once normalised, with side (0.868,
        // 0, 0.496).
        normalizeVec(toViewer);
        const float side[3] = {toViewer[2], 0, -toViewer[0]}, up[3] = {0, 1, 0};
        for (int t = 0; t < 2; ++t)
            for (const auto& v : triangles[2 * s + t]) {
                // Corner (+-0.5, +-0.5, 0) by its texture coordinate, turned about the square's x axis.
                const float across = v.tex[0] - 0.5f, along = v.tex[1] - 0.5f;
                // At 40 degrees the top edge, along = 0.5, lies 0.383 above the centre and 0.321
                // towards the viewer; the bottom edge mirrors it.
                float expected[3];
                for (int c = 0; c < 3; ++c)
                    expected[c] = squares[s].centre[c] + across * side[c] + along * cosine * up[c] +
                                  along * sine * toViewer[c];
                // Adding 10 undoes the view translation.
                const float object[3] = {v.position[0], v.position[1], v.position[2] + 10};
                EXPECT_TRUE(feedback::near3(object, expected, 1e-3f))
                    << "square " << s << " corner (" << v.tex[0] << ", " << v.tex[1] << ") at " << object[0] << ","
                    << object[1] << "," << object[2] << ", expected " << expected[0] << "," << expected[1] << ","
                    << expected[2];
                EXPECT_TRUE(v.tex[0] == 0 || v.tex[0] == 1);
                EXPECT_TRUE(v.tex[1] == 0 || v.tex[1] == 1);
                for (int c = 0; c < 4; ++c)
                    EXPECT_FLOAT_EQ(v.colour[c], squares[s].colour[c]) << "square " << s << " channel " << c;
            }
    }
    // Every particle moved one frame, drawn or not (the feedback helper draws once).
    EXPECT_FLOAT_EQ(p[0].x, 4 + 10.0f / 500);
    // One step costs 8 times the fade of 0.01, even for the particle too faint to be drawn.
    EXPECT_FLOAT_EQ(p[1].life, 0.3f - 0.08f);

    ParticleSystem empty(twoColours, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(feedback::capture([&] { empty.drawLate(fs); }).empty());
}
