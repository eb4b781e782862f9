// The town view: idle tick, camera choice, event routing and the per-frame rendering sequence.
#include "app/TownViewWidget.h"
#include <cmath>
#include "world/GL.h"
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include "app/DesktopKeys.h"
#include "app/GlSupport.h"
#include "app/MainWindow.h"
#include "app/ViewShot.h"
#include "cameras/FollowCam.h"
#include "cameras/InterestingCam.h"
#include "resources/ShaderLoader.h"
#include "world/Clock.h"
#include "world/KelObject.h"

unsigned int timeShiftProgram = 0;
bool timeShiftTried = false;
uint32_t lastFrameClock = 0;

TownViewWidget::TownViewWidget(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label)
{
    lastClock = msClock();
    simTime = 0;
    mode(FL_RGB | FL_DOUBLE | FL_ALPHA | FL_DEPTH);
    Fl::add_idle(idleTick, this);
    followCamera = new FollowCam();
    sightsCamera = new InterestingCam();
}

KelObject* TownViewWidget::currentCamera()
{
    Fl_Browser* viewList = mainWindow->viewList;
    if (viewList->value()) {
        auto* selected = static_cast<KelObject*>(viewList->data(viewList->value()));
        if (!mainWindow->followButton->value())
            return selected;
        followCamera->target = selected;
        return followCamera;
    }
    Fl_Browser* sightsList = mainWindow->sightsList;
    if (sightsList->value()) {
        sightsCamera->target = static_cast<KelObject*>(sightsList->data(sightsList->value()));
        return sightsCamera;
    }
    return defaultCamera;
}

void TownViewWidget::fillFrameState(FrameState& fs)
{
    fs.hour = static_cast<int>(mainWindow->timeOfDaySlider->value());
    fs.fieldOfView = static_cast<float>(mainWindow->fovSlider->value());
    fs.camera = currentCamera();
    fs.backfaceCull = mainWindow->backfaceCullButton->value();
    fs.texturedGround = mainWindow->texturedGroundButton->value();
}

uint32_t simulatedStep(float speed, uint32_t elapsedMs)
{
    long double product = static_cast<long double>(speed) * elapsedMs;
    return static_cast<uint32_t>(static_cast<uint64_t>(product));
}

void TownViewWidget::advance(uint32_t largestStep)
{
    if (currentCamera()->pollInput())
        damage(FL_DAMAGE_CHILD);

    const uint32_t now = msClock();
    const uint32_t elapsed = now - lastClock;
    lastClock = now;
    const float speed = static_cast<float>(mainWindow->speedupSlider->value());
    uint32_t step = simulatedStep(speed, elapsed);
    while (step != 0) {
        const uint32_t part = step < largestStep ? step : largestStep;
        simTime += part;
        step -= part;
        for (KelObject* o : theWorld)
            o->advanceTo(simTime);
    }
}

bool TownViewWidget::resting() const
{
    // FLTK hides a minimized or unmapped window; fl_alert shows its box as the modal window.
    return !visible_r() || Fl::modal() != nullptr;
}

void TownViewWidget::idleTick(void* data)
{
    auto* view = static_cast<TownViewWidget*>(data);
    // An idle callback would spin here, with nothing to draw.
    if (view->resting()) {
        Fl::remove_idle(idleTick, data);
        Fl::add_timeout(restPeriod, restTick, data);
        return;
    }
    view->advance(UINT32_MAX);       // one step, however long
    view->damage(FL_DAMAGE_CHILD);   // every tick is followed by a redraw
}

void TownViewWidget::restTick(void* data)
{
    auto* view = static_cast<TownViewWidget*>(data);
    if (!view->resting()) {
        Fl::add_idle(idleTick, data);
        return;
    }
    // However late a busy machine runs this timer, no behaviour has more than a short step to take.
    view->advance(restLargestStep);
    Fl::repeat_timeout(restPeriod, restTick, data);
}

int TownViewWidget::handle(int event)
{
    switch (event) {
    case FL_FOCUS:
        return 1;
    case FL_KEYBOARD:   // cameras poll the keyboard with Fl::get_key instead
        if (handleDesktopKey(*mainWindow, Fl::event_key()))
            return 1;
        // Escape alone travels on, so that FLTK closes the window as it does by default.
        return Fl::event_key() == FL_Escape ? 0 : 1;
    case FL_SHORTCUT:   // a key nobody used, offered around: not for the cameras, which poll
        return 0;
    case FL_SHOW:
        show();
        return 1;
    default: {
        int used = currentCamera()->handleEvent(event);
        if (used)
            damage(FL_DAMAGE_CHILD);
        return used;
    }
    }
}

