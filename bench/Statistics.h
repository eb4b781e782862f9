// Timing and memory figures for the benchmark: the clock it measures with, summaries of samples, the
// kernel's memory counters of this process, and the C++ names its rows give code by.
#pragma once
#include <chrono>
#include <string>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double msSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

struct Summary {
    double median, p10, p90, min, max, mean;
};

// Needs at least one sample.
Summary summarize(std::vector<double> samples);
// One row: label, then median, p10, p90, min, max and mean in ms, and the number of frames.
void printSummary(const char* label, const std::vector<double>& samples);

// A field of /proc/self/status in KiB (key with its colon, e.g. "VmRSS:"); -1 if not found.
long statusKiB(const char* key);

// The C++ name behind a mangled symbol; the symbol itself when it does not demangle.
std::string demangled(const char* symbol);
