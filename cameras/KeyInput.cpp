// Keyboard polling shared by the cameras: the poll period and the head-light key.
#include "cameras/KeyInput.h"
#include "world/Clock.h"
#include "world/GL.h"
#include "world/KelObject.h"

bool pollHeadLightKey(KelObject& camera)
{
    if (!keyIsDown('c'))
        return false;
    if (camera.headLight)
        glDisable(GL_LIGHT1);
    else
        glEnable(GL_LIGHT1);
    camera.headLight = !camera.headLight;
    return true;
}

float pollPeriods(uint32_t& lastClock)
{
    const uint32_t now = msClock();
    const uint32_t elapsed = now - lastClock;   // wraps like the clock
    lastClock = now;
    return static_cast<float>(elapsed / 30.0);
}
