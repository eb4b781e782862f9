// A worked example of a town object: a windmill you can ride, whose sails turn with simulated time.
// It is not part of the shipped town; tests/docs/example/WindmillTest.cpp builds and checks it.
#pragma once
#include <cstdint>
#include "world/KelObject.h"

// A 10-unit tower standing on its origin, with four sails on its +z face. Ridden, the eye sits at
// the top of the tower and looks along the object's local -z, away from the sails.
class Windmill : public KelObject {
public:
    static constexpr float towerSize = 10;
    static constexpr float sailLength = 8;
    static constexpr float hubHeight = 8;      // the sails' centre, 0.5 in front of the +z face
    static constexpr float hubOut = towerSize / 2 + 0.5f;
    float sailAngle = 0;    // radians about the hub, set by TurnSails

    Windmill();
    void draw(FrameState& fs) override;
};

// Sets the sails' angle to rate x simulated time: absolute, so it catches up in one call.
class TurnSails : public Behavior {
public:
    Windmill* mill;
    float rate;     // radians per simulated millisecond

    TurnSails(Windmill* mill, float rate);
    void advanceTo(uint32_t time) override;
};

// The layout row: places a windmill in the world and attaches its behaviour.
Windmill* addWindmill(float x, float y, float z, float angle);
