// Monotonic wall-clock milliseconds since process start, as a wrapping 32-bit count.
// (The C library's clock() counts CPU time, which stalls while the program waits for events.)
#pragma once
#include <cstdint>

// Reads the steady clock: milliseconds since the process started.
uint32_t steadyClockMs();

// Everything reads the time through this pointer; tests point it at a clock they hold still.
inline uint32_t (*msClock)() = steadyClockMs;
