// The town view: idle-tick time arithmetic, camera choice, the frame's sky, lights and projection,
// the frame rate, the skipped camera object and the main window's widgets.
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <typeinfo>
#include <gtest/gtest.h>   // before X11's headers, whose macros would take its names
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include "FakeClock.h"
#include "GlTestContext.h"
#include "TestPlatform.h"
#include "app/MainWindow.h"
#include "app/ScreenScale.h"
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
    bool savedTried = false;
    uint32_t savedFrameClock = 0;
    MainWindow mw;
    KelObject* camera = nullptr;

    void SetUp() override
    {
        GlTest::SetUp();
        savedWorld = theWorld;
        theWorld.clear();
        savedTried = timeShiftTried;
        savedFrameClock = lastFrameClock;
        timeShiftTried = true;   // the shader pair is tested with the loader
    }
    void TearDown() override
    {
        timeShiftTried = savedTried;
        lastFrameClock = savedFrameClock;
        closeWindow();
        theWorld = savedWorld;
    }
    void closeWindow()
    {
        if (!mw.window)
            return;
        // The view's idle callback would outlive this fixture's MainWindow.
        Fl::remove_idle(TownViewWidget::idleTick, mw.townView);
        Fl::remove_timeout(TownViewWidget::restTick, mw.townView);
        mw.window->hide();
        Fl::check();
        delete mw.window;
        mw.window = nullptr;
    }
    void open(KelObject* defaultCamera)
    {
        camera = defaultCamera;
        mw.makeWindow(1);
        mw.townView->defaultCamera = camera;
        mw.window->show();
        waitUntilTheViewIsShown();
    }
    // Shows the main window at `scale`, sized first to width x height in the layout's units.
    void showAt(float scale, int width = mainLayout::windowW, int height = mainLayout::windowH)
    {
        mw.makeWindow(scale);
        mw.townView->defaultCamera = new KelObject("Fly", &nameCounter);
        mw.window->size(width, height);
        mw.window->show();
        waitUntilTheViewIsShown();
    }
    // The view, a subwindow, gets its X window and GL visual only once the server has mapped the main
    // window, which a busy machine may take a while to do; an idle tick that ran before that rested on
    // the slow timer, which hands back to the idle tick when it fires.
    void waitUntilTheViewIsShown()
    {
        for (int i = 0; i < 5; ++i)
            Fl::check();
        const auto ready = [&] { return mw.townView->shown() && Fl::has_idle(TownViewWidget::idleTick, mw.townView); };
        for (int i = 0; i < 600 && !ready(); ++i)
            Fl::wait(0.05);
        ASSERT_TRUE(mw.townView->shown()) << "the main window was never mapped";
        ASSERT_TRUE(ready()) << "the view never went back to its idle tick";
    }
    // Draws one frame directly, leaving the view's context current.
    void drawFrame()
    {
        mw.townView->make_current();
        mw.townView->draw();
    }
    // Draws one frame directly and returns the pixel at (x, y) of the view, y counted from the bottom.
    std::array<int, 3> frameAt(int hour, int x, int y)
    {
        mw.timeOfDaySlider->value(hour);
        drawFrame();
        glFinish();
        unsigned char p[3];
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
};

} // namespace

