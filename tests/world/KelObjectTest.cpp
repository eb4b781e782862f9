// Scene objects: naming, placement, the behaviour advance loop and the two drawing passes.
#include <cmath>
#include <string>
#include "GlTestContext.h"
#include "app/FrameState.h"
#include "world/KelObject.h"

// Checks scene objects from construction through placement and time stepping to drawing. Objects
// take a name and number from a counter, are placed in theWorld or under a parent, and pass time
// to their attached behaviours. The drawing tests need a current GL context and read the
// model-view matrix inside each draw, so drawLog shows both the order and the frame of every call.
// theWorld, drawLog and drawHook outlive a single test, so tests save, clear or reset the ones
// they touch.
TEST(KelObject, NamesComeFromTheCounterGiven)
{
    int counter = 7;
    KelObject plain(nullptr, &counter);
    EXPECT_EQ(plain.name, "NoName-7");
    EXPECT_EQ(counter, 8);
    KelObject based("Map", &counter);
    EXPECT_EQ(based.name, "Map-8");
    KelObject tagged("Car", &counter, "red");
    EXPECT_EQ(tagged.name, "Car-red-9");
    EXPECT_EQ(counter, 10);

    // A base of 300 characters is cut so that the whole name is 254 long, whatever the counter
    // would have added.
    KelObject longName(std::string(300, 'a').c_str(), &counter);
    EXPECT_EQ(longName.name.size(), 254u);
    EXPECT_FALSE(plain.ridable);
    EXPECT_FALSE(plain.interesting);
    EXPECT_FALSE(plain.headLight);
    EXPECT_EQ(plain.transform[0], 1);
}

TEST(KelObject, PlacementTurnsFirstThenShifts)
{
    // theWorld is shared and will hold pointers to this test's local objects, so the old list has
    // to come back before they go out of scope.
    std::vector<KelObject*> saved = theWorld;
    int counter = 0;
    KelObject a(nullptr, &counter), b(nullptr, &counter), parent(nullptr, &counter), child(nullptr, &counter);
    addToWorld(&a, 10, 0, -5, 0);
    EXPECT_EQ(a.transform[12], 10);
    EXPECT_EQ(a.transform[14], -5);
    EXPECT_EQ(a.transform[0], 1);

    // A quarter turn about Y puts -sin = -1 in element 2 and sin = 1 in element 8. The shift must
    // still read 10 and -5, which it would not if it were turned along with the object.
    addToWorld(&b, 10, 0, -5, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(b.transform[2], -1, 1e-6);
    EXPECT_NEAR(b.transform[8], 1, 1e-6);
    EXPECT_EQ(b.transform[12], 10);
    EXPECT_EQ(b.transform[14], -5);
    ASSERT_EQ(theWorld.size(), saved.size() + 2);
    EXPECT_EQ(theWorld.back(), &b);

    // A child gets the same placement arithmetic as a world object, and addChild also sets its
    // parent link.
    parent.addChild(&child, 1, 2, 3, 0);
    ASSERT_EQ(parent.children.size(), 1u);
    EXPECT_EQ(child.parent, &parent);
    EXPECT_EQ(child.transform[13], 2);
    theWorld = saved;
}

TEST(KelObject, PlacementTurnsWhatTheConstructorLeftThenShiftsIt)
{
    // The turn is applied in the object's own frame before the constructor's placement, which stays;
    // the shift is added afterwards, unturned.
    const float c = static_cast<float>(std::cos(0.8)), s = static_cast<float>(std::sin(0.8));
    // Each case starts from the transform own, as a constructor might leave it. In the first, the
    // old position (1, 2, 3) plus the shift (10, 0, -5) gives (11, 2, -2), while the quarter turn
    // changes only the axes.
    struct Case {
        const char* label;
        Matrix own;
        float x, y, z, angle;
        bool asChild;
        Matrix expected;
    } cases[] = {
        {"moved to (1, 2, 3), a quarter turn", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
         10, 0, -5, static_cast<float>(M_PI / 2), false, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 11, 2, -2, 1}},
        {"turned 0.3 and moved to (1, 0, 0), a child turned 0.5", {}, 0, 4, 0, 0.5f, true,
         {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 1, 4, 0, 1}},
    };
    // The second case's matrix is filled here because it needs a call. Its 0.3 and the later turn
    // of 0.5 about the same axis add up to the 0.8 behind c and s.
    rotMatrix(cases[1].own, 'Y', 0.3f);
    cases[1].own[12] = 1;

    std::vector<KelObject*> saved = theWorld;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        int counter = 0;
        KelObject parent(nullptr, &counter), o(nullptr, &counter);
        copyMatrix(test.own, o.transform);
        if (test.asChild)
            parent.addChild(&o, test.x, test.y, test.z, test.angle);
        else
            addToWorld(&o, test.x, test.y, test.z, test.angle);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(o.transform[i], test.expected[i], 1e-6) << "element " << i;
    }
    // The objects of the loop are already destroyed here, so the list must drop its pointers to
    // them.
    theWorld = saved;
}

