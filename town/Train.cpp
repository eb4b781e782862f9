// The train object: vehicle placement on the track, the engine and saucer models, the step and
// the runTrain behaviour.
#include "town/Train.h"
#include <cmath>
#include <cstdlib>
#include <ctime>
#include "app/FrameState.h"
#include "world/GL.h"

Train::Train(int trackStyle, int vehicleStyle)
    : KelObject("NoName", &nameCounter), samplesPerSegment(50), trackStyle(trackStyle),
      vehicleStyle(vehicleStyle), trackPos(0), tick(1)
{
    controlPoints = {Point3(75, 5, 0), Point3(0, 5, 75), Point3(-75, 5, 0), Point3(0, 5, -75)};
    srand(static_cast<unsigned>(time(nullptr)));
}

// ---------------------------------------------------------------------------------------------
// Motion

void stepTrain(Train* train, float factor, float scale)
{
    const double c = scale * 0.01;
    train->trackPos = train->trackPos + static_cast<float>(factor * c);
    const float n = static_cast<float>(train->controlPoints.size());
    if (n < train->trackPos)
        train->trackPos -= n;
    if (train->trackPos < 0)
        train->trackPos += n;
    train->tick += static_cast<int>(c * 100);
    if (train->tick > 2000)
        train->tick = 0;
}

runTrain::runTrain(Train* owner, float speed) : Behavior(owner), speed(speed) {}

void runTrain::advanceTo(uint32_t)
{
    // One fixed step per call; the base advance loop calls again while lastTime is behind.
    stepTrain(static_cast<Train*>(owner), 1.0f, 1.0f);
    lastTime += 25;
}

