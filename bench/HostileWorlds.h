// The town with a hostile image in place of one of its own, each world in a process of its own
// (this program started again with --world), against the intact town.
#pragma once
#include <string>

// The parent's side: the intact town, every hostile world, the intact town again (for a change in the
// machine's load), each given `frames` measured frames within `limitSeconds`; then, with memorySeconds,
// the resident memory of the world marked for it over that many seconds of frames.
void measureHostileWorlds(int frames, double limitSeconds, int memorySeconds);

// The child's side (--world): the town from the working directory, `frames` frames after a few unmeasured
// ones, each reported on descriptor 3; with memorySeconds, frames on and on, and resident memory at 10 s
// and at memorySeconds after the first frame.
int runWorld(const std::string& label, int frames, int memorySeconds);
