// The first frame taken apart: every texture read, mipmap build, program build and display-list
// compile it waits for, timed where it happens, and the code the software renderer makes for it.
#pragma once
#include <cstdint>

// Records the loading steps from now on (the program's loaders are pointed at timing wrappers).
void startTimingStartup();
// Stops recording and points the loaders back at the program's own.
void stopTimingStartup();

// Prints the recorded steps in order, their sums by kind and what the rest of the first frame took;
// the arguments are msClock() readings.
void printStartupSplit(uint32_t builtAt, uint32_t shownAt, uint32_t firstFrameAt);

// Milliseconds from the kernel's record of this process's start (10 ms ticks) to now; -1 if unreadable.
double msSinceKernelStart();
