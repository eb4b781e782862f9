// The power plant (a textured box with two smoke stacks) and the bunker (an octagonal base, a
// metal dome, and a radar antenna and dish that sweep under scan and tilt with the hour).
#pragma once
#include <memory>
#include "town/BezierPatch.h"
#include "world/KelObject.h"

class PowerPlant : public KelObject {
public:
    PowerPlant();
    void draw(FrameState& fs) override;
};

class Bunker : public KelObject {
public:
    // Created on the first draw, in this order, and kept for the bunker's life.
    std::unique_ptr<bezierPatch> dome;
    std::unique_ptr<bezierPatch> dishInner;
    std::unique_ptr<bezierPatch> dishOuter;
    int scanAngle = 0;   // degrees about y, 0 .. 180

    // The "TimeShifted" program for every bunker: loaded at most once, on the first draw.
    static unsigned int program;
    static bool loadTried;

    Bunker();
    void draw(FrameState& fs) override;
};

// Tilt of the antenna and dish about x, in degrees, for the hour of the day.
float dishTilt(int hour);

// Sweeps the bunker's scanAngle 0 -> 180 -> 0 by 2 degrees per step, one step of 31 ms per call.
// NOTE: the time argument is not read; the base advance loop decides how many steps run.
class scan : public Behavior {
public:
    int sweepingUp = 1;

    explicit scan(Bunker* owner);
    void advanceTo(uint32_t time) override;
};
