// Follow, map and sights cameras: viewing transforms, polling with a fake keyboard, events, naming.
#include <cmath>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <FL/Enumerations.H>
#include "FakeClock.h"
#include "FakeKeyboard.h"
#include "GlTestContext.h"
#include "cameras/FlyCamera.h"
#include "cameras/FollowCam.h"
#include "cameras/InterestingCam.h"
#include "cameras/KeyInput.h"
#include "cameras/Map.h"
#include "world/Clock.h"

namespace {

// Kept a plain aggregate, so the case tables and calls below can write points as brace lists such
// as {0, 0, 0}.
struct Point {
    float x, y, z;
};

// Where the viewing matrix m puts world point p, in eye coordinates.
Point toEye(const Matrix m, Point p)
{
    Point e;
    transformPoint(m, p.x, p.y, p.z, e.x, e.y, e.z);
    return e;
}

// Each axis is compared by itself. A tolerance of 0, as the map test passes, accepts only equal
// values.
void expectNear(Point actual, Point expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A look-at matrix from `eye` to `at`: the eye lands on the origin and `at` straight ahead on -z.
void expectLooksFromTo(const Matrix m, Point eye, Point at)
{
    const float distance = std::sqrt((at.x - eye.x) * (at.x - eye.x) + (at.y - eye.y) * (at.y - eye.y) +
                                     (at.z - eye.z) * (at.z - eye.z));
    expectNear(toEye(m, eye), {0, 0, 0});
    // Both points lie on the line of sight, so a roll about that line would go unnoticed here;
    // expectLookAtMatrix also pins the up direction.
    expectNear(toEye(m, at), {0, 0, -distance});
}

// Expects the whole viewing matrix from `eye` to `at` with up (0, 1, 0), as gluLookAt defines it: rows
// side, up and backward, then the eye moved to the origin. Looking straight up or down, the side has no
// direction and stays zero, so the matrix squashes the picture onto a line.
void expectLookAtMatrix(const Matrix m, Point eye, Point at)
{
    float f[3] = {at.x - eye.x, at.y - eye.y, at.z - eye.z};
    normalizeVec(f);
    float side[3] = {-f[2], 0, f[0]};   // f x (0, 1, 0)
    // For the overhead case the side is a zero vector, and the expected rows rely on normalizeVec
    // leaving it zero: a NaN here would fail every comparison made with it.
    normalizeVec(side);
    float up[3];
    crossProduct(side[0], side[1], side[2], f[0], f[1], f[2], up[0], up[1], up[2]);
    const float* rows[3] = {side, up, f};
    for (int row = 0; row < 3; ++row) {
        // The eye looks along -z, so the third row is the forward direction negated.
        const float sign = row == 2 ? -1.0f : 1.0f;
        const float* r = rows[row];
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(m[4 * column + row], sign * r[column], 1e-5) << "row " << row << " column " << column;
        // Matrices are column-major, so elements 12 to 14 hold the translation: minus the row's
        // dot product with the eye. In the overhead case the eye is (0, 55, 0) and the third row
        // (0, -1, 0), which gives 55; the target at height 100 then lands at -100 + 55 = -45.
        EXPECT_NEAR(m[12 + row], -sign * (r[0] * eye.x + r[1] * eye.y + r[2] * eye.z), 1e-3) << "row " << row;
        EXPECT_EQ(m[4 * row + 3], 0) << "bottom row";
    }
    EXPECT_EQ(m[15], 1);
}

}  // namespace

// ---------------------------------------------------------------- follow camera

class FollowCamTest : public GlTest {};

// The expected eye lies 45 from the target towards the world origin, with its height raised to 15
// if lower. For (30, 40, 0), 50 from the origin, 45 back is (27, 36, 0), leaving (3, 4, 0), which
// is raised to (3, 15, 0). The two targets less than 1 from the origin instead expect an eye
// shifted by 10 in x and z.
TEST_F(FollowCamTest, TrailsTheTargetAtItsDistanceAndNeverBelowMinimumHeight)
{
    struct Case {
        const char* label;
        Point target, eye;
    } cases[] = {
        {"on the x axis, raised", {100, 0, 0}, {55, 15, 0}},
        {"at the origin", {0, 0, 0}, {10, 15, 10}},
        {"just under 1 away", {0.5f, 0, 0}, {10.5f, 15, 10}},
        {"overhead, not raised", {0, 100, 0}, {0, 55, 0}},
        {"off-axis, raised", {30, 40, 0}, {3, 15, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        KelObject target(nullptr, &nameCounter);
        target.transform[12] = test.target.x;
        target.transform[13] = test.target.y;
        target.transform[14] = test.target.z;
        FollowCam camera;
        // The camera points at a local object, which is declared first and so outlives it.
        camera.target = &target;
        Matrix m;
        camera.cameraMatrix(m);
        // The stored eye is checked apart from the matrix, so a failure shows which of the two is
        // wrong.
        expectNear({camera.lastEye[0], camera.lastEye[1], camera.lastEye[2]}, test.eye);
        expectLookAtMatrix(m, test.eye, test.target);
    }
}

TEST(FollowCamNoTargetTest, ComplainsOnStandardErrorAndLeavesTheMatrix)
{
    FollowCam camera;
    Matrix m;
    // Filled with a value no viewing matrix would hold throughout, so a write to any element shows
    // up.
    for (float& element : m)
        element = 7;
    testing::internal::CaptureStderr();
    camera.cameraMatrix(m);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No object for followcam!");
    for (float element : m)
        EXPECT_EQ(element, 7);
    EXPECT_EQ(camera.lastEye[0], 0);
    EXPECT_EQ(camera.lastEye[1], 0);
    EXPECT_EQ(camera.lastEye[2], 0);
}

TEST_F(FollowCamTest, AlwaysReportsAChangeAndHoldingCTogglesTheHeadLight)
{
    FollowCam camera;
    {
        FakeKeyboard none({});
        EXPECT_TRUE(camera.pollInput());
        EXPECT_FALSE(camera.headLight);
    }
    FakeKeyboard keys({'c'});
    // The light starts off, so that the first poll has to switch it on.
    glDisable(GL_LIGHT1);
    for (int poll = 1; poll <= 3; ++poll) {
        SCOPED_TRACE(poll);
        const uint32_t before = msClock();
        EXPECT_TRUE(camera.pollInput());
        // The differences are unsigned: a time read before this poll would wrap to a huge number
        // and fail. With 1000 before and 990 stored, the left side is 4294967286.
        EXPECT_LE(camera.lastClock - before, msClock() - before);   // read during this poll
        // The key counts on every poll and not only when first pressed, so the light goes on, off,
        // on.
        const bool on = poll % 2 == 1;
        EXPECT_EQ(camera.headLight, on);
        EXPECT_EQ(glIsEnabled(GL_LIGHT1), on ? GL_TRUE : GL_FALSE);
    }
    // The third poll leaves the light on; it is switched off so that this GL state does not
    // outlast the test.
    glDisable(GL_LIGHT1);
}

// ---------------------------------------------------------------- map camera

TEST(MapCameraTest, LooksStraightDownFromItsHeightShiftedByThePan)
{
    // The expected eye coordinates are (x + mapX, mapY - z, y + mapZ): world (1, 2, 3) with pan
    // (5, -7, -500) gives (6, -10, -498). Greater world heights come nearer to the eye.
    struct Case {
        bool panned;   // false: a fresh map
        float mapX, mapY, mapZ;
        Point world, eye;
    } cases[] = {
        {false, 0, 0, 0, {0, 0, 0}, {0, 0, -2000}},
        {false, 0, 0, 0, {10, 0, 0}, {10, 0, -2000}},
        {false, 0, 0, 0, {0, 0, -10}, {0, 10, -2000}},
        {false, 0, 0, 0, {0, 5, 0}, {0, 0, -1995}},
        {true, 5, -7, -500, {1, 2, 3}, {6, -10, -498}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "world (" << test.world.x << "," << test.world.y << ","
                                        << test.world.z << ") pan " << test.mapX << "," << test.mapY);
        Map map;
        // Rows with a fresh map leave its own starting values in place, so they test the default
        // height of 2000; their zeros for the pan are not used.
        if (test.panned) {
            map.mapX = test.mapX;
            map.mapY = test.mapY;
            map.mapZ = test.mapZ;
        }
        Matrix m;
        map.cameraMatrix(m);
        expectNear(toEye(m, test.world), test.eye, 0);
    }
}

TEST(MapCameraTest, ArrowKeysPanFiftyUnitsPerThirtyMilliseconds)
{
    struct Case {
        const char* label;
        std::vector<int> keys;
        float dx, dy;   // pan per 30 ms
        bool changed;
    } cases[] = {
        {"nothing held", {}, 0, 0, false},
        {"left", {FL_Left}, -50, 0, true},
        {"right", {FL_Right}, 50, 0, true},
        {"up", {FL_Up}, 0, 50, true},
        {"down", {FL_Down}, 0, -50, true},
        {"left and right cancel", {FL_Left, FL_Right}, 0, 0, true},
        {"other keys ignored", {'w', FL_KP + '8'}, 0, 0, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        FakeKeyboard keys(test.keys);
        FakeClock clock(100000);
        Map map;
        map.lastClock = clock.now - 60;   // 60 ms: Left takes 100 units off mapX
        // Left and right held together still report a change, although the pan adds up to nothing.
        EXPECT_EQ(map.pollInput(), test.changed);
        // The clock moves on even with no key held; otherwise the idle time would be added to the
        // next pan as one jump.
        EXPECT_EQ(map.lastClock, clock.now);
        // 60 ms is two steps of 30 ms, hence twice the tabled pan.
        EXPECT_FLOAT_EQ(map.mapX, test.dx * 2);
        EXPECT_FLOAT_EQ(map.mapY, test.dy * 2);
        EXPECT_EQ(map.mapZ, -2000);
    }
}

// ---------------------------------------------------------------- sights camera

class SightsCameraTest : public GlTest {};

TEST_F(SightsCameraTest, WithoutATargetLooksAtTheOriginFromFiveHundredEachWay)
{
    InterestingCam camera;
    Matrix m;
    camera.cameraMatrix(m);
    expectLooksFromTo(m, {500, 500, 500}, {0, 0, 0});
    EXPECT_FALSE(camera.pollInput());
}

TEST_F(SightsCameraTest, LooksFromTheTargetsViewpointPlacedByItsTransform)
{
    // Target turned a quarter turn about y and moved to (100, 0, 50): its local (0, 5, 30)
    // lands at (130, 5, 50) and its local (0, 5, 0) at (100, 5, 50).
    KelObject target(nullptr, &nameCounter);
    rotMatrix(target.transform, 'Y', static_cast<float>(M_PI / 2));
    target.transform[12] = 100;
    target.transform[14] = 50;
    target.interesting = true;
    // Both points are in the target's local space. Without the rotation the eye would land at
    // (100, 5, 80) instead of (130, 5, 50), so the expected eye proves that the whole transform is
    // applied.
    const float at[3] = {0, 5, 0}, from[3] = {0, 5, 30};
    for (int i = 0; i < 3; ++i) {
        target.interestingAt[i] = at[i];
        target.interestingFrom[i] = from[i];
    }
    InterestingCam camera;
    camera.target = &target;
    Matrix m;
    camera.cameraMatrix(m);
    expectLooksFromTo(m, {130, 5, 50}, {100, 5, 50});
}

// ---------------------------------------------------------------- all cameras

TEST(CameraEventsTest, EachCameraClaimsItsEvents)
{
    FlyCamera fly;
    FollowCam follow;
    Map map;
    InterestingCam sights;
    // No window delivers these events, so FLTK's global state is set by hand: for mouse events
    // FLTK derives the button number from this key code, here button 1.
    Fl::e_keysym = FL_Button + 1;
    // A 1 means the camera used the event, and a 0 leaves it for others to handle.
    struct Case {
        int event;
        int fly, follow, map, sights;
    } cases[] = {
        {FL_PUSH, 1, 0, 1, 0},     {FL_RELEASE, 1, 0, 1, 0},  {FL_DRAG, 1, 0, 1, 0},
        {FL_FOCUS, 1, 1, 1, 0},    {FL_KEYBOARD, 1, 1, 1, 0}, {FL_MOVE, 0, 0, 1, 0},
        {FL_MOUSEWHEEL, 0, 0, 1, 0}, {FL_ENTER, 0, 0, 1, 0},
    };
    // The same four cameras take all the events in table order, so any state left by one event
    // carries over to the next.
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "event " << test.event);
        EXPECT_EQ(fly.handleEvent(test.event), test.fly);
        EXPECT_EQ(follow.handleEvent(test.event), test.follow);
        EXPECT_EQ(map.handleEvent(test.event), test.map);
        EXPECT_EQ(sights.handleEvent(test.event), test.sights);
    }
}

TEST(CameraNamesTest, ViewCamerasShareTheCounterInConstructionOrder)
{
    // Read first because the counter is global: objects built by earlier tests have already moved
    // it, so the names are checked relative to it.
    const int n = nameCounter;
    FollowCam follow;
    Map map;
    InterestingCam sights;
    EXPECT_EQ(follow.name, "follower-" + std::to_string(n));
    EXPECT_EQ(map.name, "Map-" + std::to_string(n + 1));
    EXPECT_EQ(sights.name, "NoName-" + std::to_string(n + 2));
    // Each camera takes exactly one number, whatever its name prefix.
    EXPECT_EQ(nameCounter, n + 3);
    EXPECT_TRUE(follow.ridable);
    EXPECT_TRUE(map.ridable);
    EXPECT_FALSE(sights.ridable);
    EXPECT_FALSE(follow.headLight || map.headLight || sights.headLight);
}
