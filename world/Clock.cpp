// Monotonic millisecond counter from process start.
#include "world/Clock.h"
#include <chrono>

namespace {
// Subtracts an instant captured during static initialisation from the current one; the 32-bit cast
// wraps after about 49.7 days.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
}

uint32_t steadyClockMs()
{
    auto elapsed = std::chrono::steady_clock::now() - processStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
