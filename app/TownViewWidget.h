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

    TownViewWidget(int x, int y, int w, int h, const char* label = nullptr);

    // "view" selection (itself, or the follow camera when "Follow" is down), else "sights", else default.
    KelObject* currentCamera();
    void fillFrameState(FrameState& fs);
    static void idleTick(void* view);

    int handle(int event) override;
    void draw() override;
};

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
