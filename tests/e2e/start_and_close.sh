#!/usr/bin/env bash
# The real program opens its window with the time-shift program loaded, and exits with 1 when closed.
source "$(dirname "$0")/common.bash"
start_program
kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"
geometry=$(xdotool getwindowgeometry "$window" | grep Geometry | awk '{print $2}')
[ "$geometry" = "931x616" ] || fail "window geometry is $geometry"

"$xclose" "$window"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
wait "$pid"; status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -q "^TimeShifted.vert and TimeShifted.frag loaded and linked successfully.$" "$work/out.txt" ||
    fail "no success line for the time-shift program"
echo "PASS"
