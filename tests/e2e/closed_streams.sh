#!/usr/bin/env bash
# Started with standard output closed, or all three standard streams, as some launchers and scripts do,
# the program draws the town and keeps drawing: what it prints never reaches the X connection or a file
# it opened itself. Closing the window still ends it with status 1.
source "$(dirname "$0")/common.bash"
for closing in ">&-" "<&- >&- 2>&-" "2>&-"; do
    prepare_counter
    # exec: the program itself is the process started, with the streams closed as given.
    (cd "$root" && eval "SWAPCOUNT_FILE=\"\$work/frames\" LD_PRELOAD=\"\$counter\" exec \"\$program\" $closing") > "$work/out.txt" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no window with $closing"
    until_frame "with $closing the town was never drawn" '[ "$frame_count" -ge 3 ]'
    more_frames 10 "with $closing the frames stopped"
    "$xclose" "$window"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$pid" 2>/dev/null && fail "with $closing the program did not end when its window was closed"
    wait "$pid"; status=$?
    [ "$status" -eq 1 ] || fail "with $closing exit status $status, expected 1"
done
echo "PASS"
