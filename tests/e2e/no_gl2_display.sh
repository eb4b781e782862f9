#!/usr/bin/env bash
# Displays that cannot run the town's shaders. Without any OpenGL context (an indirect GLX context,
# which the virtual display refuses) the program prints one line and exits with 2. With a context older
# than OpenGL 2.0 (Mesa told to offer 1.4) it prints one line, shows one alert, then draws the town
# with the fixed pipeline, loading no program and showing no other alert.
source "$(dirname "$0")/common.bash"
no_context="No OpenGL context on this display; the town needs OpenGL 2.0 with GLSL shaders."
outputs=("$work/out.txt" "$work/err.txt")
prepare_counter

cd "$root"
LIBGL_ALWAYS_INDIRECT=1 timeout 60 "$program" > "$work/out.txt" 2> "$work/err.txt"; status=$?
[ "$status" -eq 2 ] || fail "without a context: exit status $status, expected 2 (stderr: $(cat "$work/err.txt"))"
[ "$(grep -cxF "$no_context" "$work/err.txt")" -eq 1 ] || fail "without a context: stderr is $(cat "$work/err.txt")"

MESA_GL_VERSION_OVERRIDE=1.4 SWAPCOUNT_FILE="$work/frames" LD_PRELOAD="$counter" stdbuf -oL "$program" \
    > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "the main window did not appear"
# The alert: the one other visible top-level window (it has no title).
for _ in $(seq 60); do
    alerts=$(xdotool search --onlyvisible --class "." 2>/dev/null | grep -vx "$window" || true)
    [ -n "$alerts" ] && break
    sleep 0.5
done
[ "$(echo "$alerts" | grep -c .)" -eq 1 ] || fail "expected one alert window, found: $alerts"
line=$(cat "$work/err.txt")
[[ "$line" =~ ^"This display offers OpenGL 1.4 ".*"; the town needs OpenGL 2.0 with GLSL shaders: drawing without them."$ ]] ||
    fail "stderr is: $line"
give_focus "$alerts"
xdotool key --window "$alerts" Return
# The town's first frames, which no alert but the answered one may hold up.
others() { xdotool search --onlyvisible --class "." 2>/dev/null | grep -vx "$window" || true; }
until_frame "no frames after the alert was answered" '[ "$frame_count" -ge 3 ] || others | grep -qvx "$alerts"'
[ -z "$(others)" ] || fail "a second alert is up"
shoot "$work/town.png"
# The ground and the objects cover well over a third of the view; an undrawn view is all sky (or black).
drawn=$(fraction "$work/town.png" "abs(255*r-178) > 3 || abs(255*g-178) > 3 || abs(255*b-255) > 3")
at_least "$drawn" 0.35 || fail "only $drawn of the view is not sky"
[ "$(grep -c "^Created texture " "$work/out.txt")" -eq 16 ] || fail "not every texture was created"
! grep -q "loaded and linked" "$work/out.txt" || fail "a program was loaded"
[ "$(wc -l < "$work/err.txt")" -eq 1 ] || fail "stderr holds more than the one line: $(cat "$work/err.txt")"

"$xclose" "$window"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
wait "$pid"; status=$?
[ "$status" -eq 1 ] || fail "exit status $status after closing, expected 1"
echo "PASS (fixed pipeline: $drawn of the view drawn)"
