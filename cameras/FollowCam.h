// The follow camera: trails a chosen object from a fixed distance, never below a minimum height.
#pragma once
#include <cstdint>
#include "world/KelObject.h"

class FollowCam : public KelObject {
public:
    uint32_t lastClock = 0;        // msClock() at the previous poll; recorded only
    KelObject* target = nullptr;   // set by the town view before it looks through this camera
    float distance = 45;           // from the target's origin to the eye
    float minHeight = 15;          // lowest world height of the eye

    // Named follower-<n> from the shared counter; offered in the "view" list.
    FollowCam();

    // Looks at the target's origin from `distance` away, on the line towards this camera's own
    // origin. Without a target it complains on standard error and leaves m untouched.
    void cameraMatrix(Matrix m) override;
    // Toggles the head light while 'c' is held; always reports a change.
    bool pollInput() override;
    // Claims only focus and keyboard events.
    int handleEvent(int event) override;
};
