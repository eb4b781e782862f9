#!/usr/bin/env bash
# Instruction counts per frame of each benchmark world under callgrind: steady figures on a loaded
# machine, where the timed runs are noisy. llvmpipe draws on the calling thread (LP_NUM_THREADS=0)
# so that its shader code is counted with the frame that ran it.
# Instrumentation starts only with the measured blocks, so the start-up runs at the lighter speed.
# Usage: bench/callgrind_worlds.sh [build-dir] [frames]   (default: build, 20 frames per world)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
frames="${2:-20}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
cmake --build "$build" -j2 --target town_bench > /dev/null
out="$(mktemp -d)"
cd "$root"
LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x1024x24" \
  valgrind --tool=callgrind --instr-atstart=no --dump-instr=no --callgrind-out-file="$out/cg.%p" \
  "$build/bench/town_bench" "$frames" > "$out/bench.txt" 2> "$out/valgrind.txt"
# Each dump's header names the world whose block it closes; its totals line holds the instructions.
awk -v frames="$frames" '
  /^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); label = $0 }
  /^totals: / { if (label != "before measuring" && label != "") sum[label] += $2 }
  END { for (l in sum) printf "%-28s %8.1f M instructions per frame\n", l, sum[l] / frames / 1e6 }' \
  "$out"/cg.* | sort
rm -rf "$out"
