// The free-flying camera: keyboard flight, mouse turning and its viewing transform.
#include "cameras/FlyCamera.h"
#include <cmath>
#include <cstdio>
#include <FL/Enumerations.H>
#include "cameras/KeyInput.h"

int lastMouseX = 0;
int lastMouseY = 0;

FlyCamera::FlyCamera() : KelObject("FlyCamera", &flyCameraCounter)
{
    headLight = false;
}

void FlyCamera::cameraMatrix(Matrix m)
{
    lastEye[0] = posX;
    lastEye[1] = posY;
    lastEye[2] = posZ;
    Matrix translation, heading, tilt, headed;
    transMatrix(translation, -posX, -posY, -posZ);
    rotMatrix(heading, 'Y', -yaw);
    rotMatrix(tilt, 'X', -pitch);
    multMatrix(translation, heading, headed);   // translate first, then turn, then tilt
    multMatrix(headed, tilt, m);
}

void FlyCamera::returnToStart()
{
    yaw = 0;
    pitch = 0;
    posX = 0;
    posY = startHeight;
    posZ = 0;
}

void FlyCamera::moveForward(float d)
{
    Matrix view;
    cameraMatrix(view);
    // Elements 2, 6, 10 are the eye's backward axis in world coordinates.
    posX -= view[2] * d;
    posY -= view[6] * d;
    posZ -= view[10] * d;
}

void FlyCamera::moveLocal(float a, float b, float c)
{
    Matrix view;
    cameraMatrix(view);
    posX -= view[0] * a + view[1] * b + view[2] * c;
    posY -= view[4] * a + view[5] * b + view[6] * c;
    posZ -= view[8] * a + view[9] * b + view[10] * c;
}

bool FlyCamera::pollInput()
{
    const float t = pollPeriods(lastClock);
    const float forward = t * 3;                          // 3 units per 30 ms
    const double turn = t * 0.1;                          // 0.1 radian per 30 ms

    bool moved = false;
    auto held = [&moved](int key) {
        if (!keyIsDown(key))
            return false;
        moved = true;
        return true;
    };

    // NOTE: order matters: a turn made earlier in this poll already steers a later move.
    if (button == 1) {
        moveForward(forward);
        moved = true;
    }
    if (held(FL_Left)) yaw = static_cast<float>(yaw + turn);
    if (held(FL_Right)) yaw = static_cast<float>(yaw - turn);
    if (held(FL_Up)) pitch = static_cast<float>(pitch - turn);
    if (held(FL_Down)) pitch = static_cast<float>(pitch + turn);
    if (held(' ')) moveForward(forward);
    if (held('x')) moveForward(-forward);
    if (held(FL_KP + '8')) moveLocal(0, -t, 0);   // up
    if (held(FL_KP + '2')) moveLocal(0, t, 0);    // down
    if (held(FL_KP + '4')) moveLocal(t, 0, 0);    // left
    if (held(FL_KP + '6')) moveLocal(-t, 0, 0);   // right
    if (held(FL_KP + '5')) moveLocal(0, 0, t);    // forward
    if (held(FL_KP + '0')) moveLocal(0, 0, -t);   // back
    if (held('d')) moveLocal(-t, 0, 0);
    if (held('a')) moveLocal(t, 0, 0);
    if (held('s')) moveForward(-forward);
    if (held('w')) moveForward(forward);
    if (held('e')) moveLocal(0, -t, 0);
    if (held('q')) moveLocal(0, t, 0);

    if (pollHeadLightKey(*this))
        return true;
    return moved;
}

int FlyCamera::handleEvent(int event)
{
    switch (event) {
    case FL_PUSH:
        lastMouseX = Fl::event_x();
        lastMouseY = Fl::event_y();
        button = Fl::event_key() - FL_Button;
        return 1;
    case FL_RELEASE:
        button = 0;
        return 1;
    case FL_DRAG:
        // The button comes from the press, not from this event: a key pressed or released during the
        // drag becomes FLTK's event key and would otherwise end the turn or the flight.
        if (button == 1 || button == 3) {
            const float dx = static_cast<float>(Fl::event_x() - lastMouseX);
            const float dy = static_cast<float>(Fl::event_y() - lastMouseY);
            // One axis per drag event, 0.01 radian per pixel; a tie goes to pitch.
            if (std::fabs(dy) < std::fabs(dx))
                yaw = static_cast<float>(yaw - dx * 0.01);
            else
                pitch = static_cast<float>(pitch + dy * 0.01);
        } else if (button == 2) {
            printf("pos of camera: {%f,%f,%f}\n", posX, posY, posZ);
        }
        lastMouseX = Fl::event_x();
        lastMouseY = Fl::event_y();
        return 1;
    case FL_FOCUS:
    case FL_KEYBOARD:
        return 1;
    default:
        return 0;
    }
}