void setupSpotLight()
{
    static const float ambient[] = {0.2f, 0.2f, 0.2f, 0.2f};
    static const float white[] = {1, 1, 1, 1};
    static const float down[] = {0, -1, 0};
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT2, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT2, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT2, GL_SPECULAR, white);
    glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 25);
    // NOTE: the direction goes through the model-view matrix current now, i.e. last frame's view.
    glLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, down);
    glPopMatrix();
}

void setupLights(FrameState& fs)
{
    const int h = fs.hour;
    const bool sunUp = h >= 5 && h <= 19;
    const float a = sunUp ? 0.4f : 0.2f;
    const float sunAmbient[] = {a, a, a, a};
    glLightfv(GL_LIGHT0, GL_AMBIENT, sunAmbient);

    // The sun rises along +x at 5, stands overhead at 12 and sets along -x at 19; zero at night.
    float sun[4] = {0, 0, 0, 0};
    if (sunUp) {
        const float angle = static_cast<float>((h - 5) / 7.0 * 1.570795);
        sun[0] = static_cast<float>(std::cos(angle));
        sun[1] = static_cast<float>(std::sin(angle));
    }

    glPushMatrix();
    glLoadIdentity();
    static const float headAmbient[] = {0.2f, 0.2f, 0.2f, 0.2f};
    static const float white[] = {1, 1, 1, 1};
    static const float eye[] = {0, 0, 0, 1};
    static const float forward[] = {0, 0, -1};
    glLightfv(GL_LIGHT1, GL_AMBIENT, headAmbient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_SPECULAR, white);
    glLightfv(GL_LIGHT1, GL_POSITION, eye);
    glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 10);
    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, forward);
    // Given under identity: the sun direction is in eye coordinates and turns with the camera.
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    glPopMatrix();

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    if (fs.camera->headLight)
        glEnable(GL_LIGHT1);
    else
        glDisable(GL_LIGHT1);
    glEnable(GL_LIGHT2);
    glEnable(GL_COLOR_MATERIAL);
}

void clearSky(FrameState& fs)
{
    const int h = fs.hour;
    if (h < 5 || h >= 19)
        fs.skyColor.set(0, 0, 0.2f, 1);
    else if (h <= 7 || h >= 16)
        fs.skyColor.set(0.2f, 0.2f, 0.8f, 1);
    else
        fs.skyColor.set(0.7f, 0.7f, 1, 1);
    glClearColor(fs.skyColor.r, fs.skyColor.g, fs.skyColor.b, fs.skyColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void drawGround(FrameState& fs)
{
    fs.groundColor.set(0, 84, 24, 1);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 10);   // keeps the ground behind anything drawn on it at the same depth
    glBegin(GL_POLYGON);
    glNormal3f(0, 1, 0);
    glColor4fv(fs.groundColor.data());
    glVertex3f(-25000, -1, 25000);
    glVertex3f(25000, -1, 25000);
    glVertex3f(25000, -1, -25000);
    glVertex3f(-25000, -1, -25000);
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void TownViewWidget::draw()
{
    // A shader that fails to build raises an alert in the middle of a frame; the alert waits in a nested
    // event loop that would redraw the view inside this frame, and FLTK drops any alert raised in
    // there. The nested redraw is skipped: this frame carries on once the alert is closed.
    static bool drawing = false;
    if (drawing)
        return;
    drawing = true;

    prepareOpenGL();

    FrameState fs;
    fillFrameState(fs);

    loadProgramOnce(timeShiftProgram, timeShiftTried, "TimeShifted.vert", "TimeShifted.frag", "Can't travel in time: ");
    fs.timeShader = timeShiftProgram;

    glEnable(GL_TEXTURE_2D);
    if (fs.backfaceCull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);

    glMatrixMode(GL_PROJECTION);
    // The view's size in pixels: with FLTK 1.4 scaling, w() and h() are screen units.
    const int width = pixel_w(), height = pixel_h();
    glViewport(0, 0, width, height);
    glLoadIdentity();
    setupSpotLight();
    gluPerspective(fs.fieldOfView, static_cast<double>(width) / height, 1, 60000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setupLights(fs);

    Matrix view;
    fs.camera->cameraMatrix(view);
    glMultMatrixf(view);

    glClearStencil(0);
    glEnable(GL_NORMALIZE);
    clearSky(fs);
    drawGround(fs);
    drawObjects(theWorld, fs);
    drawObjectsLate(theWorld, fs);

    if (lastFrameClock != 0) {
        const uint32_t d = msClock() + 1 - lastFrameClock;   // +1 keeps d above 0
        mainWindow->frameRateOutput->value(1000.0 / d);
    }
    lastFrameClock = msClock();
    if (saveShotAfterFrame) {   // before FLTK swaps: the back buffer holds this frame
        saveShotAfterFrame = false;
        saveViewShot(width, height);
    }
    drawing = false;
}
