// Callgrind's client requests where valgrind's header is installed, nothing otherwise: the benchmark
// switches instrumentation on around the measured frames and dumps the counts under each world's label.
#pragma once
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(label)
#endif
