// Asphalt parking lot, and the Spin behaviour that turns an object at a constant rate.
#pragma once
#include "world/KelObject.h"

// Flat textured rectangle in the local x-z plane, centred on the origin, facing up.
class ParkingLot : public KelObject {
public:
    int width;      // along local x
    int depth;      // along local z

    ParkingLot(int width, int depth);
    void draw(FrameState& fs) override;
};

// Turns its owner about y by rate x simulated time; the angle is absolute, not accumulated.
class Spin : public Behavior {
public:
    float rate;     // radians per simulated millisecond

    Spin(KelObject* owner, float rate);
    void advanceTo(uint32_t time) override;
};
