#!/usr/bin/env bash
# Builds (if needed) and runs the town benchmark under a virtual X server from the repository root,
# where the data directories are found. Prints the machine load before and after, since 2 cores are shared.
# Usage: bench/run_bench.sh [build-dir] [frames] [town_bench options]   (default: build, 500 frames per
# world; options: --world-frames N, --limit SECONDS per hostile world, --no-memory, --no-hostile)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
frames="${2:-500}"
shift $(( $# < 2 ? $# : 2 ))
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
"$root/scripts/setup.sh" --for bench --packages
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" -j"$(nproc)" --target town_bench > /dev/null
cd "$root"
echo "machine load before: $(uptime)"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/town_bench" "$frames" "$@"
echo "machine load after:  $(uptime)"