TEST_F(TownViewTest, SkyAndSunFollowTheHour)
{
    open(addToWorld(new KelObject("Eye", &nameCounter), 0, 10, 0, 0));
    const int top = mw.townView->h() - 3;
    // The sun (light 0) is lit from 5 to 19 and turns from +x through overhead at 12 to -x; its
    // direction is given in eye coordinates, so it reads back unchanged.
    struct Case { int hour; int r, g, b; float ambient, sunX, sunY; };
    const Case cases[] = {
        {4, 0, 0, 51, 0.2f, 0, 0},
        {5, 51, 51, 204, 0.4f, 1, 0},
        {7, 51, 51, 204, 0.4f, 0.90097f, 0.43388f},
        {8, 178, 178, 255, 0.4f, 0.78183f, 0.62349f},
        {12, 178, 178, 255, 0.4f, 0, 1},
        {15, 178, 178, 255, 0.4f, -0.62349f, 0.78183f},
        {16, 51, 51, 204, 0.4f, -0.78183f, 0.62349f},
        {18, 51, 51, 204, 0.4f, -0.97493f, 0.22252f},
        {19, 0, 0, 51, 0.4f, -1, 0},
        {20, 0, 0, 51, 0.2f, 0, 0},
        {24, 0, 0, 51, 0.2f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hour " << c.hour);
        auto p = frameAt(c.hour, 3, top);
        EXPECT_NEAR(p[0], c.r, 1);
        EXPECT_NEAR(p[1], c.g, 1);
        EXPECT_NEAR(p[2], c.b, 1);
        float ambient[4], sun[4];
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glGetLightfv(GL_LIGHT0, GL_POSITION, sun);
        for (float component : ambient)
            EXPECT_FLOAT_EQ(component, c.ambient);
        EXPECT_NEAR(sun[0], c.sunX, 1e-5);
        EXPECT_NEAR(sun[1], c.sunY, 1e-5);
        EXPECT_EQ(sun[2], 0);
        EXPECT_EQ(sun[3], 0);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_LIGHT0));
    }
    // The lower half shows the green ground below the eye.
    auto ground = frameAt(9, mw.townView->w() / 2, 3);
    EXPECT_GT(ground[1], ground[0]);
    EXPECT_GT(ground[1], ground[2]);
}

TEST_F(TownViewTest, ProjectionTakesTheFieldOfViewAndTheViewsShape)
{
    open(new KelObject("Fly", &nameCounter));
    const float aspect = 760.0f / 605.0f;
    const float nearPlane = 1, farPlane = 60000;
    struct Case { int fieldOfView; float focal; };   // focal = 1 / tan(fieldOfView / 2)
    const Case cases[] = {{45, 2.4142136f}, {90, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field of view " << c.fieldOfView);
        mw.fovSlider->value(c.fieldOfView);
        drawFrame();
        float m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        const float expected[16] = {c.focal / aspect, 0, 0, 0, 0, c.focal, 0, 0, 0, 0, (farPlane + nearPlane) / (nearPlane - farPlane), -1,
                                    0, 0, 2 * farPlane * nearPlane / (nearPlane - farPlane), 0};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m[i], expected[i], 1e-6) << "element " << i;
    }
}