namespace {
// Advances a fixed step per call, or not at all.
class SteppingBehavior : public Behavior {
public:
    uint32_t stepMs;
    int calls = 0;
    SteppingBehavior(KelObject* owner, uint32_t stepMs) : Behavior(owner), stepMs(stepMs) {}
    // The target time is ignored on purpose: progress depends on stepMs alone, so the object's
    // loop has to compare lastTime with the target itself.
    void advanceTo(uint32_t) override { ++calls; lastTime += stepMs; }
};
}

TEST(Behavior, AdvanceLoopCallsAtMostTenTimesAndWarnsAfterEight)
{
    // behind is how many milliseconds the target lies past lastTime. With step 31, ten calls cover
    // 310 of 400 and the loop gives up, while seven calls cover 217 of 200 and it ends normally.
    // Nine calls already warn even when they arrive exactly; eight do not.
    struct Case { uint32_t step; uint32_t behind; int calls; bool warns; };
    const Case cases[] = {
        {0, 100, 10, true},     // never moves
        {31, 400, 10, true},    // ends 90 ms behind
        {31, 200, 7, false},    // ends 17 ms ahead
        {10, 90, 9, true},      // exactly nine calls
        {10, 80, 8, false},     // exactly eight calls
        {10, 0, 0, false},      // already there: not called
    };
    for (const Case& c : cases) {
        int counter = 0;
        KelObject o(nullptr, &counter);
        SteppingBehavior stepping(&o, c.step);
        SteppingBehavior* b = &stepping;
        b->lastTime = 1000;
        testing::internal::CaptureStdout();
        o.advanceTo(1000 + c.behind);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(b->calls, c.calls) << "step " << c.step << " behind " << c.behind;
        EXPECT_EQ(out, c.warns ? "Warning! stuck behavior!\n" : "") << "step " << c.step << " behind " << c.behind;
        // Giving up leaves the time where the steps brought it, 1310, instead of jumping to the
        // target 1400.
        if (c.step == 31 && c.behind == 400) {
            EXPECT_EQ(b->lastTime, 1000u + 310u);
        }
    }
}

// The Behavior constructor attaches itself to its owner, so no separate call is needed. The base
// advanceTo takes the target time over directly.
TEST(Behavior, BaseStoresTimeAndAttachesInOrder)
{
    int counter = 0;
    KelObject o(nullptr, &counter);
    Behavior first(&o), second(&o);
    ASSERT_EQ(o.behaviors.size(), 2u);
    EXPECT_EQ(o.behaviors[0], &first);
    o.advanceTo(42);
    EXPECT_EQ(first.lastTime, 42u);
    EXPECT_EQ(second.lastTime, 42u);
}

