#!/usr/bin/env bash
# Soak run: the real program at speed 3 for [minutes] (default 30) of wall time, resident memory
# sampled every 10 s; reports a crash, "stuck behavior" warnings with the frame rate, and RSS growth.
# Usage: scripts/soak.sh [minutes] [program]   (program defaults to build/quorvex, built if missing)
# Without DISPLAY it runs itself under Xvfb. Exit status: 0 if the program survived, 1 otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-30}"
program="${2:-$root/build/quorvex}"
source "$root/scripts/measure.bash"
need_display soak "$minutes" "$program"
program="$(absolute_program "$program")"

make_work
build_swapcount
# The shim's file holds "<frames> <slow frames>"; slow: more than 66 ms since the previous frame, so that
# at speed 3 a behaviour stepping 25 ms of simulated time needs more than 8 steps (the warning's limit).
slow_frames() { local f; f=$(awk '{print $2}' "$work/frames" 2>/dev/null); echo "${f:-0}"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0; }
stuck() { grep -c "^Warning! stuck behavior!$" "$work/out.txt" || true; }
# Warnings of ticks at a normal frame rate. FLTK runs tick k, draws and swaps frame k, so the
# warnings printed between frames k-1 and k come from tick k, whose elapsed time is close to the gap
# before frame k or before frame k-1. A tick is slow when either gap is over 60 ms (at speed 3 a
# behaviour stepping 25 ms needs more than 8 steps beyond 66.7 ms; 60 allows for the drift between
# frame gaps and tick times). Warnings of a slow tick, of the first tick (it waits for the first frame's
# loading), or of a tick right after one whose warnings were so explained (a backlog being worked off)
# are explained; the rest came at a normal frame rate.
stuck_at_normal_rate() {
  awk '/^Warning! stuck behavior!$/ { pending++; next }
       /^@swap / {
         if (pending) {
           if (lastGap > 60 || $4 > 60 || lastN <= 1 || chained) chained = 1
           else { normal += pending; chained = 0; if (lastGap > worst) worst = lastGap; if ($4 > worst) worst = $4 }
         } else chained = 0
         pending = 0; lastGap = $4; lastN = $2 }
       END { printf "%d", normal; if (normal) printf " (frame gaps up to %d ms around them)", worst }' "$work/out.txt"
}
cd "$root"   # the data directories are found from here
SWAPCOUNT_FILE="$work/frames" SWAPCOUNT_MARK=1 LD_PRELOAD="$work/swapcount.so" "$program" > "$work/out.txt" 2>&1 &
pid=$!
find_window 30 || { echo "FAIL: the main window did not appear"; cat "$work/out.txt"; exit 1; }
sleep 2

# "speedup" slider (840,550 85x25; the value box takes its left 35 px): drag the knob past the right end.
xdotool mousemove --window "$window" 895 562 mousedown 1
xdotool mousemove --window "$window" 960 562
sleep 0.3
xdotool mouseup 1
xdotool mousemove --window "$window" 400 300
shot="${TMPDIR:-/tmp}/quorvex-soak-speedup.png"
import -window "$window" -crop 85x25+840+550 "$shot" 2>/dev/null && echo "speedup control after the drag: $shot"

echo "soak: $minutes min, program $program, pid $pid"
printf "%8s %10s %8s %6s %6s %6s\n" "seconds" "VmRSS_kB" "frames" "fps" "slow" "stuck"
start=$(date +%s)
end=$((start + $(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')))
rss_first_minute=""
prev_frames=$(frames); prev_slow=$(slow_frames); prev_t=$start; prev_stuck=0
samples=0
while [ "$(date +%s)" -lt "$end" ]; do
  sleep 10
  kill -0 "$pid" 2>/dev/null || break
  now=$(date +%s); f=$(frames); sl=$(slow_frames); r=$(rss_kb); s=$(stuck)
  fps=$(( (f - prev_frames) / (now - prev_t > 0 ? now - prev_t : 1) ))
  new_stuck=$((s - prev_stuck)); new_slow=$((sl - prev_slow))
    printf "%8d %10d %8d %6d %6d %6d\n" $((now - start)) "$r" "$f" "$fps" "$new_slow" "$new_stuck"
  [ -z "$rss_first_minute" ] && [ $((now - start)) -ge 60 ] && rss_first_minute=$r
  prev_frames=$f; prev_slow=$sl; prev_t=$now; prev_stuck=$s; samples=$((samples + 1))
done

crashed=0
if kill -0 "$pid" 2>/dev/null; then
  rss_end=$(rss_kb)
  "$(dirname "$program")/xclose" "$window" 2>/dev/null || kill "$pid"
  status=0; wait "$pid" || status=$?
  pid=""
else
  crashed=1; rss_end=0
  status=0; wait "$pid" || status=$?
  pid=""
fi
total_frames=$(frames); elapsed=$(( $(date +%s) - start ))
echo "--- soak summary"
echo "wall time: ${elapsed} s, frames: $total_frames, mean fps: $((total_frames / (elapsed > 0 ? elapsed : 1)))"
echo "crash: $([ $crashed -eq 1 ] && echo "YES (exit status $status)" || echo "no (exit status $status after close)")"
echo "slow frames (over 66 ms after the previous one): $(slow_frames)"
echo "stuck-behaviour warnings: $(stuck) in all, $(stuck_at_normal_rate) at a normal frame rate"
echo "VmRSS after the first minute: ${rss_first_minute:-n/a} kB; at the end: $rss_end kB; growth: $(( rss_end - ${rss_first_minute:-$rss_end} )) kB"
log="${TMPDIR:-/tmp}/quorvex-soak.log"
cp "$work/out.txt" "$log" && echo "program output with frame marks: $log"
[ $crashed -eq 0 ]
