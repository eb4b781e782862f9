#!/usr/bin/env bash
# Instruction counts per frame of each benchmark world under callgrind: steady figures on a loaded
# machine, where the timed runs are noisy. llvmpipe draws on the calling thread (LP_NUM_THREADS=0)
# so that its shader code is counted with the frame that ran it.
# Instrumentation starts only with the measured blocks, so the start-up runs at the lighter speed.
# The hostile-image worlds run in processes of their own, followed here too; a world that draws no
# measured frame within the time limit has no count (the benchmark's own lines, printed after, say so).
# Usage: bench/callgrind_worlds.sh [build-dir] [frames] [hostile frames] [seconds per hostile world]
#        (default: build, 20 frames per world, 2 per hostile world, 600 s)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
frames="${2:-20}"
hostile_frames="${3:-2}"
limit="${4:-600}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
cmake --build "$build" -j2 --target town_bench > /dev/null
out="$(mktemp -d)"
cd "$root"
LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x1024x24" \
  valgrind --tool=callgrind --trace-children=yes --instr-atstart=no --dump-instr=no \
  --callgrind-out-file="$out/cg.%p" \
  "$build/bench/town_bench" "$frames" --world-frames "$hostile_frames" --limit "$limit" --no-memory \
  > "$out/bench.txt" 2> "$out/valgrind.txt"
# Each dump's header names the world whose block it closes; its totals line holds the instructions.
# A label ending in "(N frames)" counts its own frames at each dump (the intact town is run twice);
# the others count the run's frames per world.
awk -v frames="$frames" '
  FNR == 1 { label = "" }
  /^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); label = $0 }
  /^totals: / {
    if (label == "before measuring" || label == "") next
    sum[label] += $2
    if (match(label, /\([0-9]+ frames\)$/)) counted[label] += substr(label, RSTART + 1, RLENGTH - 9)
    else counted[label] = frames
  }
  END { for (l in sum) printf "%-60s %8.1f M instructions per frame\n", l, sum[l] / counted[l] / 1e6 }' \
  "$out"/cg.* | sort
sed -n '/^hostile pictures/,$p' "$out/bench.txt"
rm -rf "$out"
