// The town view: idle-tick time arithmetic, camera choice, sky and the skipped camera object.
#include <array>
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include "GlTestContext.h"
#include "app/MainWindow.h"
#include "app/TownViewWidget.h"
#include "cameras/FollowCam.h"
#include "cameras/InterestingCam.h"
#include "world/Clock.h"
#include "world/KelObject.h"

TEST(SimulatedStep, ScalesAndDropsTheFractionEveryTick)
{
    struct Case { float speed; uint32_t elapsed; uint32_t step; };
    const Case cases[] = {
        {1.0f, 15, 15}, {0.2f, 16, 3}, {0.0f, 500, 0}, {3.0f, 40, 120}, {0.2f, 4, 0}, {1.0f, 4000000000u, 4000000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(simulatedStep(c.speed, c.elapsed), c.step) << c.speed << " x " << c.elapsed;

    uint32_t total = 0;
    for (int i = 0; i < 10; ++i)
        total += simulatedStep(0.2f, 16);
    EXPECT_EQ(total, 30u);   // not 32: the 0.2 ms of each tick is lost
}

namespace {

// Counts the advances it receives and moves lastTime to the requested time.
class CountingBehavior : public Behavior {
public:
    using Behavior::Behavior;
    int calls = 0;
    void advanceTo(uint32_t time) override { ++calls; lastTime = time; }
};

// Paints a quad of its colour over the whole near field when drawn.
class Painter : public KelObject {
public:
    float r, g, b;
    Painter(float r, float g, float b) : KelObject("Painter", &nameCounter), r(r), g(g), b(b) {}
    void draw(FrameState&) override
    {
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        glColor3f(r, g, b);
        glBegin(GL_QUADS);
        glVertex3f(-100, -100, -5); glVertex3f(100, -100, -5); glVertex3f(100, 100, -5); glVertex3f(-100, 100, -5);
        glEnd();
        glPopAttrib();
    }
};

// A main window over a world of our own; the real world list is restored afterwards.
class TownViewTest : public GlTest {
protected:
    std::vector<KelObject*> savedWorld;
    MainWindow mw;
    KelObject* camera = nullptr;

    void SetUp() override
    {
        GlTest::SetUp();
        savedWorld = theWorld;
        theWorld.clear();
        timeShiftTried = true;   // the shader pair is tested with the loader
    }
    void TearDown() override
    {
        if (mw.window) {
            // The view's idle callback would outlive this fixture's MainWindow.
            Fl::remove_idle(TownViewWidget::idleTick, mw.townView);
            mw.window->hide();
            Fl::check();
            delete mw.window;
        }
        theWorld = savedWorld;
    }
    void open(KelObject* defaultCamera)
    {
        camera = defaultCamera;
        mw.makeWindow();
        mw.townView->defaultCamera = camera;
        mw.window->show();
        for (int i = 0; i < 5; ++i)
            Fl::check();
    }
    // Draws one frame directly and returns the pixel at (x, y) of the view, y counted from the bottom.
    std::array<int, 3> frameAt(int hour, int x, int y)
    {
        mw.timeOfDaySlider->value(hour);
        mw.townView->make_current();
        mw.townView->draw();
        glFinish();
        unsigned char p[3];
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
};

} // namespace

TEST_F(TownViewTest, SkyFollowsTheHour)
{
    open(addToWorld(new KelObject("Eye", &nameCounter), 0, 10, 0, 0));
    const int top = mw.townView->h() - 3;
    struct Case { int hour; int r, g, b; };
    const Case cases[] = {{4, 0, 0, 51}, {5, 51, 51, 204}, {9, 178, 178, 255}, {17, 51, 51, 204}, {19, 0, 0, 51}, {24, 0, 0, 51}};
    for (const Case& c : cases) {
        auto p = frameAt(c.hour, 3, top);
        EXPECT_NEAR(p[0], c.r, 1) << "hour " << c.hour;
        EXPECT_NEAR(p[1], c.g, 1) << "hour " << c.hour;
        EXPECT_NEAR(p[2], c.b, 1) << "hour " << c.hour;
    }
    // The lower half shows the green ground below the eye.
    auto ground = frameAt(9, mw.townView->w() / 2, 3);
    EXPECT_GT(ground[1], ground[0]);
    EXPECT_GT(ground[1], ground[2]);
}

TEST_F(TownViewTest, TheCameraObjectIsNotDrawnButOthersAre)
{
    Painter* red = new Painter(1, 0, 0);
    addToWorld(red, 0, 0, 0, 0);
    open(red);   // looking through the red painter: it must not paint itself
    auto p = frameAt(9, mw.townView->w() / 2, mw.townView->h() / 2);
    EXPECT_LT(p[0], 200);

    Painter* eye = new Painter(0, 0, 1);
    mw.townView->defaultCamera = eye;   // not in the world: the red one is now drawn
    p = frameAt(9, mw.townView->w() / 2, mw.townView->h() / 2);
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[2], 50);
}

TEST_F(TownViewTest, CameraChoiceFollowsTheLists)
{
    KelObject* fly = new KelObject("Fly", &nameCounter);
    KelObject* ridable = new KelObject("Ride", &nameCounter);
    ridable->ridable = true;
    KelObject* sight = new KelObject("Sight", &nameCounter);
    sight->interesting = true;
    addToWorld(ridable, 0, 0, 0, 0);
    addToWorld(sight, 0, 0, 0, 0);
    open(fly);
    TownViewWidget* view = mw.townView;
    ASSERT_EQ(mw.viewList->size(), 1);
    ASSERT_EQ(mw.sightsList->size(), 1);

    EXPECT_EQ(view->currentCamera(), fly);
    mw.viewList->select(1);
    EXPECT_EQ(view->currentCamera(), ridable);
    mw.followButton->value(1);
    EXPECT_EQ(view->currentCamera(), view->followCamera);
    EXPECT_EQ(view->followCamera->target, ridable);
    mw.sightsList->select(1);   // both selected: the view list decides
    EXPECT_EQ(view->currentCamera(), view->followCamera);

    sightsListChanged(mw.sightsList, nullptr);
    EXPECT_EQ(mw.viewList->value(), 0);
    EXPECT_EQ(mw.followButton->value(), 0);
    EXPECT_EQ(view->currentCamera(), view->sightsCamera);
    EXPECT_EQ(view->sightsCamera->target, sight);

    mw.viewList->select(1);
    viewListChanged(mw.viewList, nullptr);
    EXPECT_EQ(mw.sightsList->value(), 0);

    mw.followButton->value(1);
    flyPressed(mw.followButton, nullptr);
    EXPECT_EQ(mw.viewList->value(), 0);
    EXPECT_EQ(mw.sightsList->value(), 0);
    EXPECT_EQ(mw.followButton->value(), 0);
    EXPECT_EQ(view->currentCamera(), fly);
}

TEST_F(TownViewTest, IdleTickAdvancesByScaledTimeOnlyWhenItMoves)
{
    KelObject* o = addToWorld(new KelObject("Moving", &nameCounter), 0, 0, 0, 0);
    auto* counter = new CountingBehavior(o);
    open(new KelObject("Fly", &nameCounter));
    TownViewWidget* view = mw.townView;

    mw.speedupSlider->value(0);
    counter->calls = 0;   // showing the window ran a few ticks already
    view->lastClock = msClock() - 500;
    const uint32_t before = view->simTime;
    TownViewWidget::idleTick(view);
    EXPECT_EQ(view->simTime, before);
    EXPECT_EQ(counter->calls, 0);

    mw.speedupSlider->value(1);
    view->lastClock = msClock() - 1000;
    TownViewWidget::idleTick(view);
    EXPECT_GE(view->simTime - before, 1000u);
    EXPECT_LT(view->simTime - before, 1500u);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->lastTime, view->simTime);
}

TEST_F(TownViewTest, WindowLayoutAndStartValues)
{
    open(new KelObject("Fly", &nameCounter));
    EXPECT_STREQ(mw.window->label(), "Quorvex Zembrock!");
    EXPECT_EQ(mw.window->w(), 931);
    EXPECT_EQ(mw.window->h(), 616);
    EXPECT_EQ(mw.townView->x(), 5);
    EXPECT_EQ(mw.townView->w(), 760);
    EXPECT_EQ(mw.townView->h(), 605);
    EXPECT_EQ(mw.backfaceCullButton->value(), 1);
    EXPECT_EQ(mw.texturedGroundButton->value(), 1);
    EXPECT_EQ(mw.followButton->value(), 0);
    EXPECT_EQ(mw.timeOfDaySlider->value(), 9);
    EXPECT_EQ(mw.timeOfDaySlider->step(), 1);
    EXPECT_EQ(mw.timeOfDaySlider->maximum(), 24);
    EXPECT_EQ(mw.fovSlider->value(), 45);
    EXPECT_EQ(mw.fovSlider->minimum(), 1);
    EXPECT_EQ(mw.fovSlider->maximum(), 180);
    EXPECT_EQ(mw.speedupSlider->value(), 1);
    EXPECT_DOUBLE_EQ(mw.speedupSlider->step(), 0.2);
    EXPECT_EQ(mw.speedupSlider->maximum(), 3);
    EXPECT_STREQ(mw.frameRateOutput->label(), "frame rate");

    FrameState fs;
    mw.timeOfDaySlider->value(17);
    mw.fovSlider->value(90);
    mw.backfaceCullButton->value(0);
    mw.townView->fillFrameState(fs);
    EXPECT_EQ(fs.hour, 17);
    EXPECT_EQ(fs.fieldOfView, 90);
    EXPECT_EQ(fs.backfaceCull, 0);
    EXPECT_EQ(fs.texturedGround, 1);
    EXPECT_EQ(fs.camera, camera);
}