TEST_F(TownViewTest, FrameRateIsShownFromTheSecondRedrawOn)
{
    open(new KelObject("Fly", &nameCounter));
    FakeClock clock(100000);
    lastFrameClock = 0;
    mw.frameRateOutput->value(-1);
    drawFrame();
    EXPECT_EQ(mw.frameRateOutput->value(), -1);   // nothing to measure yet
    EXPECT_EQ(lastFrameClock, clock.now);

    lastFrameClock = clock.now - 49;   // 49 ms since the previous frame, plus 1
    drawFrame();
    EXPECT_DOUBLE_EQ(mw.frameRateOutput->value(), 1000.0 / 50);
    EXPECT_EQ(lastFrameClock, clock.now);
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

TEST_F(TownViewTest, HiddenWindowOrAnAlertRestsOnASlowTimerWhileTimeGoesOn)
{
    KelObject* o = addToWorld(new KelObject("Moving", &nameCounter), 0, 0, 0, 0);
    auto* counter = new CountingBehavior(o);
    open(new KelObject("Fly", &nameCounter));
    TownViewWidget* view = mw.townView;
    FakeClock clock(50000);
    view->lastClock = clock.now;
    // What fl_alert puts up: a modal window, whose nested event loop would run the idle tick.
    Fl_Window alert(100, 60);
    alert.set_modal();
    struct Rest {
        const char* why;
        std::function<void()> begin, end;
    };
    // What FLTK does when the window is minimized or unmapped: the window alone turns invisible.
    const Rest rests[] = {
        {"hidden", [&] { mw.window->Fl_Widget::hide(); }, [&] { mw.window->Fl_Widget::show(); }},
        {"alert up", [&] { alert.show(); }, [&] { alert.hide(); }},
    };
    for (const Rest& rest : rests) {
        SCOPED_TRACE(rest.why);
        const uint32_t before = view->simTime;
        counter->calls = 0;
        ASSERT_TRUE(Fl::has_idle(TownViewWidget::idleTick, view));

        rest.begin();
        TownViewWidget::idleTick(view);
        EXPECT_FALSE(Fl::has_idle(TownViewWidget::idleTick, view));
        EXPECT_TRUE(Fl::has_timeout(TownViewWidget::restTick, view));

        // Each rest tick advances by the time since the last one: small steps, nothing left to catch up.
        for (int tick = 1; tick <= 3; ++tick) {
            FakeClock::now += 50;
            TownViewWidget::restTick(view);
            EXPECT_EQ(view->simTime - before, 50u * tick);
            EXPECT_EQ(counter->calls, tick);
        }
        EXPECT_FALSE(Fl::has_idle(TownViewWidget::idleTick, view));
        // A timer that comes late (a busy machine) still advances in steps of at most 100 ms.
        FakeClock::now += 250;
        TownViewWidget::restTick(view);
        EXPECT_EQ(view->simTime - before, 400u);
        EXPECT_EQ(counter->calls, 3 + 3);

        rest.end();
        FakeClock::now += 50;
        TownViewWidget::restTick(view);   // back to the idle tick, which takes the step
        EXPECT_TRUE(Fl::has_idle(TownViewWidget::idleTick, view));
        Fl::remove_timeout(TownViewWidget::restTick, view);   // what FLTK does with an unrepeated timer
        EXPECT_EQ(view->simTime - before, 400u);
        TownViewWidget::idleTick(view);
        EXPECT_EQ(view->simTime - before, 450u);
        EXPECT_EQ(counter->calls, 7);   // in one step, as the idle tick always does
    }
}

TEST_F(TownViewTest, EveryWidgetHasItsPlaceLabelTypeRangeAndStartValue)
{
    mw.makeWindow(1);   // not shown: a drawn frame would already have set the frame rate
    EXPECT_STREQ(mw.window->label(), "Quorvex Zembrock!");
    EXPECT_EQ(mw.window->w(), 931);
    EXPECT_EQ(mw.window->h(), 616);
    EXPECT_EQ(mw.window->labelsize(), 12);
    EXPECT_EQ(mw.window->user_data(), &mw);
    ASSERT_EQ(mw.window->children(), 2);
    EXPECT_EQ(mw.window->child(0), mw.townView);
    EXPECT_EQ(mw.window->resizable(), mw.townView);
    Fl_Group* controls = mw.window->child(1)->as_group();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->resizable(), mw.viewList);

    // The view and the control group, then the controls in the order they were made. Minimum, maximum
    // and step apply to the sliders and the output only; value is a button's state or a list's selection.
    Fl_Callback* none = Fl_Widget::default_callback;
    auto* windowDefault = reinterpret_cast<Fl_Callback*>(Fl_Window::default_callback);
    struct Row {
        Fl_Widget* widget;
        const std::type_info& kind;
        int x, y, w, h;
        const char* label;
        int type;
        Fl_Callback* callback;
        double minimum, maximum, step, value;
    };
    const Row rows[] = {
        {mw.townView, typeid(TownViewWidget), 5, 5, 760, 605, nullptr, FL_WINDOW, windowDefault, 0, 0, 0, 0},
        {controls, typeid(Fl_Group), 770, 5, 155, 600, nullptr, 0, none, 0, 0, 0, 0},
        {mw.viewList, typeid(Fl_Browser), 770, 5, 155, 165, "view", FL_HOLD_BROWSER, viewListChanged, 0, 0, 0, 0},
        {mw.backfaceCullButton, typeid(Fl_Button), 770, 580, 75, 25, "Backface Cull", FL_TOGGLE_BUTTON, none, 0, 0, 0, 1},
        {mw.timeOfDaySlider, typeid(Fl_Value_Slider), 780, 470, 115, 20, "Time of Day (24hr)", FL_HOR_NICE_SLIDER,
         sliderChanged, 0, 24, 1, 9},
        {mw.fovSlider, typeid(Fl_Value_Slider), 905, 430, 20, 75, "FoV", FL_VERT_SLIDER, sliderChanged, 1, 180, 1, 45},
        {mw.texturedGroundButton, typeid(Fl_Button), 850, 580, 75, 25, "textured ground", FL_TOGGLE_BUTTON, none,
         0, 0, 0, 1},
        {mw.followButton, typeid(Fl_Button), 770, 190, 70, 25, "Follow", FL_TOGGLE_BUTTON, none, 0, 0, 0, 0},
        {mw.frameRateOutput, typeid(Fl_Value_Output), 875, 520, 50, 25, "frame rate", 0, none, 0, 100, 0.1, 0},
        {mw.speedupSlider, typeid(Fl_Value_Slider), 840, 550, 85, 25, "speedup", FL_HOR_SLIDER, none, 0, 3, 0.2, 1},
        {mw.sightsList, typeid(Fl_Browser), 770, 225, 155, 165, "sights", FL_HOLD_BROWSER, sightsListChanged,
         0, 0, 0, 0},
        {controls->child(controls->children() - 1), typeid(Fl_Button), 850, 190, 70, 25, "Fly", FL_NORMAL_BUTTON,
         flyPressed, 0, 0, 0, 0},
    };
    ASSERT_EQ(controls->children(), 10);
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Row& row = rows[i];
        Fl_Widget* w = row.widget;
        SCOPED_TRACE(testing::Message() << "row " << i << " " << (row.label ? row.label : "(no label)"));
        if (i >= 2) {
            EXPECT_EQ(controls->child(static_cast<int>(i) - 2), w) << "made out of order";
        }
        EXPECT_TRUE(typeid(*w) == row.kind) << typeid(*w).name();
        EXPECT_EQ(w->x(), row.x);
        EXPECT_EQ(w->y(), row.y);
        EXPECT_EQ(w->w(), row.w);
        EXPECT_EQ(w->h(), row.h);
        EXPECT_STREQ(w->label(), row.label);
        EXPECT_EQ(w->type(), row.type);
        EXPECT_EQ(w->callback(), row.callback);
        if (auto* valuator = dynamic_cast<Fl_Valuator*>(w)) {
            EXPECT_EQ(valuator->minimum(), row.minimum);
            EXPECT_EQ(valuator->maximum(), row.maximum);
            EXPECT_DOUBLE_EQ(valuator->step(), row.step);
            EXPECT_EQ(valuator->value(), row.value);
        } else if (auto* button = dynamic_cast<Fl_Button*>(w)) {
            EXPECT_EQ(button->value(), row.value);
        } else if (auto* list = dynamic_cast<Fl_Browser*>(w)) {
            EXPECT_EQ(list->value(), row.value);
        }
    }
}

