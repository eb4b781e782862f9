// The OpenGL view of the town: idle-driven simulated time, camera choice, event routing and the frame.
#pragma once
#include <cstdint>
#include <FL/Fl_Gl_Window.H>
#include "app/FrameState.h"

class MainWindow;
class KelObject;
class FollowCam;
class InterestingCam;

class TownViewWidget : public Fl_Gl_Window {
public:
    MainWindow* mainWindow = nullptr;
    KelObject* defaultCamera = nullptr;   // set by main to the fly camera
    FollowCam* followCamera;              // owned by the view, not in the world list
    InterestingCam* sightsCamera;
    uint32_t lastClock;                   // msClock() at the previous idle tick
    uint32_t simTime;                     // simulated milliseconds; wraps at 2^32
    bool saveShotAfterFrame = false;      // F12 or Print: save the view once the next frame is drawn

    TownViewWidget(int x, int y, int w, int h, const char* label = nullptr);

    // "view" selection (itself, or the follow camera when "Follow" is down), else "sights", else default.
    KelObject* currentCamera();
    void fillFrameState(FrameState& fs);
    static void idleTick(void* view);
    // While the window is minimized or unmapped, or an alert box waits for an answer, the idle tick gives
    // way to this slow timer: time and behaviours go on in small steps, nothing is drawn, and the idle
    // tick returns once the view is shown and no alert is up.
    static void restTick(void* view);
    // True while the view has nothing to draw: hidden, or a modal alert is up (its nested event loop
    // would run the idle tick without pause, and the frame it interrupted cannot be redrawn meanwhile).
    bool resting() const;
    // One tick's work without the redraw: the camera's poll, then simulated time and the behaviours,
    // advanced in steps of at most largestStep simulated milliseconds.
    void advance(uint32_t largestStep);

    int handle(int event) override;
    void draw() override;
};

// Seconds between ticks while the window is hidden or an alert is up, and the largest step of simulated milliseconds
// they take, which no behaviour needs more than a few of its own steps for.
inline constexpr double restPeriod = 0.05;
inline constexpr uint32_t restLargestStep = 100;

// Simulated milliseconds for one tick: speed x elapsed, truncated; the fraction is dropped every tick.
uint32_t simulatedStep(float speed, uint32_t elapsedMs);

// Frame steps, in the order draw() calls them.
void setupSpotLight();
void setupLights(FrameState& fs);
void clearSky(FrameState& fs);
void drawGround(FrameState& fs);

// Process-wide values of the view.
extern unsigned int timeShiftProgram;
extern bool timeShiftTried;
extern uint32_t lastFrameClock;
