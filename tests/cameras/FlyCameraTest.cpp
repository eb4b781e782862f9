// Fly camera: viewing transform, keyboard flight with a fake keyboard, mouse turning, naming.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include "FakeClock.h"
#include "FakeKeyboard.h"
#include "GlTestContext.h"
#include "cameras/FlyCamera.h"
#include "cameras/KeyInput.h"

namespace {

// Outcome of one pollInput call, paired with the factor its movements and turns should have been
// scaled by, so a test can state distances per unit of t and multiply.
struct PollResult {
    // What pollInput returned. It reports that an input was held rather than that the camera ended
    // up elsewhere: w and s together give true with no net move.
    bool changed;
    float t;   // the time factor of the poll (1 per 30 ms)
};

// Polls with the clock held `ms` milliseconds after the previous poll.
PollResult pollAfter(FlyCamera& camera, uint32_t ms)
{
    FakeClock clock(100000);
    // Backdating lastClock sets the elapsed time without waiting: 30 ms gives t = 1 and 60 ms
    // gives t = 2. Whatever the camera held in lastClock before is overwritten, so polls in a row
    // don't add up their times.
    camera.lastClock = clock.now - ms;
    const bool changed = camera.pollInput();
    EXPECT_EQ(camera.lastClock, clock.now);   // kept for the next poll
    return {changed, static_cast<float>(ms / 30.0)};
}

// Sends a mouse event with the given position and button, as FLTK would deliver it.
int mouseEvent(FlyCamera& camera, int event, int x, int y, int button)
{
    Fl::e_x = x;
    Fl::e_y = y;
    // FLTK keeps the mouse button in the same static field as the last key, as FL_Button plus the
    // number, so a later key event replaces it. The position and this field stay set after the
    // call, which lets a test send further events straight to handleEvent.
    Fl::e_keysym = FL_Button + button;
    return camera.handleEvent(event);
}

// The tolerance is absolute and allows for float rounding, for instance where the cosine of a
// float half pi comes out near zero instead of exactly zero.
void expectPosition(const FlyCamera& camera, float x, float y, float z)
{
    EXPECT_NEAR(camera.posX, x, 1e-4);
    EXPECT_NEAR(camera.posY, y, 1e-4);
    EXPECT_NEAR(camera.posZ, z, 1e-4);
}

}  // namespace

TEST(FlyCameraTest, FreshCameraLooksFromTenUpAlongMinusZ)
{
    FlyCamera camera;
    Matrix m, expected;
    camera.cameraMatrix(m);
    // A viewing matrix moves the world opposite to the eye, so an eye 10 up shows as a translation
    // by -10 in y, with no rotation at yaw and pitch 0.
    transMatrix(expected, 0, -10, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m[i], expected[i]) << "element " << i;
    // cameraMatrix also records the eye position in lastEye as a side effect, so these checks have
    // to come after the call.
    EXPECT_FLOAT_EQ(camera.lastEye[0], 0);
    EXPECT_FLOAT_EQ(camera.lastEye[1], 10);
    EXPECT_FLOAT_EQ(camera.lastEye[2], 0);
    EXPECT_FALSE(camera.headLight);
    EXPECT_FALSE(camera.ridable);
}

TEST(FlyCameraTest, MatrixPutsTheEyeAtTheOriginLookingDownMinusZ)
{
    // A point 5 units along the viewing direction (-sin yaw cos pitch, -sin pitch, -cos yaw cos pitch)
    // must land straight ahead in eye space, whatever the heading, tilt and position.
    FlyCamera camera;
    // Heading and tilt are both non-zero so that rotations applied in the wrong order, or with a
    // wrong sign, would move the test point off the axis. The position has three different values
    // to expose mixed-up coordinates.
    camera.yaw = 0.7f;
    camera.pitch = 0.3f;
    camera.posX = 12;
    camera.posY = 34;
    camera.posZ = -56;
    Matrix m;
    camera.cameraMatrix(m);
    const float dirX = -std::sin(0.7f) * std::cos(0.3f), dirY = -std::sin(0.3f), dirZ = -std::cos(0.7f) * std::cos(0.3f);
    float x, y, z;
    transformPoint(m, 12, 34, -56, x, y, z);
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_NEAR(y, 0, 1e-4);
    EXPECT_NEAR(z, 0, 1e-4);
    // With these angles the direction is about (-0.616, -0.296, -0.731), so the point is near
    // (8.92, 32.52, -59.65). It should come out as (0, 0, -5), which also shows that the matrix
    // keeps distances.
    transformPoint(m, 12 + 5 * dirX, 34 + 5 * dirY, -56 + 5 * dirZ, x, y, z);
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_NEAR(y, 0, 1e-4);
    EXPECT_NEAR(z, -5, 1e-4);
    EXPECT_FLOAT_EQ(camera.lastEye[0], 12);
    EXPECT_FLOAT_EQ(camera.lastEye[1], 34);
    EXPECT_FLOAT_EQ(camera.lastEye[2], -56);
}

