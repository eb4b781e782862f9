// Per-object timing: the drawing passes call a hook around every object; the benchmark times the
// objects of the town's own list there and lets their children count with them.
#include "bench/ObjectProbe.h"
#include <algorithm>
#include <cstdio>
#include <typeinfo>
#include "bench/Statistics.h"
#include "bench/TownFrames.h"
#include "world/GL.h"
#include "world/KelObject.h"

namespace {

// What the hook works on during the measuring frames.
struct Probe {
    const std::vector<KelObject*>* town = nullptr;
    ObjectShares* shares = nullptr;
    const KelObject* timing = nullptr;   // the top-level object being timed; its children pass by
    size_t index = 0;
    BenchClock::time_point start;
} probe;

void timeObject(const KelObject* object, bool latePass, bool finished)
{
    if (!finished) {
        if (probe.timing)
            return;
        const auto place = std::find(probe.town->begin(), probe.town->end(), object);
        if (place == probe.town->end())
            return;
        probe.timing = object;
        probe.index = place - probe.town->begin();
        glFinish();   // what came before is not this object's
        probe.start = BenchClock::now();
    } else if (object == probe.timing) {
        glFinish();
        std::vector<double>& totals = latePass ? probe.shares->lateMs : probe.shares->drawMs;
        totals[probe.index] += msSince(probe.start);
        probe.timing = nullptr;
    }
}

} // namespace

ObjectShares measureObjectShares(FrameRunner& runner, const std::vector<KelObject*>& town, int frames)
{
    ObjectShares shares;
    shares.drawMs.assign(town.size(), 0.0);
    shares.lateMs.assign(town.size(), 0.0);
    probe = Probe{&town, &shares, nullptr, 0, {}};
    drawHook = timeObject;
    for (int i = 0; i < frames; ++i)
        runner.frame();
    drawHook = nullptr;
    shares.frames = frames;
    return shares;
}

void printObjectShares(const ObjectShares& shares, const std::vector<KelObject*>& town, const KelObject* flyCamera,
                       double townMedianMs, double emptyMedianMs)
{
    printf("\nper-object share (mean ms per frame over %d frames, glFinish around each; %% of the town's "
           "median frame %.3f ms)\n", shares.frames, townMedianMs);
    printf("  %-3s %-16s %-16s %9s %9s %7s\n", "#", "name", "class", "draw", "drawLate", "share");
    double sum = 0;
    for (size_t i = 0; i < town.size(); ++i) {
        if (town[i] == flyCamera)
            continue;
        const double d = shares.drawMs[i] / shares.frames, l = shares.lateMs[i] / shares.frames;
        sum += d + l;
        printf("  %-3zu %-16s %-16s %9.3f %9.3f %6.1f%%\n", i, town[i]->name.c_str(),
               demangled(typeid(*town[i]).name()).c_str(), d, l, 100 * (d + l) / townMedianMs);
    }
    printf("  sum of objects %.3f ms; the empty frame (sky, ground, swap) %.3f ms\n", sum, emptyMedianMs);
}
