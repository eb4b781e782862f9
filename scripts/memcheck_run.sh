#!/usr/bin/env bash
# valgrind memcheck run of the real program for at least [frames] frames (default 100), with some input
# (fly keys, a drag, night, the Map camera). Errors whose stack passes through the project's own sources
# fail the run; errors wholly inside system libraries (Mesa, LLVM, X, FLTK, fontconfig) are counted and
# listed by library but not failed. The leak check runs when exit begins, while the world list still
# holds the objects that live until the process ends.
# Usage: scripts/memcheck_run.sh [frames] [program]   (program defaults to build/quorvex, built if missing)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
min_frames="${1:-100}"
program="${2:-$root/build/quorvex}"
source "$root/scripts/measure.bash"
need_display memcheck "$min_frames" "$program"
program="$(absolute_program "$program")"
command -v valgrind > /dev/null || { echo "valgrind is not installed (apt-get install valgrind)"; exit 2; }

out_dir="${TMPDIR:-/tmp}/quorvex-memcheck"   # kept: the full valgrind log and the program's output
rm -rf "$out_dir"; mkdir -p "$out_dir"
make_work
build_swapcount
# The map camera's "view" line, chosen by its text ("Map-" and its number) in the town as built.
viewlines="$(dirname "$program")/viewlines"
[ -x "$viewlines" ] || cmake --build "$(dirname "$program")" --target viewlines > /dev/null
map_y=$("$viewlines" | awk '$2 ~ /^Map-[0-9]+$/ { print $1; exit }')
[ -n "$map_y" ] || { echo "FAIL: no map camera in the \"view\" list"; exit 1; }

cd "$root"
# One rasteriser thread keeps valgrind's serialised threads from slowing the run further.
LP_NUM_THREADS=0 SWAPCOUNT_FILE="$work/frames" SWAPCOUNT_LEAK_CHECK=1 LD_PRELOAD="$work/swapcount.so" \
  valgrind --tool=memcheck --error-limit=no --num-callers=40 --fullpath-after= --leak-check=no \
           --show-leak-kinds=definite,indirect --log-file="$out_dir/valgrind.log" \
  "$program" > "$out_dir/program-output.txt" 2>&1 &
pid=$!
find_window 600 || { echo "FAIL: the main window did not appear"; exit 1; }
start=$(date +%s)

input_step=0
while kill -0 "$pid" 2>/dev/null && [ "$(frames)" -lt "$min_frames" ]; do
  sleep 5
  f=$(frames)
  # A little input as frames come: fly keys, a drag, night, the Map camera and back.
  if [ "$input_step" -eq 0 ] && [ "$f" -ge 10 ]; then
    xdotool mousemove --window "$window" 380 300 click 1 keydown w; sleep 3; xdotool keyup w
    input_step=1
  elif [ "$input_step" -eq 1 ] && [ "$f" -ge 30 ]; then
    xdotool mousemove --window "$window" 380 300 mousedown 1 mousemove --window "$window" 430 280; sleep 2
    xdotool mouseup 1
    input_step=2
  elif [ "$input_step" -eq 2 ] && [ "$f" -ge 50 ]; then
    xdotool mousemove --window "$window" 850 480 mousedown 1 mousemove --window "$window" 990 480; sleep 2
    xdotool mouseup 1                                    # "Time of Day (24hr)" to 24
    input_step=3
  elif [ "$input_step" -eq 3 ] && [ "$f" -ge 70 ]; then
    xdotool mousemove --window "$window" 840 "$map_y" click 1  # the Map camera
    input_step=4
  elif [ "$input_step" -eq 4 ] && [ "$f" -ge 85 ]; then
    xdotool mousemove --window "$window" 885 202 click 1 # "Fly"
    input_step=5
  fi
done
elapsed=$(( $(date +%s) - start ))
total=$(frames)
status=0
if kill -0 "$pid" 2>/dev/null; then
  "$(dirname "$program")/xclose" "$window" 2>/dev/null || kill "$pid"
  wait "$pid" || status=$?
  ended="closed, exit status $status"
else
  wait "$pid" || status=$?
  ended="ENDED ON ITS OWN, exit status $status"
fi
pid=""

# Split the log into error blocks (a message line, then its "at"/"by" frames) and classify each one by
# its innermost frame outside the C/C++ runtime (libc, ld.so, libstdc++, libgcc, libm, valgrind's own
# malloc): in the project's sources, the error is the project's; in a system library, it is counted under
# that library. Errors that only pass through project frames (Mesa's dlopen called under show(), say)
# are the library's.
log="$out_dir/valgrind.log"
awk -v root="$root/" '
  function runtime(line) {
    if (index(line, "(" root) > 0) return 0
    if (line ~ /\(in [^)]*(libc\.so|libc-|ld-linux|libstdc\+\+|libgcc_s|libm\.so|vgpreload)/) return 1
    if (line ~ /\(in \//) return 0
    return 1   # glibc frames with debug info (relative source paths) and unknown frames
  }
  function flush_block() {
    if (msg == "") return
    if (owner == "project") { project++; print "PROJECT: " msg "\n" stack > "/dev/stderr" }
    else { external++; lib[owner == "" ? "(runtime only)" : owner]++ }
    msg = ""; stack = ""; owner = ""
  }
  (/^==[0-9]+== [A-Z][a-z]/ || /in loss record/) &&
  $0 !~ /(HEAP|LEAK|ERROR) SUMMARY|Memcheck|Copyright|Using Valgrind|Command:|Parent PID|For lists|For counts|For a detailed|searching for pointers|checked [0-9,]+ bytes|All heap blocks|Warning: set address range perms|Rerun with|Thread [0-9]+/ {
    flush_block(); msg = substr($0, index($0, " ") + 1); next }
  /^==[0-9]+==    (at|by) / {
    if (msg == "") next
    stack = stack $0 "\n"
    if (owner == "" && !runtime($0)) {
      if (index($0, "(" root) > 0) owner = "project"
      else if (match($0, /\(in [^)]*\)/)) { t = substr($0, RSTART + 4, RLENGTH - 5); n = split(t, parts, "/"); owner = parts[n] }
    }
    next }
  /^==[0-9]+== *$/ { flush_block() }
  END { flush_block()
        printf "project-code errors: %d\nsystem-library errors: %d\n", project + 0, external + 0
        for (l in lib) printf "  %5d in %s\n", lib[l], l }
' "$log" 2> "$out_dir/project-errors.txt" | tee "$work/summary.txt"
project=$(awk '/^project-code errors:/ {print $3}' "$work/summary.txt")
[ "$project" -gt 0 ] && head -n 80 "$out_dir/project-errors.txt"

echo "--- memcheck run summary"
echo "frames: $total in $elapsed s under valgrind; $ended"
grep -E "ERROR SUMMARY" "$log" | tail -n 1 | sed 's/^==[0-9]*== /valgrind: /'
grep -E "definitely lost|indirectly lost" "$log" | tail -n 2 | sed 's/^==[0-9]*== /leaks at exit start: /'
echo "full log: $log"
[ "$project" -eq 0 ] && [ "$total" -ge "$min_frames" ] && [ "$status" -eq 1 ]
