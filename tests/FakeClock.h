// A clock held still for the tests: msClock() returns `now` while a FakeClock lives.
#pragma once
#include <cstdint>
#include "world/Clock.h"

struct FakeClock {
    static inline uint32_t now = 0;
    static uint32_t read() { return now; }
    explicit FakeClock(uint32_t start)
    {
        now = start;
        msClock = read;
    }
    ~FakeClock() { msClock = steadyClockMs; }
};
