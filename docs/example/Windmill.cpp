// The example windmill: the object, its behaviour and its layout row.
#include "docs/example/Windmill.h"
#include "app/FrameState.h"
#include "world/DrawHelpers.h"
#include "world/GL.h"

// ---------------------------------------------------------------------------------------------
// The object: the constructor sets what riding reads; draw changes only the current colour and normal.

Windmill::Windmill() : KelObject("NoName", &nameCounter)
{
    ridable = true;                 // offered in the "view" list
    eyeHeight = towerSize;          // the base cameraMatrix raises the eye along local y
}

void Windmill::draw(FrameState&)
{
    // Whatever program the previous object left current draws this too; the colours are plain.
    glColor3f(0.8f, 0.7f, 0.5f);
    cube(0, towerSize / 2, 0, towerSize);

    glPushMatrix();   // the sails turn about the hub, on the tower's +z face
        glTranslatef(0, hubHeight, hubOut);
        glRotatef(sailAngle * 180 / 3.14159265f, 0, 0, 1);
        glColor3f(1, 1, 1);
        glNormal3f(0, 0, 1);
        for (int sail = 0; sail < 4; ++sail) {   // each one along +x from the hub, a quarter turn apart
            glBegin(GL_QUADS);
                glVertex3f(0, -1, 0);
                glVertex3f(sailLength, -1, 0);
                glVertex3f(sailLength, 1, 0);
                glVertex3f(0, 1, 0);
            glEnd();
            glRotatef(90, 0, 0, 1);
        }
    glPopMatrix();
}

// ---------------------------------------------------------------------------------------------
// The behaviour

TurnSails::TurnSails(Windmill* mill, float rate) : Behavior(mill), mill(mill), rate(rate) {}

void TurnSails::advanceTo(uint32_t time)
{
    mill->sailAngle = rate * static_cast<float>(time);
    lastTime = time;
}

// ---------------------------------------------------------------------------------------------
// The layout row, as buildTown would hold it

Windmill* addWindmill(float x, float y, float z, float angle)
{
    auto* mill = new Windmill();
    addToWorld(mill, x, y, z, angle);
    new TurnSails(mill, 0.002f);   // attaches itself to the mill
    return mill;
}
