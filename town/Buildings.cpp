// Power plant and bunker drawing, and the bunker's scan behaviour.
#include "town/Buildings.h"
#include "app/FrameState.h"
#include "resources/ShaderLoader.h"
#include "resources/TextureCache.h"
#include "town/TimeShiftUniforms.h"
#include "world/DrawHelpers.h"
#include "world/GL.h"

// ---------------------------------------------------------------------------------------------
// Power plant

PowerPlant::PowerPlant() : KelObject("NoName", &nameCounter) {}

// Draws the plant in its own frame, the box first and then two stacks standing on its roof at y =
// 20. The matrix is restored at the end, but the current colour stays at the stacks' grey and
// texture 0 stays bound.
void PowerPlant::draw(FrameState& fs)
{
    glPushMatrix();
        glColor3ub(128, 64, 64);
        fetchTexture("powerplant.png", true, true);
        // Box: x -25 .. 25, y 0 .. 20, z -20 (back) .. 0 (front). Only front and back carry
        // texture coordinates; the other faces take the texel at the last one given, tinted.
        glBegin(GL_QUADS);
            glNormal3f(0, 0, 1);
            glTexCoord2f(0.01f, 0.01f); glVertex3f(-25, 0, 0);
            glTexCoord2f(0.99f, 0.01f); glVertex3f(25, 0, 0);
            glTexCoord2f(0.99f, 0.99f); glVertex3f(25, 20, 0);
            glTexCoord2f(0.01f, 0.99f); glVertex3f(-25, 20, 0);

            glNormal3f(-1, 0, 0);
            glVertex3f(-25, 0, -20); glVertex3f(-25, 0, 0); glVertex3f(-25, 20, 0); glVertex3f(-25, 20, -20);

            // The back starts at x = 25 so that, seen from behind, the picture runs left to right
            // and the corners stay counter-clockwise.
            glNormal3f(0, 0, -1);
            glTexCoord2f(0.01f, 0.01f); glVertex3f(25, 0, -20);
            glTexCoord2f(0.99f, 0.01f); glVertex3f(-25, 0, -20);
            glTexCoord2f(0.99f, 0.99f); glVertex3f(-25, 20, -20);
            glTexCoord2f(0.01f, 0.99f); glVertex3f(25, 20, -20);

            glNormal3f(1, 0, 0);
            glVertex3f(25, 0, 0); glVertex3f(25, 0, -20); glVertex3f(25, 20, -20); glVertex3f(25, 20, 0);

            // The roof is the fifth and last face; the box has no underside.
            glNormal3f(0, 1, 0);
            glVertex3f(-25, 20, -20); glVertex3f(-25, 20, 0); glVertex3f(25, 20, 0); glVertex3f(25, 20, -20);
        glEnd();
        // The quadrics generate no texture coordinates, so with the picture still bound and
        // texturing on, the stacks would be tinted by one texel of it.
        glBindTexture(GL_TEXTURE_2D, 0);

        glColor3f(0.75f, 0.75f, 0.75f);
        GLUquadric* quadric = gluNewQuadric();
        gluQuadricDrawStyle(quadric, GLU_FILL);
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
        // The stacks are open tubes whose insides must show.
        if (fs.backfaceCull)
            glDisable(GL_CULL_FACE);
        const float stackX[2] = {-15, 15};
        for (float x : stackX) {
            glPushMatrix();
                glTranslatef(x, 20, -10);
                glRotatef(-90, 1, 0, 0);   // cylinders rise along +y
                // The lower section narrows from radius 5 to 3 over 15 units. The upper one starts
                // there at the same radius and flares to 4 over 5 more, so a stack ends at y = 20
                // + 15 + 5 = 40.
                gluCylinder(quadric, 5, 3, 15, 10, 10);
                glTranslatef(0, 0, 15);
                gluCylinder(quadric, 3, 4, 5, 10, 10);
            glPopMatrix();
        }
        // The GL state is not queried: the frame's flag is taken to match the culling in force on
        // entry, and back-face culling is what gets put back.
        if (fs.backfaceCull) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
        gluDeleteQuadric(quadric);
    glPopMatrix();
}

// ---------------------------------------------------------------------------------------------
// Bunker

unsigned int Bunker::program = 0;
// Kept apart from program, since a program of 0 cannot by itself tell a load not yet tried from
// one that gave nothing.
bool Bunker::loadTried = false;

Bunker::Bunker() : KelObject("NoName", &nameCounter) {}

// The bounds are inclusive and the first match wins: hour 10 gives -22.5, 11 gives 0 and 19 gives
// 45. Hours outside the day are not rejected; they take the nearest end value.
float dishTilt(int hour)
{
    if (hour <= 6)
        return -45;
    if (hour <= 10)
        return -22.5f;
    if (hour <= 14)
        return 0;
    if (hour <= 18)
        return 22.5f;
    return 45;
}

