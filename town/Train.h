// The train: a scene object that owns a closed spline track and a vehicle (an engine or a
// flying saucer carrying spot light 2) circling on it, and the runTrain behaviour that moves it.
#pragma once
#include <vector>
#include "town/Track.h"
#include "world/KelObject.h"

class Train : public KelObject {
public:
    std::vector<Point3> controlPoints;  // the track's loop, fixed by the constructor
    int samplesPerSegment;              // N = 50
    int trackStyle;                     // 0 rail, 1 nothing, anything else drums and rings
    std::vector<TrackSample> samples;   // rebuilt by every drawTrack
    int vehicleStyle;                   // 0 engine, anything else the saucer
    float trackPos;                     // position in segments, 0 .. number of control points
    int tick;                           // step counter, 1 .. 2000 then 0; the engine shows a ring at 0

    // NOTE: seeds the C library's random sequence from the calendar time.
    Train(int trackStyle, int vehicleStyle);

    // Draws track and vehicle with face culling off (turned back on afterwards if the frame culls).
    void draw(FrameState& fs) override;
    // Rebuilds samples and draws the track in trackStyle, in the current (train's) frame.
    void drawTrack();
    void drawVehicle();
    // The saucer model at the current origin.
    void drawSaucer();

    // Where the vehicle stands at trackPos: P on the curve, Q the look-ahead point 1/N further,
    // yaw and pitch in degrees. Needs no GL context.
    void vehiclePlacement(Point3& P, Point3& Q, float& yaw, float& pitch) const;
};

// Moves the train one step: trackPos grows by factor * scale * 0.01 and wraps into 0 .. n.
void stepTrain(Train* train, float factor, float scale);

// One stepTrain per 25 ms of simulated time. NOTE: speed is kept but never changes the motion.
class runTrain : public Behavior {
public:
    float speed;

    runTrain(Train* owner, float speed);
    void advanceTo(uint32_t time) override;
};
