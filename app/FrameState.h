// The per-frame record handed to every draw and drawLate.
#pragma once
#include "world/Color.h"

class KelObject;

struct FrameState {
    int hour;               // 0..24 from the "Time of Day (24hr)" slider
    Color skyColor;
    Color groundColor;
    KelObject* camera;      // current camera; skipped by the drawing passes
    float fieldOfView;      // degrees
    int backfaceCull;
    int texturedGround;     // carried for the objects; the view's own ground is never textured
    unsigned int timeShader; // the view's time-shift program, 0 if not loaded

    FrameState();
};
