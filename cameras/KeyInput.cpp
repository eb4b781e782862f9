// The head-light key shared by the fly and follow cameras.
#include "cameras/KeyInput.h"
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