// The octagonal frustum: evens 2..14 with 1 on the ground, the rest on the roof at y = 10.
static const float bunkerBase[16][3] = {
    {-5.22f, 10, -10}, {-14, 0, -25}, {14, 0, -25},     {5.22f, 10, -10},
    {25, 0, -14},      {10, 10, -5.22f}, {25, 0, 14},   {10, 10, 5.22f},
    {14, 0, 25},       {5.22f, 10, 10},  {-14, 0, 25},  {-5.22f, 10, 10},
    {-25, 0, 14},      {-10, 10, 5.22f}, {-25, 0, -14}, {-10, 10, -5.22f}};
// Each row indexes bunkerBase counter-clockwise as seen from outside. Its first three entries also
// supply the face's normal in draw, so reordering a row can turn both.
static const GLubyte bunkerSides[8][4] = {{3, 2, 1, 0},   {14, 15, 0, 1}, {12, 13, 15, 14}, {11, 13, 12, 10},
                                          {9, 11, 10, 8}, {7, 9, 8, 6},   {5, 7, 6, 4},     {3, 5, 4, 2}};
// The run ends with 0, not 1, because 1 is a ground vertex. This order is counter-clockwise from
// above.
static const GLubyte bunkerRoof[8] = {15, 13, 11, 9, 7, 5, 3, 0};

static const Point3 domeNet[16] = {
    {-6.668f, 0, 6.668f}, {-10, 0, 3.334f}, {-10, 0, -3.334f}, {-6.668f, 0, -6.668f},
    {-3.334f, 0, 10}, {-3.536f, -10, 3.536f}, {-3.536f, -10, -3.536f}, {-3.334f, 0, -10},
    {3.334f, 0, 10}, {3.536f, -10, 3.536f}, {3.536f, -10, -3.536f}, {3.334f, 0, -10},
    {6.668f, 0, 6.668f}, {10, 0, 3.334f}, {10, 0, -3.334f}, {6.668f, 0, -6.668f}};
// The dome's net scaled by 1.5, which makes the bowl 8.4375 deep.
static const Point3 dishInnerNet[16] = {
    {-10.002001f, 0, 10.002001f}, {-15, 0, 5.0010004f}, {-15, 0, -5.0010004f}, {-10.002001f, 0, -10.002001f},
    {-5.0010004f, 0, 15}, {-5.304f, -15, 5.304f}, {-5.304f, -15, -5.304f}, {-5.0010004f, 0, -15},
    {5.0010004f, 0, 15}, {5.304f, -15, 5.304f}, {5.304f, -15, -5.304f}, {5.0010004f, 0, -15},
    {10.002001f, 0, 10.002001f}, {15, 0, 5.0010004f}, {15, 0, -5.0010004f}, {10.002001f, 0, -10.002001f}};
// Slightly larger than the inner net and with the inner points' y reversed. The half turn about z
// given in draw brings it back to a bowl, now mirrored in x, so its front faces lie on the
// opposite side from the inner dish's.
static const Point3 dishOuterNet[16] = {
    {-10.068681f, 0, 10.068681f}, {-15.1f, 0, 5.0343404f}, {-15.1f, 0, -5.0343404f}, {-10.068681f, 0, -10.068681f},
    {-5.0343404f, 0, 15.1f}, {-5.33936f, 15.1f, 5.33936f}, {-5.33936f, 15.1f, -5.33936f}, {-5.0343404f, 0, -15.1f},
    {5.0343404f, 0, 15.1f}, {5.33936f, 15.1f, 5.33936f}, {5.33936f, 15.1f, -5.33936f}, {5.0343404f, 0, -15.1f},
    {10.068681f, 0, 10.068681f}, {15.1f, 0, 5.0343404f}, {15.1f, 0, -5.0343404f}, {10.068681f, 0, -10.068681f}};

// Mast, receiver and four struts, along the quadrics' axis (turned to point up).
static void drawAntenna()
{
    glPushMatrix();
        GLUquadric* quadric = gluNewQuadric();
        glRotatef(-90, 1, 0, 0);
        // The mast ends just inside the dish, whose inner bottom is at 15.1 - 8.4375 = 6.66 above
        // the roof.
        gluCylinder(quadric, 1, 1, 6.74, 10, 1);       // mast
        glTranslatef(0, 0, 18);
        gluCylinder(quadric, 0.4, 0.4, 1.5, 10, 1);    // receiver, closed at both ends
        gluDisk(quadric, 0, 0.4, 10, 1);
        glTranslatef(0, 0, 1.5f);
        gluDisk(quadric, 0, 0.4, 10, 1);
        // Back to the receiver's lower end, where the struts start.
        glTranslatef(0, 0, -1.5f);
        for (int strut = 0; strut < 4; ++strut) {
            // Outside the inner push, so the quarter turns add up and space the struts evenly.
            glRotatef(-90, 0, 0, 1);
            glPushMatrix();
                // A strut drops about 3.0 and reaches 13.5 outwards, from height 18 to about 15,
                // close to the rim at 15.1.
                glRotatef(-102.5f, 1, 0, 0);   // down and out to the dish's rim
                gluCylinder(quadric, 0.2, 0.2, 13.8, 4, 1);
            glPopMatrix();
        }
        gluDeleteQuadric(quadric);
    glPopMatrix();
}

