#!/usr/bin/env bash
# While a shader's alert box waits for an answer the program sleeps instead of spinning: a few per cent
# of a core at most. Once every alert is answered the town is drawn and answers the keys again.
source "$(dirname "$0")/common.bash"
pid=""   # no program yet for the exit trap to stop
program="$(realpath "$program")"   # it starts from a folder of its own
prepare_counter
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Times the process gave up the processor or had it taken: each wait for the X server counts.
switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$pid/status"; }
# The visible top-level windows other than the main one: the alert boxes (they have no title).
alerts() { xdotool search --onlyvisible --class "." 2>/dev/null | grep -vx "$window" || true; }

# An empty bump shader in the working folder, which is tried before the data folders: the bump-mapped
# objects each raise "Can't Load Bump Map" at their first draw.
mkdir "$work/run"
ln -s "$root/Textures" "$work/run/Textures"
ln -s "$root/Shaders" "$work/run/Shaders"
: > "$work/run/ProcBump.vert"
cd "$work/run"
SWAPCOUNT_FILE="$work/frames" LD_PRELOAD="$counter" stdbuf -oL "$program" > "$work/out.txt" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "the main window did not appear"
for _ in $(seq 60); do [ -n "$(alerts)" ] && break; sleep 0.5; done
[ -n "$(alerts)" ] || fail "no alert came up in 30 s"

sleep 2   # past the first frame's loading
hz=$(getconf CLK_TCK); seconds=5
before=$(ticks); switched=$(switches); sleep "$seconds"; after=$(ticks)
per_second=$(( ($(switches) - switched) / seconds ))
kill -0 "$pid" 2>/dev/null || fail "the program ended while the alert was up"
share=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
# A few per cent is the goal; the margin is for a machine shared with other work. A busy machine also
# holds a spinning program's share down, but not how often it wakes.
at_least 5 "$share" || fail "$share % of a core while the alert waits"
at_least 200 "$per_second" || fail "$per_second context switches a second while the alert waits ($share % of a core)"

# Answer every alert: the stores and the terrain each raise their own at their first draw.
answered=0
for _ in $(seq 10); do
    box=$(alerts | head -n 1)
    [ -z "$box" ] && break
    # A key sent the moment a box has the focus is lost now and then: a second later, and again after a
    # long wait (on a busy machine a second Return sent too soon would answer the next box too).
    for _ in 1 2 3; do
        give_focus "$box"; sleep 1
        xdotool key --window "$box" Return
        for _ in $(seq 30); do alerts | grep -qx "$box" || break 2; sleep 0.5; done
    done
    alerts | grep -qx "$box" && fail "alert $box stayed up after Return, three times"
    answered=$((answered + 1))
    # The frames that follow may raise the next alert.
    for _ in $(seq 10); do [ -n "$(alerts)" ] && break; sleep 0.5; done
done
[ "$answered" -ge 1 ] || fail "no alert answered"
[ -z "$(alerts)" ] || fail "an alert is still up after answering $answered"

# The town carries on: frames are drawn, and the fly camera turns while a key is held. (Nothing in
# the start view moves by itself for sure: the saucer crosses it only now and then.)
more_frames 10 "no frames after the alerts"
give_focus "$window"; sleep 1
for _ in 1 2 3; do   # a key pressed just after a focus change is lost now and then
    shoot "$work/a.png"
    xdotool keydown Left; sleep 1; xdotool keyup Left; sleep 0.5
    shoot "$work/b.png"
    im "$work/a.png" "$work/b.png" -compose difference -composite "$work/moved.png" || fail "cannot compare the shots"
    moved=$(fraction "$work/moved.png" "r + g + b > 0.02")
    at_least "$moved" 0.05 && break
done
at_least "$moved" 0.05 || fail "only $moved of the view changed while Left was held after the alerts"

"$xclose" "$window"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
wait "$pid"; status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
echo "PASS ($share % of a core and $per_second context switches a second while the alert waited; $moved of the view moved with Left held after it)"
