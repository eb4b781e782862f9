#!/usr/bin/env bash
# A window manager may ignore the least size the window asks for (tiling ones do): a size that X gives
# the window below it, here a resize sent straight to X, is the size the window is laid out at. The view
# narrows, the column of controls stays whole at the right edge, inside the window.
source "$(dirname "$0")/common.bash"

# "WxH" of window $1 as the X server has it.
size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# "WxH+X+Y" of the town view, the only X window inside the program's.
view_of() { xwininfo -children -id "$1" | grep -Eo '^ +0x[0-9a-f]+ .*' | grep -Eo '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -n 1; }
white() { "$picstat" mean "$1" "$2" "r > 0.97 && g > 0.97 && b > 0.97"; }

start_program
width=330; height=480   # the least size is 411x523
xdotool windowsize "$window" "$width" "$height"
for _ in $(seq 40); do [ "$(size_of "$window")" = "${width}x$height" ] && break; sleep 0.25; done
[ "$(size_of "$window")" = "${width}x$height" ] || fail "X did not resize the window: $(size_of "$window")"
# The view gives up the width: the column (155 pixels and a margin of 5 each side) keeps its own. The
# program takes the new size once it is done with what it is drawing (the first frame can take long).
expected_view="$((width - 171))x$((height - 11))+5+5"
for _ in $(seq 120); do [ "$(view_of "$window")" = "$expected_view" ] && break; sleep 0.5; done
[ "$(view_of "$window")" = "$expected_view" ] || fail "the view is $(view_of "$window"), expected $expected_view"
more_frames 3 "no frames at the new size"
[ "$(size_of "$window")" = "${width}x$height" ] || fail "the window made itself $(size_of "$window") again"
shoot "$work/small.png"
# The two lists' white insides start just right of the column's left edge, down a third of the height
# and more; left of it is the view, right of the column the window's plain background.
inside=$(white "$work/small.png" "3x${height}+$((width - 158))+0")
at_least "$inside" 0.3 || fail "the lists are not at the column's place: white for $inside of its left edge"
edge=$(white "$work/small.png" "4x${height}+$((width - 4))+0")
at_least 0 "$edge" || fail "the lists run over the window's right edge: white for $edge of it"
echo "PASS"
