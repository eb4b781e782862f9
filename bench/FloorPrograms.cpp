// The town's program handles and the floor's pass-through programs put in their place.
#include "bench/FloorPrograms.h"
#include <cstdio>
#include <string>
#include "app/TownViewWidget.h"
#include "resources/ShaderLoader.h"
#include "town/Buildings.h"
#include "town/ClownCar.h"
#include "town/HeightMapTest.h"
#include "town/Houses.h"
#include "town/MrGorilla.h"
#include "town/ParticleSystem.h"
#include "town/Trees.h"

namespace {

// Every program handle of the town, with the pair each one is built from.
struct ProgramHandle {
    // Points at the town's own variable, so a write through it replaces the handle itself.
    unsigned int* handle;
    const char* pair;
};
// The order here gives a ProgramSet its meaning: element i belongs to entry i, so a set is valid
// only for the table order it was made with.
const ProgramHandle programHandles[] = {
    {&timeShiftProgram, "TimeShifted"}, {&Bunker::program, "TimeShifted"},  {&ClownCar::program, "TimeShifted"},
    {&Store::program, "ProcBump"},      {&HeightMapTest::bumpProgram, "ProcBump"},
    {&BillTree::program, "BillTrans"},  {&MrGorilla::program, "BillTrans"}, {&ParticleSystem::program, "TranspTexture"},
};

} // namespace

ProgramSet currentPrograms()
{
    ProgramSet set;
    for (const ProgramHandle& p : programHandles)
        set.push_back(*p.handle);
    return set;
}

void installPrograms(const ProgramSet& set)
{
    // The set's size drives the loop: a shorter set leaves the remaining handles as they were, and
    // one longer than the table would index past its end.
    for (size_t i = 0; i < set.size(); ++i)
        *programHandles[i].handle = set[i];
}

ProgramSet loadFloorPrograms()
{
    ProgramSet set;
    for (const ProgramHandle& p : programHandles) {
        // "ProcBump" gives bench/floor/ProcBump.vert and, below, ProcBump.frag; it occurs twice in
        // the table, so it is loaded twice.
        const std::string vertex = std::string("bench/floor/") + p.pair + ".vert";
        const std::string fragment = std::string("bench/floor/") + p.pair + ".frag";
        const char* error = nullptr;
        set.push_back(loadShaderProgram(vertex.c_str(), fragment.c_str(), error));
        // A failed pair keeps its 0 in the set, so later programs stay aligned with their handles.
        if (set.back() == 0)
            fprintf(stderr, "town_bench: floor pair %s failed: %s\n", p.pair, error ? error : "");
    }
    return set;
}
