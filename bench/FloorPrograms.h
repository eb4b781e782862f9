// The town's shader programs as a set that can be swapped: the real ones, or the floor's pass-through pairs.
#pragma once
#include <vector>

// The programs a world draws with, one per program handle of the town.
using ProgramSet = std::vector<unsigned int>;

// What the town's handles hold now.
ProgramSet currentPrograms();
// Puts a set into the town's handles.
void installPrograms(const ProgramSet& set);
// The floor: for each handle its own instance of the pass-through pair in bench/floor, which declares the
// same uniforms as the real pair and samples unit 0 once per fragment. Needs the current GL context.
ProgramSet loadFloorPrograms();
