// Keyboard polling shared by the cameras: the focus-gated key test, the poll period and the head-light key.
#include "cameras/KeyInput.h"
#include <FL/Fl_Window.H>
#include "world/Clock.h"
#include "world/GL.h"
#include "world/KelObject.h"

bool toolkitKeyIsDown(int key)
{
    // FLTK clears its focus widget when our window loses the focus and sets it inside again.
    const Fl_Widget* focus = Fl::focus();
    if (!focus)
        return false;
    const Fl_Window* top = focus->top_window();
    return (top == keyboardWindow || (companionWindow && top == companionWindow)) && Fl::get_key(key) != 0;
}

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
