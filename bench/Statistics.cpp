// Summaries of frame times, the kernel's memory counters and demangled names.
#include "bench/Statistics.h"
#include <cxxabi.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

Summary summarize(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Takes the sample at the nearest rank, without interpolating: for 10 samples the median is
    // v[5], as 0.5 * 9 + 0.5 = 5, and p90 is v[8], from 8.6 cut down.
    auto at = [&](double q) { return v[static_cast<size_t>(q * (v.size() - 1) + 0.5)]; };
    double sum = 0;
    for (double x : v)
        sum += x;
    return {at(0.5), at(0.1), at(0.9), v.front(), v.back(), sum / v.size()};
}

void printSummary(const char* label, const std::vector<double>& samples)
{
    const Summary s = summarize(samples);
    printf("%-26s median %7.3f ms  p10 %7.3f  p90 %7.3f  min %7.3f  max %7.3f  mean %7.3f  (%zu frames)\n", label,
           s.median, s.p10, s.p90, s.min, s.max, s.mean, samples.size());
}

long statusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon in the key keeps a longer field name from matching; atol skips the blanks before
    // the number and stops at the unit.
    while (std::getline(status, line))
        if (line.compare(0, strlen(key), key) == 0)
            return atol(line.c_str() + strlen(key) + 1);
    return -1;
}

std::string demangled(const char* symbol)
{
    int status = 0;
    char* text = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    std::string result = status == 0 && text ? text : symbol;
    // The demangler allocates text with malloc, so it is freed once result holds a copy; free
    // accepts null.
    free(text);
    return result;
}