TEST_F(TownViewTest, FrameStateReadsTheControls)
{
    open(new KelObject("Fly", &nameCounter));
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

namespace {

struct Box {
    int x, y, w, h;
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool within(int width, int height) const { return x >= 0 && y >= 0 && x + w <= width && y + h <= height; }
};

// Where a widget's label is drawn when it stands outside the widget (below, left, above or right);
// an empty box for labels drawn inside.
Box outsideLabel(Fl_Widget* widget)
{
    const Fl_Align align = widget->align();
    if (!widget->label() || (align & FL_ALIGN_INSIDE) || !(align & (FL_ALIGN_TOP | FL_ALIGN_BOTTOM | FL_ALIGN_LEFT | FL_ALIGN_RIGHT)))
        return {widget->x(), widget->y(), 0, 0};
    int w = 0, h = 0;
    widget->measure_label(w, h);
    const int centreX = widget->x() + (widget->w() - w) / 2, centreY = widget->y() + (widget->h() - h) / 2;
    if (align & FL_ALIGN_BOTTOM) return {centreX, widget->y() + widget->h(), w, h};
    if (align & FL_ALIGN_TOP) return {centreX, widget->y() - h, w, h};
    if (align & FL_ALIGN_LEFT) return {widget->x() - w, centreY, w, h};
    return {widget->x() + widget->w(), centreY, w, h};
}

// Lines a list shows in full.
int visibleLines(Fl_Browser* list)
{
    Fl_Box line(0, 0, 0, 0, "Xg");   // a line's height, measured as a label in the list's font
    line.labelfont(list->textfont());
    line.labelsize(list->textsize());
    int w = 0, h = 0;
    line.measure_label(w, h);
    return (list->h() - Fl::box_dh(list->box())) / h;
}

// Whether every control of the column, with its outside label, lies inside the window.
void expectEveryControlInside(MainWindow& mw)
{
    Fl_Group* controls = mw.window->child(1)->as_group();
    for (int i = 0; i < controls->children(); ++i) {
        Fl_Widget* c = controls->child(i);
        SCOPED_TRACE(c->label() ? c->label() : "(no label)");
        const Box box{c->x(), c->y(), c->w(), c->h()};
        const Box label = outsideLabel(c);
        EXPECT_TRUE(box.within(mw.window->w(), mw.window->h())) << box.x << "," << box.y << " " << box.w << "x" << box.h;
        EXPECT_TRUE(label.within(mw.window->w(), mw.window->h())) << label.x << "," << label.y << " " << label.w << "x" << label.h;
    }
}

}  // namespace

// At the least size and above it, at scale 1 and 2, every control keeps its size, lies inside the window
// and clear of the others, with its outside label, and each list shows four lines: the "view" list takes
// the change of height and the column stays at the right.
TEST_F(TownViewTest, EveryControlShowsAtEverySize)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const auto S = [scale](int length) { return scaled(length, scale); };
        showAt(scale);
        // At scale 2 the window opens within the test screen's work area, smaller than the layout.
        mw.window->resize(0, 0, S(mainLayout::windowW), S(mainLayout::windowH));
        Fl_Group* controls = mw.window->child(1)->as_group();
        // The design's own layout, where the box of the "FoV" label touches the "frame rate" output.
        std::vector<Box> designed, designedLabels;
        for (int i = 0; i < controls->children(); ++i) {
            Fl_Widget* c = controls->child(i);
            designed.push_back({c->x(), c->y(), c->w(), c->h()});
            designedLabels.push_back(outsideLabel(c));
        }
        const int designedBottom = controls->y() + controls->h();
        const int leastW = S(mainLayout::minimumW), leastH = S(mainLayout::minimumH);
        const int sizes[][2] = {{leastW, leastH}, {leastW, S(800)}, {S(1000), leastH}, {S(1200), S(900)}, {S(931), S(616)}};
        for (const auto& size : sizes) {
            const int width = size[0], height = size[1];
            SCOPED_TRACE(testing::Message() << width << "x" << height);
            mw.window->resize(0, 0, width, height);
            ASSERT_EQ(mw.window->w(), width);
            ASSERT_EQ(mw.window->h(), height);
            EXPECT_GE(mw.townView->w(), S(mainLayout::leastViewW));
            EXPECT_GE(visibleLines(mw.viewList), 4);
            EXPECT_GE(visibleLines(mw.sightsList), 4);
            // FLTK's own resizing: the column keeps its width at the window's right edge while its height
            // follows the view's; in it the "view" list takes the change of height and everything below
            // keeps its distance from the column's bottom.
            EXPECT_EQ(controls->x(), S(mainLayout::columnX) + width - S(mainLayout::windowW));
            const int columnBottom = controls->y() + controls->h();
            for (int i = 0; i < controls->children(); ++i) {
                Fl_Widget* c = controls->child(i);
                SCOPED_TRACE(c->label() ? c->label() : "(no label)");
                const Box& d = designed[i];
                EXPECT_EQ(c->x() - controls->x(), d.x - S(mainLayout::columnX));
                EXPECT_EQ(c->w(), d.w);
                if (c == mw.viewList) {
                    EXPECT_EQ(c->y(), controls->y());
                    EXPECT_EQ(columnBottom - (c->y() + c->h()), designedBottom - (d.y + d.h));
                } else {
                    EXPECT_EQ(columnBottom - c->y(), designedBottom - d.y);
                    EXPECT_EQ(c->h(), d.h);
                }
                const Box box{c->x(), c->y(), c->w(), c->h()};
                const Box label = outsideLabel(c);
                EXPECT_FALSE(box.overlaps({mw.townView->x(), mw.townView->y(), mw.townView->w(), mw.townView->h()}));
                for (int j = 0; j < controls->children(); ++j) {
                    Fl_Widget* other = controls->child(j);
                    if (j == i)
                        continue;
                    const Box otherBox{other->x(), other->y(), other->w(), other->h()};
                    EXPECT_FALSE(box.overlaps(otherBox)) << "over " << (other->label() ? other->label() : "?");
                    const bool designedOverlap = designedLabels[i].overlaps(designed[j]);
                    EXPECT_FALSE(label.overlaps(otherBox) && !designedOverlap) << "label over " << (other->label() ? other->label() : "?");
                }
            }
            expectEveryControlInside(mw);
        }
        closeWindow();
    }
}