TEST(KelObject, BaseCameraMatrixIsTheInverseRaisedByEyeHeight)
{
    int counter = 0;
    KelObject o(nullptr, &counter);
    rotMatrix(o.transform, 'Y', 0.5f);
    o.transform[12] = 3; o.transform[13] = 4; o.transform[14] = 5;
    o.eyeHeight = 2;
    Matrix view;
    o.cameraMatrix(view);
    // The object's origin raised by eyeHeight lands at the eye.
    float x, y, z;
    // The untouched origin (3, 4, 5) lies 2 below the eye, hence y = -2; the point (3, 6, 5) would
    // map to zero.
    transformPoint(view, 3, 4, 5, x, y, z);
    EXPECT_NEAR(x, 0, 1e-5);
    EXPECT_NEAR(y, -2, 1e-5);
    EXPECT_NEAR(z, 0, 1e-5);
}

namespace {
// Records the order of its draws and the model-view translation it was drawn under.
std::vector<std::string> drawLog;
// Stands in for a drawable object: both passes write a line to drawLog instead of drawing.
class LoggingObject : public KelObject {
public:
    explicit LoggingObject(const char* base) : KelObject(base, &nameCounter) {}
    void draw(FrameState&) override { log("draw"); }
    void drawLate(FrameState&) override { log("late"); }
    void log(const char* pass)
    {
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        char buffer[96];
        // The name is cut at its first '-', because the number after it depends on how many
        // objects were named before. Element 12 is the x translation.
        snprintf(buffer, sizeof buffer, "%s %s %g", pass, name.substr(0, name.find('-')).c_str(), m[12]);
        drawLog.push_back(buffer);
    }
};
}

class DrawingPassTest : public GlTest {};

// The child sits at 1 inside a parent at 10, so it must be drawn at 11. Skipping the camera also
// skips its child, and B at 100 shows that neither leaves its translation behind.
TEST_F(DrawingPassTest, ChildrenFollowInTheirParentsFrameAndTheCameraIsSkipped)
{
    LoggingObject a("A"), b("B"), child("C"), camera("Cam"), cameraChild("CamChild");
    a.transform[12] = 10;
    a.addChild(&child, 1, 0, 0, 0);
    camera.addChild(&cameraChild, 0, 0, 0, 0);
    b.transform[12] = 100;
    std::vector<KelObject*> list = {&a, &camera, &b};
    FrameState fs;
    fs.camera = &camera;
    drawLog.clear();
    drawObjects(list, fs);
    drawObjectsLate(list, fs);
    const std::vector<std::string> expected = {"draw A 10", "draw C 11", "draw B 100",
                                               "late A 10", "late C 11", "late B 100"};
    EXPECT_EQ(drawLog, expected);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0);   // the passes leave the matrix as they found it
}

// The hook calls nest: a parent's "after" comes only once its child has finished. The camera gets
// no hook call at all.
TEST_F(DrawingPassTest, TheDrawHookBracketsEachObjectWithItsChildrenInBothPasses)
{
    LoggingObject a("A"), child("C"), camera("Cam");
    a.addChild(&child, 1, 0, 0, 0);
    std::vector<KelObject*> list = {&a, &camera};
    FrameState fs;
    fs.camera = &camera;
    drawLog.clear();
    drawHook = [](const KelObject* o, bool latePass, bool finished) {
        drawLog.push_back(std::string(finished ? "after " : "before ") + (latePass ? "late " : "draw ") +
                          o->name.substr(0, o->name.find('-')));
    };
    drawObjects(list, fs);
    drawObjectsLate(list, fs);
    // The hook is global, so it is cleared before later tests draw anything.
    drawHook = nullptr;
    const std::vector<std::string> expected = {
        "before draw A", "draw A 0", "before draw C", "draw C 1", "after draw C", "after draw A",
        "before late A", "late A 0", "before late C", "late C 1", "after late C", "after late A"};
    EXPECT_EQ(drawLog, expected);
}
