#!/usr/bin/env bash
# While its window is unmapped (as when minimized) the program draws no frame and warns of nothing;
# mapped again, it draws at once, with no burst of "stuck behavior" warnings: the hidden time was
# caught up in small steps, not in one. (Its CPU share while hidden is measured by
# scripts/desktop_measure.sh, not here.)
source "$(dirname "$0")/common.bash"
pid=""   # no program yet for the exit trap to stop
prepare_counter
warnings() { grep -c "^Warning! stuck behavior!$" "$work/out.txt"; }

cd "$root"
SWAPCOUNT_FILE="$work/frames" SWAPCOUNT_MARK=1 LD_PRELOAD="$counter" "$program" > "$work/out.txt" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "the main window did not appear"
until_frame "the town was not drawn" '[ "$frame_count" -gt 20 ]'
# What normal frames give on this machine now: a busy machine makes slow frames, and they warn.
before=$(warnings); sleep 5; normal_warnings=$(( $(warnings) - before ))

xdotool windowunmap "$window"
sleep 1
hidden_frames=$(frames); hidden_warnings=$(warnings)
sleep 8
[ "$(frames)" -eq "$hidden_frames" ] || fail "$(( $(frames) - hidden_frames )) frames drawn while the window was unmapped"
[ "$(warnings)" -eq "$hidden_warnings" ] || fail "$(( $(warnings) - hidden_warnings )) stuck-behaviour warnings while hidden"

xdotool windowmap "$window"
sleep 5   # the span the warnings were counted over before hiding
# Eight hidden seconds caught up in one go would cost dozens of warnings: the train and the radar take
# at most 10 steps of 25 or 31 ms per tick, about 30 warning ticks each. A slow frame gives a few.
shown_warnings=$(( $(warnings) - hidden_warnings ))
until_frame "no frames after mapping again" "[ \"\$frame_count\" -gt $((hidden_frames + 5)) ]"
[ "$shown_warnings" -le $((normal_warnings + 10)) ] ||
    fail "$shown_warnings stuck-behaviour warnings in 5 s once shown again, $normal_warnings in 5 s before hiding"
"$xclose" "$window"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
wait "$pid"; status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
echo "PASS"
