// Monotonic wall-clock milliseconds since process start, as a wrapping 32-bit count.
// (The C library's clock() counts CPU time, which stalls while the program waits for events.)
#pragma once
#include <cstdint>

uint32_t msClock();