// The window opens at the layout's size where the screen's work area holds it, else at the work area's
// (the test screen is 1280 x 1024), but never below its least size; every control is inside it.
TEST_F(TownViewTest, WindowOpensWithinTheWorkArea)
{
    for (float scale : {1.0f, 1.25f, 1.5f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const auto S = [scale](int length) { return scaled(length, scale); };
        showAt(scale);
        int x, y, workW, workH;
        Fl::screen_work_area(x, y, workW, workH, mw.window->x(), mw.window->y());
        const int expected[2] = {std::max(std::min(S(mainLayout::windowW), workW), S(mainLayout::minimumW)),
                                 std::max(std::min(S(mainLayout::windowH), workH), S(mainLayout::minimumH))};
        if (onWindows && (S(mainLayout::minimumW) > workW || S(mainLayout::minimumH) > workH)) {
            std::printf("scale %g skipped: Windows keeps a window within the screen, below a least size larger "
                        "than the screen\n", scale);
            closeWindow();
            continue;
        }
        EXPECT_EQ(mw.window->w(), expected[0]);
        EXPECT_EQ(mw.window->h(), expected[1]);
        expectEveryControlInside(mw);
        closeWindow();
    }
}

// The least size is told to the window manager and applied once, when the window first shows, after
// -geometry has sized it. A size that X gives the window later, below the least (a window manager that
// ignores the hint, here a resize sent straight to X), is the size it is laid out at: every control stays
// inside the window.
TEST_F(TownViewTest, LeastSizeIsAppliedOnShowingAndXDecidesAfter)
{
    if (onWindows)
        GTEST_SKIP() << "size hints and a resize sent to the window system's server are X11's";
    // As -geometry would size it; at scale 2 a height above the least would not fit the test screen.
    struct Case { float scale; int askedH, expectedH; };
    for (const Case& c : {Case{1, 800, 800}, Case{2, 400, mainLayout::minimumH}}) {
        const float scale = c.scale;
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const auto S = [scale](int length) { return scaled(length, scale); };
        const int leastW = S(mainLayout::minimumW), leastH = S(mainLayout::minimumH);
        showAt(scale, 300, c.askedH);
        EXPECT_EQ(mw.window->w(), leastW);
        EXPECT_EQ(mw.window->h(), S(c.expectedH));
        int hintedW = 0, hintedH = 0;
        ASSERT_TRUE(x11LeastSize(mw.window, hintedW, hintedH));
        EXPECT_EQ(hintedW, leastW);
        EXPECT_EQ(hintedH, leastH);

        const int width = S(330), height = S(480);
        ASSERT_LT(width, leastW);
        ASSERT_LT(height, leastH);
        x11Resize(mw.window, width, height);
        for (int i = 0; i < 100 && (mw.window->w() != width || mw.window->h() != height); ++i)
            Fl::wait(0.05);
        for (int i = 0; i < 5; ++i)
            Fl::check();
        ASSERT_EQ(mw.window->w(), width);
        ASSERT_EQ(mw.window->h(), height);
        int inXW = 0, inXH = 0;
        x11Size(mw.window, inXW, inXH);
        EXPECT_EQ(inXW, width) << "the window was sized again behind X's back";
        EXPECT_EQ(inXH, height);
        expectEveryControlInside(mw);
        EXPECT_EQ(mw.townView->x() + mw.townView->w() + S(mainLayout::margin), mw.window->child(1)->x());
        closeWindow();
    }
}

// The "FoV" value box shows every value the slider takes, whole, at scale 1 and 2.
TEST_F(TownViewTest, FieldOfViewBoxShowsEveryValue)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        showAt(scale);
        Fl_Value_Slider& fov = *mw.fovSlider;
        const int room = fov.w() - Fl::box_dw(fov.box());
        fl_font(fov.textfont(), fov.textsize());
        for (int value = static_cast<int>(fov.minimum()); value <= fov.maximum(); ++value) {
            char text[128];
            fov.value(value);
            fov.format(text);
            ASSERT_STREQ(text, std::to_string(value).c_str());
            ASSERT_LE(fl_width(text), room) << text << " is cut";
        }
        // Widening the box must not hide the end of the time slider's label below it.
        const Box timeLabel = outsideLabel(mw.timeOfDaySlider);
        EXPECT_FALSE(timeLabel.overlaps({fov.x(), fov.y(), fov.w(), fov.h()}))
            << "the time label reaches x " << timeLabel.x + timeLabel.w << ", the FoV slider starts at " << fov.x();
        closeWindow();
    }
}

