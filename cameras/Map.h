// The overhead map camera: looks straight down on the town from 2000 units up; arrow keys pan it.
#pragma once
#include <cstdint>
#include "world/KelObject.h"

class Map : public KelObject {
public:
    uint32_t lastClock = 0;   // msClock() at the previous poll
    float mapX = 0;           // added to eye-space x: horizontal pan of the view
    float mapY = 0;           // added to eye-space y: vertical pan of the view
    float mapZ = -2000;       // added to eye-space z: the ground plane lies 2000 units ahead

    // Named Map-<n> from the shared counter; offered in the "view" list.
    Map();

    // World (X, Y, Z) lands at eye (X + mapX, -Z + mapY, Y + mapZ): world +x right, world -z up.
    void cameraMatrix(Matrix m) override;
    // Arrow keys pan 50 units per 30 ms in the arrow's direction; true if any arrow is held.
    bool pollInput() override;
    // Claims every event, so every mouse event redraws while the map is the camera.
    int handleEvent(int event) override;
};