void Train::vehiclePlacement(Point3& P, Point3& Q, float& yaw, float& pitch) const
{
    const int n = static_cast<int>(controlPoints.size());
    const int seg = static_cast<int>(std::floor(trackPos));
    const float frac = trackPos - seg;
    // trackPos may be exactly n, which draws like 0.
    const int first = ((seg % n) + n) % n;
    const float ahead = 1.0f / samplesPerSegment + frac;   // may pass 1: extrapolates the cubic
    P = trackPoint(controlPoints, first, frac);
    Q = trackPoint(controlPoints, first, ahead);
    if (trackStyle == 0) {   // ride on top of the rail of radius 2
        P.y += 4;
        Q.y += 4;
    }
    const double toDegrees = -180.0 / M_PI;
    yaw = static_cast<float>(static_cast<float>(std::atan2(Q.z - P.z, Q.x - P.x) * toDegrees) + 90);
    pitch = static_cast<float>(std::atan2(Q.y - P.y, P.distXZ(Q)) * toDegrees);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void Train::draw(FrameState& fs)
{
    // The train is always drawn without culling: the rail and the saucer's cones are open.
    if (fs.backfaceCull) {
        glDisable(GL_CULL_FACE);
        drawTrack();
        drawVehicle();
        glEnable(GL_CULL_FACE);
    } else {
        drawTrack();
        drawVehicle();
    }
}

// One fin of the engine, in the frame of the body's front end.
static void drawFin()
{
    const double normal1[3] = {-9.5, 1.75, 2.66};
    const double normal2[3] = {-9.5, -1.75, -2.66};
    glNormal3dv(normal1);
    glBegin(GL_POLYGON);
    glVertex3f(-0.7f, 1.6f, 0.1f);
    glVertex3f(0, 3.8f, 0.1f);
    glVertex3f(0, 3.8f, 1.25f);
    glVertex3f(0, 1.6f, 2.5f);
    glEnd();
    glNormal3dv(normal2);
    glBegin(GL_POLYGON);
    glVertex3f(0.7f, 1.6f, 0.1f);
    glVertex3f(0, 3.8f, 0.1f);
    glVertex3f(0, 3.8f, 1.25f);
    glVertex3f(0, 1.6f, 2.5f);
    glEnd();
    glNormal3d(0, 0, -1);
    glBegin(GL_POLYGON);
    glVertex3f(0.7f, 1.6f, 0.1f);
    glVertex3f(-0.7f, 1.6f, 0.1f);
    glVertex3f(0, 3.8f, 0.1f);
    glEnd();
}

void Train::drawVehicle()
{
    Point3 P, Q;
    float yaw, pitch;
    vehiclePlacement(P, Q, yaw, pitch);

    if (vehicleStyle != 0) {
        glPushMatrix();
            glTranslatef(P.x, P.y, P.z);
            // NOTE: light 2 is stored in eye coordinates, so it stays here for everything drawn
            // after the train, until the train draws again.
            const GLfloat origin[4] = {0, 0, 0, 1};
            glLightfv(GL_LIGHT2, GL_POSITION, origin);
            glDisable(GL_LIGHTING);
            drawSaucer();
            glEnable(GL_LIGHTING);
        glPopMatrix();
        return;
    }

    glEnable(GL_NORMALIZE);   // the fin normals are not unit length; stays enabled
    glPushMatrix();
        glColor3ub(176, 0, 0);
        glTranslatef(P.x, P.y, P.z);
        glRotatef(yaw, 0, 1, 0);
        glRotatef(pitch, 1, 0, 0);   // local +z now points along the track
        GLUquadric* quadric = gluNewQuadric();
        gluQuadricTexture(quadric, GL_TRUE);
        gluCylinder(quadric, 2, 0, 6, 10, 10);   // nose cone
        glPushMatrix();
            glColor3d(0, 1, 0);
            glTranslatef(0, 1, 1);
            gluSphere(quadric, 1, 10, 10);
            glColor3d(1, 0, 0);
        glPopMatrix();
        glTranslatef(0, 0, -4);
        gluCylinder(quadric, 2, 2, 4, 10, 10);         // body
        gluCylinder(quadric, 2.5, 3.5, 2.5, 10, 10);   // skirt
        gluDisk(quadric, 0, 2, 10, 10);                // back plate
        for (int fin = 0; fin < 4; ++fin) {
            drawFin();
            glRotatef(90, 0, 0, 1);
        }
        if (tick == 0) {   // the cyan ring, shown for one step in every 2001
            glColor3d(0, 1, 1);
            glTranslatef(0, 0, -0.2f);
            gluCylinder(quadric, 2, 2, 0.2, 10, 10);
            gluCylinder(quadric, 2.5, 2.5, 0.2, 10, 10);
            gluDisk(quadric, 2, 2.5, 10, 1);
            glTranslatef(0, 0, 0.2f);
            gluDisk(quadric, 2, 2.5, 10, 1);
        }
        glColor3d(0, 0, 0);
        glTranslatef(0, 0, -0.5f);
        gluCylinder(quadric, 1, 1, 0.5, 10, 1);   // black stub at the back
        gluDisk(quadric, 0, 1, 10, 1);
        gluDeleteQuadric(quadric);
    glPopMatrix();
}

// A colour of tenths, new on every frame. NOTE: blue is drawn first, then green, then red.
static void randomColor()
{
    const double b = (rand() % 10) / 10.0;
    const double g = (rand() % 10) / 10.0;
    const double r = (rand() % 10) / 10.0;
    glColor3d(r, g, b);
}

void Train::drawSaucer()
{
    GLUquadric* solid = gluNewQuadric();
    gluQuadricTexture(solid, GL_TRUE);
    GLUquadric* wire = gluNewQuadric();
    gluQuadricDrawStyle(wire, GLU_LINE);
    glPushMatrix();
        glPushMatrix();
            // The quadrics' +z now points down: a local z of -h is a height h above the origin.
            glRotatef(90, 1, 0, 0);
            glColor3d(0.75, 0.75, 0.75);
            gluDisk(solid, 0, 5, 10, 10);
            glTranslatef(0, 0, -3);
            gluCylinder(solid, 5, 5, 3, 10, 1);       // grey drum, heights 0 to 3
            glTranslatef(0, 0, -2.9f);
            randomColor();
            gluCylinder(wire, 20, 5, 5, 10, 2);       // flickering wire over the lower cone
            glTranslatef(0, 0, -0.1f);
            glColor3d(0, 0, 0);
            gluCylinder(solid, 20, 5, 5, 10, 10);     // lower cone, heights 1 to 6
            glTranslatef(0, 0, -1);
            gluCylinder(solid, 20, 20, 1, 10, 1);     // rim, heights 6 to 7
            glTranslatef(0, 0, -5);
            gluCylinder(solid, 5, 20, 5, 10, 10);     // upper cone, heights 7 to 12
            glTranslatef(0, 0, -0.1f);
            randomColor();
            gluCylinder(wire, 5, 20, 5, 10, 2);       // flickering wire over the upper cone
            glTranslatef(0, 0, 2.5f);
            glColor3d(0.05, 0.9, 0.2);
            gluSphere(solid, 5.77, 10, 10);           // green dome, centred 9.6 up
        glPopMatrix();
    glPopMatrix();
    gluDeleteQuadric(wire);
    gluDeleteQuadric(solid);
}
