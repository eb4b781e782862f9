// The free-flying camera: flown with keys polled every idle tick, turned by dragging the mouse.
#pragma once
#include <cstdint>
#include "world/KelObject.h"

// Mouse position of the previous press or drag in the view, shared by every fly camera.
extern int lastMouseX;
extern int lastMouseY;

class FlyCamera : public KelObject {
public:
    float yaw = 0;     // heading in radians; 0 looks along -z, increasing turns left
    float pitch = 0;   // tilt in radians; increasing looks down
    static constexpr float startHeight = 10;   // the eye starts above the origin, looking along -z
    float posX = 0, posY = startHeight, posZ = 0;   // eye position in world coordinates
    uint32_t lastClock = 0;                // msClock() at the previous poll
    int button = 0;    // button pressed in the view, kept until released: 1 left, 2 middle, 3 right, 0 none

    // Named FlyCamera-<n> from its own counter; no head light, not offered in the "view" list.
    FlyCamera();

    // m = pitch * heading * translation; also records the eye in lastEye.
    void cameraMatrix(Matrix m) override;
    // Moves the eye d units along the viewing direction (negative d moves back).
    void moveForward(float d);
    // Moves the eye by (-a, -b, -c) in its own frame: +a left, +b down, +c forward.
    void moveLocal(float a, float b, float c);
    // Reads the keys and the held mouse button; speeds scale with the time since the last poll.
    bool pollInput() override;
    // Mouse presses, drags and releases forwarded by the town view.
    int handleEvent(int event) override;
    // Back where it started: level, looking along -z, startHeight above the origin.
    void returnToStart();
};
