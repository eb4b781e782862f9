// Frame record defaults.
#include "app/FrameState.h"

// Starts a frame record at hour 9, 45 degrees, without camera or time-shift program.
FrameState::FrameState()
    : hour(9), skyColor(0, 0, 0, 1), groundColor(0, 0, 0, 1), camera(nullptr), fieldOfView(45),
      backfaceCull(0), texturedGround(0), timeShader(0)
{
    skyColor.set(0.7f, 0.7f, 1, 1);
    groundColor.set(0, 84, 24, 1);
}
