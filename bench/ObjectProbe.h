// Each top-level object's share of the town frame, timed through the drawing passes' hook.
#pragma once
#include <vector>

class KelObject;
struct FrameRunner;

struct ObjectShares {
    std::vector<double> drawMs, lateMs;   // summed over the frames, by place in the town's list
    int frames = 0;
};

// Draws `frames` frames of the town with each of its objects (children included) timed between two
// glFinish calls, in both passes. theWorld must hold `town`.
ObjectShares measureObjectShares(FrameRunner& runner, const std::vector<KelObject*>& town, int frames);

// The table: per object its mean draw and drawLate ms and its share of the town's median frame.
void printObjectShares(const ObjectShares& shares, const std::vector<KelObject*>& town, const KelObject* flyCamera,
                       double townMedianMs, double emptyMedianMs);