// Pins the sign conventions: positive yaw turns left, positive pitch looks down, and moveLocal
// takes left, down and forward in that order. At yaw pi/2 forward is -x, so left becomes +z; at
// pitch pi/2 forward is straight down, and 3 units take y from 10 to 7.
TEST(FlyCameraTest, MovesFollowHeadingAndTilt)
{
    const float halfPi = static_cast<float>(M_PI / 2);
    struct Case {
        const char* label;
        float yaw, pitch;
        std::function<void(FlyCamera&)> move;
        float x, y, z;
    } cases[] = {
        {"forward facing -x", halfPi, 0, [](FlyCamera& c) { c.moveForward(3); }, -3, 10, 0},
        {"back facing -x", halfPi, 0, [](FlyCamera& c) { c.moveForward(-2); }, 2, 10, 0},
        {"forward looking down", 0, halfPi, [](FlyCamera& c) { c.moveForward(3); }, 0, 7, 0},
        {"left facing -x", halfPi, 0, [](FlyCamera& c) { c.moveLocal(1, 0, 0); }, 0, 10, 1},
        {"down", 0, 0, [](FlyCamera& c) { c.moveLocal(0, 1, 0); }, 0, 9, 0},
        {"local forward looking down", 0, halfPi, [](FlyCamera& c) { c.moveLocal(0, 0, 1); }, 0, 9, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        // A new camera per row, so that moves start from (0, 10, 0) and don't accumulate.
        FlyCamera camera;
        camera.yaw = test.yaw;
        camera.pitch = test.pitch;
        test.move(camera);
        expectPosition(camera, test.x, test.y, test.z);
    }
}

TEST(FlyCameraTest, KeysMoveAndTurnScaledByElapsedTime)
{
    // Fresh camera: forward is -z, left is -x, up is +y. Movements and turns are per unit of t.
    struct Case {
        const char* label;
        std::vector<int> keys;
        int mouseButton;
        // Expected change at t = 1. The position is relative to the starting point (0, 10, 0),
        // which is why the check below adds 10 to y.
        float dx, dy, dz, dyaw, dpitch;
        bool changed;
    } cases[] = {
        {"nothing held", {}, 0, 0, 0, 0, 0, 0, false},
        {"w", {'w'}, 0, 0, 0, -3, 0, 0, true},
        {"space", {' '}, 0, 0, 0, -3, 0, 0, true},
        {"left mouse button", {}, 1, 0, 0, -3, 0, 0, true},
        {"s", {'s'}, 0, 0, 0, 3, 0, 0, true},
        {"x", {'x'}, 0, 0, 0, 3, 0, 0, true},
        {"w and s cancel", {'w', 's'}, 0, 0, 0, 0, 0, 0, true},
        {"a", {'a'}, 0, -1, 0, 0, 0, 0, true},
        {"d", {'d'}, 0, 1, 0, 0, 0, 0, true},
        {"e", {'e'}, 0, 0, 1, 0, 0, 0, true},
        {"q", {'q'}, 0, 0, -1, 0, 0, 0, true},
        {"keypad 8", {FL_KP + '8'}, 0, 0, 1, 0, 0, 0, true},
        {"keypad 2", {FL_KP + '2'}, 0, 0, -1, 0, 0, 0, true},
        {"keypad 4", {FL_KP + '4'}, 0, -1, 0, 0, 0, 0, true},
        {"keypad 6", {FL_KP + '6'}, 0, 1, 0, 0, 0, 0, true},
        {"keypad 5", {FL_KP + '5'}, 0, 0, 0, -1, 0, 0, true},
        {"keypad 0", {FL_KP + '0'}, 0, 0, 0, 1, 0, 0, true},
        {"left arrow", {FL_Left}, 0, 0, 0, 0, 0.1f, 0, true},
        {"right arrow", {FL_Right}, 0, 0, 0, 0, -0.1f, 0, true},
        {"up arrow", {FL_Up}, 0, 0, 0, 0, 0, -0.1f, true},
        {"down arrow", {FL_Down}, 0, 0, 0, 0, 0, 0.1f, true},
        {"left and right cancel", {FL_Left, FL_Right}, 0, 0, 0, 0, 0, 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        // Must be alive during the poll, which reads the keys through keyIsDown. Its destructor at
        // the end of the pass releases them before the next row.
        FakeKeyboard keyboard(test.keys);
        FlyCamera camera;
        // Set directly instead of through a push event: polling takes the held mouse button from
        // this field, and button 1 flies forward like w.
        camera.button = test.mouseButton;
        const PollResult poll = pollAfter(camera, 30);
        EXPECT_EQ(poll.changed, test.changed);
        expectPosition(camera, test.dx * poll.t, 10 + test.dy * poll.t, test.dz * poll.t);
        EXPECT_NEAR(camera.yaw, test.dyaw * poll.t, 1e-6);
        EXPECT_NEAR(camera.pitch, test.dpitch * poll.t, 1e-6);
    }
}

// The turn is applied before the move. At 60 ms t is 2, so yaw becomes 0.2 and the 6 units forward
// end at about x = -1.19, z = -5.88; moving first would end at x = 0, z = -6.
TEST(FlyCameraTest, TurnInTheSamePollSteersTheMove)
{
    FakeKeyboard keyboard({FL_Left, 'w'});
    FlyCamera camera;
    const PollResult poll = pollAfter(camera, 60);
    const float yaw = 0.1f * poll.t;
    EXPECT_NEAR(camera.yaw, yaw, 1e-6);
    expectPosition(camera, -3 * poll.t * std::sin(yaw), 10, -3 * poll.t * std::cos(yaw));
}

// A drag turns by 0.01 radian per pixel about the axis with the larger movement and drops the
// other part: (10, 3) gives yaw -0.1 and no pitch. Equal movements go to pitch. Window y grows
// downwards, so dragging down raises pitch and looks down.
TEST(FlyCameraTest, DragTurnsOneAxisAtTenthOfARadianPerTenPixels)
{
    struct Case {
        const char* label;
        int button, dx, dy;
        float dyaw, dpitch;
    } cases[] = {
        {"left, mostly sideways", 1, 10, 3, -0.1f, 0},
        {"left, a tie goes to pitch", 1, 3, 3, 0, 0.03f},
        {"left, up", 1, 0, -5, 0, -0.05f},
        {"right button, leftwards", 3, -10, 2, 0.1f, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        FlyCamera camera;
        EXPECT_EQ(mouseEvent(camera, FL_PUSH, 100, 100, test.button), 1);
        EXPECT_EQ(camera.button, test.button);
        EXPECT_EQ(mouseEvent(camera, FL_DRAG, 100 + test.dx, 100 + test.dy, test.button), 1);
        EXPECT_NEAR(camera.yaw, test.dyaw, 1e-6);
        EXPECT_NEAR(camera.pitch, test.dpitch, 1e-6);
        // Dragging turns without moving, even with the left button; the flight that button causes
        // comes from pollInput, which isn't called here.
        expectPosition(camera, 0, 10, 0);
    }
}

TEST(FlyCameraTest, EachDragMeasuresFromThePreviousOneAndReleaseStopsTurning)
{
    FlyCamera camera;
    mouseEvent(camera, FL_PUSH, 100, 100, 1);
    mouseEvent(camera, FL_DRAG, 110, 103, 1);
    mouseEvent(camera, FL_DRAG, 111, 108, 1);   // (+1, +5) from the previous drag
    // The drag handler stores its position in these globals for the next difference. Measured from
    // the press, the second drag would be (+11, +8) and would turn yaw, not pitch.
    EXPECT_EQ(lastMouseX, 111);
    EXPECT_EQ(lastMouseY, 108);
    EXPECT_NEAR(camera.yaw, -0.1f, 1e-6);
    EXPECT_NEAR(camera.pitch, 0.05f, 1e-6);

    EXPECT_EQ(mouseEvent(camera, FL_RELEASE, 111, 108, 1), 1);
    EXPECT_EQ(camera.button, 0);
    mouseEvent(camera, FL_DRAG, 200, 108, 1);   // no button held at the start of this drag
    // The event still carried button 1, so it is the cleared camera.button that stops the turn.
    EXPECT_NEAR(camera.yaw, -0.1f, 1e-6);
}

TEST(FlyCameraTest, ADragKeepsItsButtonThroughKeyPresses)
{
    // A key pressed and released mid-drag becomes FLTK's event key for the drag events that
    // follow; the button of the press must still decide what they do.
    struct Case {
        const char* label;
        int button, key;
        // Yaw change for a drag of 10 pixels sideways. The three moving drags below add up to 3
        // times this.
        float yawPerDrag;
        // The middle button prints one line per drag event, moved or not, so the four drags below
        // give 4 lines, including the one that stays in place.
        int printedLines;
    } cases[] = {
        {"right button, Shift", 3, FL_Shift_L, -0.1f, 0},
        {"left button, w", 1, 'w', -0.1f, 0},
        {"middle button, Shift", 2, FL_Shift_L, 0, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        FlyCamera camera;
        testing::internal::CaptureStdout();
        mouseEvent(camera, FL_PUSH, 100, 100, test.button);
        mouseEvent(camera, FL_DRAG, 110, 102, test.button);
        // Overwrites the button number in the event, so from here on a handler asking the event
        // for its button would get a wrong answer.
        Fl::e_keysym = test.key;
        camera.handleEvent(FL_KEYBOARD);
        camera.handleEvent(FL_DRAG);                  // still at (110, 102): nothing to turn
        Fl::e_x = 120;
        Fl::e_y = 104;
        camera.handleEvent(FL_DRAG);                  // event key is the held key
        camera.handleEvent(FL_KEYUP);
        Fl::e_x = 130;
        Fl::e_y = 106;
        camera.handleEvent(FL_DRAG);                  // event key is the released key
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(camera.button, test.button);
        EXPECT_NEAR(camera.yaw, 3 * test.yawPerDrag, 1e-6);
        // Exact, because the sideways part (10 pixels against 2) wins in each moving drag and
        // pitch is never written.
        EXPECT_EQ(camera.pitch, 0);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), test.printedLines);
        // Holding the left button keeps flying forward after the key.
        const bool flew = pollAfter(camera, 30).changed && camera.posZ < 0;
        // The button field survives the key events, so the left button still flies, while the
        // right and middle ones cause no flight.
        EXPECT_EQ(flew, test.button == 1);
    }
}

// One drag is sideways and one vertical, so neither axis turns with the middle button.
TEST(FlyCameraTest, MiddleDragPrintsThePositionAndDoesNotTurn)
{
    FlyCamera camera;
    camera.posX = 1.5f;
    camera.posZ = -2;
    mouseEvent(camera, FL_PUSH, 100, 100, 2);
    testing::internal::CaptureStdout();
    mouseEvent(camera, FL_DRAG, 150, 100, 2);
    mouseEvent(camera, FL_DRAG, 150, 160, 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "pos of camera: {1.500000,10.000000,-2.000000}\n"
                   "pos of camera: {1.500000,10.000000,-2.000000}\n");
    EXPECT_EQ(camera.yaw, 0);
    EXPECT_EQ(camera.pitch, 0);
}

TEST(FlyCameraTest, NamedFromItsOwnCounter)
{
    // The counters are global and other tests create cameras too, so the expected names are
    // relative to the values found here. A camera takes the current number and then raises the
    // counter.
    const int flyBefore = flyCameraCounter, sharedBefore = nameCounter;
    FlyCamera first, second;
    EXPECT_EQ(first.name, "FlyCamera-" + std::to_string(flyBefore));
    EXPECT_EQ(second.name, "FlyCamera-" + std::to_string(flyBefore + 1));
    EXPECT_EQ(flyCameraCounter, flyBefore + 2);
    EXPECT_EQ(nameCounter, sharedBefore);
}

// Switching GL_LIGHT1 and asking for its state need a current OpenGL context, hence the GlTest
// base instead of a plain TEST.
class FlyCameraLightTest : public GlTest {};

// A held c acts at each poll, not once per press, so the light goes on, off and on over the three
// polls.
TEST_F(FlyCameraLightTest, HoldingCTogglesTheHeadLightOnEveryPoll)
{
    FakeKeyboard keyboard({'c'});
    FlyCamera camera;
    // Starts the light in the state that matches a new camera's headLight of false.
    glDisable(GL_LIGHT1);
    for (int poll = 1; poll <= 3; ++poll) {
        SCOPED_TRACE(poll);
        EXPECT_TRUE(pollAfter(camera, 30).changed);
        const bool on = poll % 2 == 1;
        EXPECT_EQ(camera.headLight, on);
        EXPECT_EQ(glIsEnabled(GL_LIGHT1), on ? GL_TRUE : GL_FALSE);
    }
    expectPosition(camera, 0, 10, 0);
    // The third poll leaves the light on, and this state belongs to the context, not to the
    // camera, so it is switched off by hand.
    glDisable(GL_LIGHT1);
}
