// The toy car (a wedge body and a cabin shaded by the time-shift program, outlined in black,
// on two wheel cylinders) and DriveAround, which shuttles a car back and forth.
#pragma once
#include "world/KelObject.h"

// Eight interleaved records per solid: position x, y, z then normal x, y, z.
using CarVertices = float[8][6];

class ClownCar : public KelObject {
public:
    // The "TimeShifted" program for every car: loaded at most once, on the first draw.
    static unsigned int program;
    static bool loadTried;

    ClownCar();
    void draw(FrameState& fs) override;

    // Positions of the two solids, with zero normals. x runs along the car, nose towards +x.
    static void fillBody(CarVertices body);
    static void fillCabin(CarVertices cabin);
    // Face normals of faces A..F into faceNormals, and the vertex normals (each the mean of three
    // face normals, not renormalised) into the records' normal slots. Needs no GL context.
    static void computeNormals(CarVertices records, float faceNormals[6][3]);
};

// Moves its car along the car's facing at speed units per simulated second and turns it every
// 40 units travelled; the direction flips at every other turn.
class DriveAround : public Behavior {
public:
    float speed;
    float travelled = 0;   // since the last turn
    int direction = 1;     // +1 or -1
    int turns = 0;

    DriveAround(KelObject* car, float speed);
    void advanceTo(uint32_t now) override;
};
