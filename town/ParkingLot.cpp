// Parking lot drawing and the Spin behaviour.
#include "town/ParkingLot.h"
#include "app/FrameState.h"
#include "resources/TextureCache.h"
#include "world/GL.h"

ParkingLot::ParkingLot(int width, int depth) : KelObject("NoName", &nameCounter), width(width), depth(depth) {}

void ParkingLot::draw(FrameState&)
{
    // Floating point halves, so odd sizes stay centred.
    const float hw = 0.5f * width;
    const float hd = 0.5f * depth;
    glColor3f(1, 1, 1);
    fetchTexture("asphalt2.png", true, true);
    // NOTE: no normal of its own; counter-clockwise from +y. The asphalt repeats 1.5 times along x.
    glBegin(GL_QUADS);
        glTexCoord2f(0, 1);   glVertex3f(-hw, 0, -hd);
        glTexCoord2f(0, 0);   glVertex3f(-hw, 0, hd);
        glTexCoord2f(1.5f, 0); glVertex3f(hw, 0, hd);
        glTexCoord2f(1.5f, 1); glVertex3f(hw, 0, -hd);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
}

Spin::Spin(KelObject* owner, float rate) : Behavior(owner), rate(rate) {}

void Spin::advanceTo(uint32_t time)
{
    // Replaces any earlier turn (e.g. from addToWorld): the rotation depends on time alone.
    setTurnY(owner->transform, rate * static_cast<float>(time));
    lastTime = time;
}
