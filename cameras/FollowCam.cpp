// The follow camera: its viewing transform, head-light key and event claims.
#include "cameras/FollowCam.h"
#include <cmath>
#include <cstdio>
#include <FL/Enumerations.H>
#include "cameras/KeyInput.h"
#include "world/Clock.h"
#include "world/DrawHelpers.h"

FollowCam::FollowCam() : KelObject("follower", &nameCounter)
{
    ridable = true;
    headLight = false;
}

void FollowCam::cameraMatrix(Matrix m)
{
    if (!target) {
        fprintf(stderr, "No object for followcam!");
        return;
    }
    const float targetX = target->transform[12];
    const float targetY = target->transform[13];
    const float targetZ = target->transform[14];
    // NOTE: this camera is never placed, so its own origin is the world origin and the eye
    // sits on the line from the target towards it.
    const float dx = transform[12] - targetX;
    const float dy = transform[13] - targetY;
    const float dz = transform[14] - targetZ;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);

    float eye[3];
    if (length < 1) {   // target at our origin: no direction to trail along
        eye[0] = targetX + 10;
        eye[1] = targetY + 10;
        eye[2] = targetZ + 10;
    } else {
        const float scale = distance / length;
        eye[0] = targetX + dx * scale;
        eye[1] = targetY + dy * scale;
        eye[2] = targetZ + dz * scale;
    }
    if (minHeight > eye[1])
        eye[1] = minHeight;

    lastEye[0] = eye[0];
    lastEye[1] = eye[1];
    lastEye[2] = eye[2];
    lookAtMatrix(eye[0], eye[1], eye[2], targetX, targetY, targetZ, m);
}

bool FollowCam::pollInput()
{
    lastClock = msClock();
    pollHeadLightKey(*this);
    return true;   // the view always counts the follow camera as moved
}

int FollowCam::handleEvent(int event)
{
    return (event == FL_FOCUS || event == FL_KEYBOARD) ? 1 : 0;
}