// A label wider or taller than its button gets the largest size that fits in the font in use; one that
// fits keeps its size, and no button moves or changes size.
TEST_F(TownViewTest, ButtonLabelsShrinkOnlyUntilTheyFit)
{
    Fl_Group group(0, 0, 300, 100);
    Fl_Button tooWide(0, 0, 60, 25, "a label far too wide");
    Fl_Button tooTall(70, 0, 200, 12, "tall");
    Fl_Button fits(0, 40, 200, 25, "fits");
    Fl_Value_Slider notAButton(0, 70, 20, 20, "not a button, never fitted");
    group.end();
    tooWide.labelsize(14), tooTall.labelsize(14), fits.labelsize(14), notAButton.labelsize(14);
    fitButtonLabels(group);

    for (Fl_Button* button : {&tooWide, &tooTall}) {
        SCOPED_TRACE(button->label());
        const int roomW = button->w() - Fl::box_dw(button->box()) - 4, roomH = button->h() - Fl::box_dh(button->box());
        int w = 0, h = 0;
        button->measure_label(w, h);
        EXPECT_LT(button->labelsize(), 14);
        EXPECT_TRUE(w <= roomW && h <= roomH) << w << "x" << h;
        button->labelsize(button->labelsize() + 1);
        w = h = 0;   // a width given to measure_label is one to wrap at
        button->measure_label(w, h);
        EXPECT_FALSE(w <= roomW && h <= roomH) << "a size larger fits too";
    }
    EXPECT_EQ(fits.labelsize(), 14);
    EXPECT_EQ(notAButton.labelsize(), 14);
    EXPECT_EQ(tooWide.x(), 0);
    EXPECT_EQ(tooWide.w(), 60);
    EXPECT_EQ(tooTall.h(), 12);

    // The main window's buttons, as the window fits them when it shows.
    mw.makeWindow(1);
    fitButtonLabels(*mw.window);
    for (Fl_Button* button : {mw.backfaceCullButton, mw.texturedGroundButton, mw.followButton}) {
        int w = 0, h = 0;
        button->measure_label(w, h);
        EXPECT_LE(w, button->w() - Fl::box_dw(button->box()) - 4) << button->label();
    }
}