void Bunker::draw(FrameState& fs)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, bunkerBase);
    glPushMatrix();
        glColor3ub(183, 159, 128);
        loadProgramOnce(program, loadTried, "TimeShifted.vert", "TimeShifted.frag", "Can't travel in time: ");

        // Base, in the fixed-function pipeline.
        glUseProgram(0);
        // No normal array is set up here, so the one normal set before each call serves all four
        // corners and shades the side flat.
        for (const GLubyte* face : bunkerSides) {
            float normal[3];
            faceNormal3(normal, bunkerBase, face[0], face[1], face[2]);
            glNormal3fv(normal);
            glDrawElements(GL_QUADS, 4, GL_UNSIGNED_BYTE, face);
        }
        glNormal3f(0, 1, 0);
        glDrawElements(GL_POLYGON, 8, GL_UNSIGNED_BYTE, bunkerRoof);
        glDisableClientState(GL_VERTEX_ARRAY);

        glColor3f(0.8f, 0.8f, 0.8f);
        glTranslatef(0, 10, 0);   // onto the roof
        if (!dome)   // the 180-degree turn about z makes the bowl a dome
            dome.reset(new bezierPatch(domeNet, false, 15, 180));
        // drawPatch enables texturing but binds nothing, so the texture must be bound before it.
        fetchTexture("metal003.png", true, true);
        dome->drawPatch();
        glBindTexture(GL_TEXTURE_2D, 0);

        // Turn first, then tilt: the tilt axis is carried round by the scan, so a leaning dish
        // sweeps the horizon. In the other order it would only spin about its own leaning axis.
        glRotatef(static_cast<float>(scanAngle), 0, 1, 0);
        glRotatef(dishTilt(fs.hour), 1, 0, 0);
        drawAntenna();

        // Dish, first pass: shaded by the time-shift program.
        glPushMatrix();
            // Covers the culling, depth, polygon and line changes of both passes, and the
            // texturing that drawPatch switches on. The current program and colour are not in
            // these groups, so the program is reset by hand.
            glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
            const TimeShiftUniforms u(program);
            glPolygonMode(GL_FRONT, GL_FILL);
            glDepthFunc(GL_LESS);
            glUseProgram(program);
            // Setting uniforms with no program in use is a GL error. Without one the dish is drawn
            // by the fixed-function pipeline instead.
            if (program != 0) {
                glUniform1f(u.timeOfDay, static_cast<float>(fs.hour));
                glUniform3f(u.lightPosition, 0, 10, 4);
                glUniform3f(u.surfaceColor, 0.75f, 0.25f, 0.25f);
                glUniform3f(u.warmColor, 0.6f, 0.6f, 0.6f);
                glUniform3f(u.coolColor, 0, 0, 0.6f);
                glUniform1f(u.diffuseWarm, 0.45f);
                glUniform1f(u.diffuseCool, 0.45f);
            }
            glColor3f(1, 1, 1);
            glTranslatef(0, 15.1f, 0);   // the dish's rim
            if (!dishInner)
                dishInner.reset(new bezierPatch(dishInnerNet, false, 15, 0));
            dishInner->drawPatch();
            if (!dishOuter)
                dishOuter.reset(new bezierPatch(dishOuterNet, false, 15, 180));
            dishOuter->drawPatch();

            // Outline pass: only the back faces' edges show, as thick lines. The front-face
            // culling matters only when the frame has culling enabled.
            glLineWidth(5);
            glPolygonMode(GL_BACK, GL_LINE);
            // This pass redraws the same surfaces over the depths the first one left, so equal
            // depths have to pass.
            glDepthFunc(GL_LEQUAL);
            glCullFace(GL_FRONT);
            glUseProgram(0);
            glColor3f(1, 1, 1);
            dishInner->drawPatch();
            dishOuter->drawPatch();
            glPopAttrib();
        glPopMatrix();
        glUseProgram(0);
    glPopMatrix();
}

// ---------------------------------------------------------------------------------------------
// scan

scan::scan(Bunker* owner) : Behavior(owner) {}

// One full sweep takes 182 calls: 90 up, one to turn, 90 down and one to turn again, or 5642 ms of
// steps.
void scan::advanceTo(uint32_t)
{
    // Adds one step instead of jumping to the given time, so a remainder shorter than a step is
    // not lost.
    lastTime += 31;
    // The cast holds because the constructor accepts only a Bunker as owner.
    int& angle = static_cast<Bunker*>(owner)->scanAngle;
    if (sweepingUp) {
        // Starting from 0 in steps of 2, the angle stays even and lands exactly on 180 and 0. An
        // odd value set from elsewhere would overshoot, 179 going to 181.
        if (angle < 180) {
            angle += 2;
            return;
        }
        sweepingUp = 0;   // one step at the top only turns the direction
        return;
    }
    if (angle > 0)
        angle -= 2;
    else
        sweepingUp = 1;
}
