// The train's closed track: the cardinal spline, the sample table built from it, and the two
// drawing primitives of the track styles (a 12-sided tube piece and a drum).
#pragma once
#include <vector>
#include "world/Point3.h"

// One sample of the track, in the train's frame.
struct TrackSample {
    float x, y, z;
    float heading;   // degrees: turn about +y carrying +x onto the direction to the next sample
    float pitch;     // degrees: slope to the next sample, measured in the x-y plane
    float length;    // distance from the previous sample; 0 at a segment's first sample (unused)
};

// One coordinate of the cardinal spline segment of tension s between p1 (t = 0) and p2 (t = 1).
// NOTE: t above 1 is allowed and extrapolates the same cubic.
float cardinalSpline(float t, float s, float p0, float p1, float p2, float p3);
// The point at t of the track's segment (tension 0.8) that runs through control points first .. first + 3
// of the closed loop, taken modulo its size; first must be in 0 .. size - 1.
Point3 trackPoint(const std::vector<Point3>& controlPoints, int first, float t);

// Rebuilds samples from the closed loop of control points, samplesPerSegment (N) per segment:
// n * (N + 1) records, segment i owning N * i .. N * i + N. Segment i runs from control point
// i + 1 to i + 2, so record 0 lies at control point 1. Needs no GL context.
void buildTrackSamples(const std::vector<Point3>& controlPoints, int samplesPerSegment,
                       std::vector<TrackSample>& samples);

// One open tube piece of radius w from s0 to s1; each end's ring is turned by that sample's heading.
void drawTube(TrackSample s0, TrackSample s1, float w);
// A drum of radius 6 and depth 4 at p, turned by heading (about y) and pitch (about z), degrees.
void drawDrum(Point3 p, float heading, float pitch);
