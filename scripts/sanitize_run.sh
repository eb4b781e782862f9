#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer run of the complete town: the real program for at least
# 1000 frames with every camera and control driven by xdotool, then the glcheck harness for 1000 frames
# with an OpenGL error check after every object. Prints the figures; exit status 0 only if the run had
# no sanitizer report, no OpenGL error, and the program ended with status 1 when its window was closed.
# Usage: scripts/sanitize_run.sh [build-dir]   (default build-asan, configured with TOWN_SANITIZE=ON)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-asan}")"
min_frames=1000
source "$root/scripts/measure.bash"
need_display sanitize "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOWN_SANITIZE=ON > /dev/null
fi
grep -q "^TOWN_SANITIZE:BOOL=ON" "$build/CMakeCache.txt" || { echo "$build is not a TOWN_SANITIZE=ON build"; exit 2; }
cmake --build "$build" -j"$(nproc)" --target quorvex xclose glcheck > /dev/null
program="$build/quorvex"

make_work
shots="${TMPDIR:-/tmp}/quorvex-sanitize"   # kept: screenshots, outputs and any sanitizer report
rm -rf "$shots"; mkdir -p "$shots"

# Reports go to files (one per process) as well as being counted from the output.
# ASan's defaults otherwise: with halt_on_error=0 this build's LeakSanitizer missed the global lists in
# runs of 1000 frames and reported every object they hold as lost.
export ASAN_OPTIONS="log_path=$shots/asan"
# Leaks inside the system's libraries (fontconfig under FLTK, Mesa's software driver) are suppressed.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan_external.supp:print_suppressions=1"
export UBSAN_OPTIONS="log_path=$shots/ubsan:print_stacktrace=1:halt_on_error=0"
# Frames of the real program are counted by a preloaded shim that counts buffer swaps; the sanitizer
# runtime must come first among the preloaded libraries.
build_swapcount
asan_rt=$(ldd "$program" | awk '/libasan/ {print $3}')

cd "$root"   # the data directories are found from here
SWAPCOUNT_FILE="$work/frames" SWAPCOUNT_LEAK_CHECK=1 LD_PRELOAD="${asan_rt:+$asan_rt:}$work/swapcount.so" \
  "$program" > "$work/out.txt" 2>&1 &
pid=$!
find_window 60 || { echo "FAIL: the main window did not appear"; cat "$work/out.txt"; exit 1; }
start=$(date +%s)

# Input, all to the program's window (positions relative to it). Each step holds for a moment so
# that several frames see it.
at() { xdotool mousemove --window "$window" "$1" "$2"; }
click() { at "$1" "$2"; xdotool click 1; sleep "${3:-1}"; }
drag() {   # drag <button> <x0> <y0> <x1> <y1>: press, move in steps, release
  at "$2" "$3"; xdotool mousedown "$1"
  for i in 1 2 3 4 5 6; do at $(( $2 + ($4 - $2) * i / 6 )) $(( $3 + ($5 - $3) * i / 6 )); sleep 0.15; done
  xdotool mouseup "$1"; sleep 0.5
}
hold() { xdotool keydown "$1"; sleep "${2:-1}"; xdotool keyup "$1"; }
shot() { import -window "$window" "$shots/$1.png" 2>/dev/null || true; }

drive() {
  echo "input: fly keys"
  click 380 300 0.5
  for key in w s a d e q space x Left Right Up Down KP_8 KP_2 KP_4 KP_6 KP_5 KP_0; do hold "$key" 0.6; done
  xdotool keydown w keydown Left; sleep 1; xdotool keyup Left keyup w
  hold c 0.3
  echo "input: mouse drags in the view (left, right, middle) and a held left button"
  drag 1 380 300 460 260; drag 3 380 300 330 360; drag 2 380 300 420 320
  at 380 300; xdotool mousedown 1; sleep 1; xdotool mouseup 1
  echo "input: hours 0 to 24"
  drag 1 850 480 700 480; shot hour-0        # past the left end of "Time of Day (24hr)": 0
  drag 1 850 480 1000 480; shot hour-24      # past the right end: 24 (the controls take no keys)
  echo "input: FoV 1 and 180"
  drag 1 912 470 912 300; shot fov-top; sleep 1
  drag 1 912 470 912 650; shot fov-bottom; sleep 1
  drag 1 912 470 912 472                      # back near the middle
  echo "input: speed 0 and 3"
  drag 1 895 562 820 562; shot speed-0; sleep 1.5
  drag 1 895 562 990 562; shot speed-3; sleep 1.5
  echo "input: culling off and on, textured ground off and on"
  click 807 592 1.5; shot cull-off; click 807 592 0.5
  click 887 592 1.5; click 887 592 0.5
  echo "input: view list (Map camera) with arrows, then Follow, then sights, then Fly"
  click 840 14 0.5; shot view-map
  for key in Left Right Up Down; do hold "$key" 0.5; done
  click 805 202 1; shot follow; hold c 0.3
  click 805 202 0.5                            # Follow up again: the Map line looks through the map
  click 840 240 1; shot sights                  # the sights list is empty in this town
  click 840 14 0.5; click 885 202 1; shot fly
  at 380 300
}

rounds=0
while :; do
  drive; rounds=$((rounds + 1))
  kill -0 "$pid" 2>/dev/null || break
  [ "$(frames)" -ge "$min_frames" ] && break
done
elapsed=$(( $(date +%s) - start ))
program_frames=$(frames)

status=0
if kill -0 "$pid" 2>/dev/null; then
  "$build/xclose" "$window" || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 1 ] && ended="closed, exit status 1" || ended="closed, exit status $status (expected 1)"
else
  wait "$pid" || status=$?
  pid=""
  ended="ENDED ON ITS OWN, exit status $status"
fi
cp "$work/out.txt" "$shots/program-output.txt"

echo "--- glcheck harness: $min_frames frames with a GL error check after every object"
gl_status=0
"$build/tools/dev/glcheck/glcheck" "$min_frames" > "$work/glcheck.txt" 2>&1 || gl_status=$?
cp "$work/glcheck.txt" "$shots/glcheck-output.txt"
grep -E "^glcheck:|^GL error" "$work/glcheck.txt" | tail -n 25

# Sanitizer reports: in the per-process log files, or inline should a report miss its log file.
found=$(cat "$shots"/asan.* "$shots"/ubsan.* "$work/out.txt" "$work/glcheck.txt" 2>/dev/null |
        grep -cE "ERROR: (Address|Leak)Sanitizer|runtime error:" || true)
for f in "$shots"/asan.* "$shots"/ubsan.*; do [ -f "$f" ] && { echo "=== $f"; head -n 60 "$f"; }; done
gl_errors=$(grep -c "^GL error" "$work/glcheck.txt" || true)

echo "--- sanitizer run summary"
echo "program: $program_frames frames (buffer swaps) in $elapsed s over $rounds input round(s); $ended"
echo "glcheck: $(grep -E '^glcheck: [0-9]+ frames' "$work/glcheck.txt" || echo "no summary, exit status $gl_status")"
echo "sanitizer reports: $found; OpenGL errors: $gl_errors"
echo "screenshots and outputs: $shots"
[ "$found" -eq 0 ] && [ "$gl_errors" -eq 0 ] && [ "$gl_status" -eq 0 ] && [ "$status" -eq 1 ] &&
  [ "$program_frames" -ge "$min_frames" ]
