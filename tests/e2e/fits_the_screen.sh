#!/usr/bin/env bash
# At scale 2 (FLTK_SCALING_FACTOR) on a 1920 x 1200 screen, the town's window opens within the screen's
# work area, the whole screen or the part a panel leaves (_NET_WORKAREA), at no less than its least size;
# at scale 3, where even the least size would not fit, the scale is lowered until it does. The list of
# keys (F1) at scale 2 shows every line whole: no scrollbar beside or below it.
# The server keeps the root window's properties between programs (-noreset).
E2E_XVFB="-screen 0 1920x1200x24 -noreset"
source "$(dirname "$0")/common.bash"

stop_program() { "$xclose" "$window"; wait "$pid" 2>/dev/null; }
# Sets w and h to window $1's size and x and y to its place, as the X server has them.
geometry_of() {
    read -r x y w h <<< "$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                                              /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')"
}

# scale, work area ("X Y W H"; empty: none declared), the window's expected least size at that scale
for row in "2||822 1046" "2|0 60 1920 1100|822 1046" "3||0 0"; do
    IFS='|' read -r scale area least <<< "$row"
    read -r leastW leastH <<< "$least"
    read -r areaX areaY areaW areaH <<< "${area:-0 0 1920 1200}"
    xprop -root -remove _NET_WORKAREA 2> /dev/null
    [ -n "$area" ] && xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "${area// /,}"
    FLTK_SCALING_FACTOR=$scale start_program
    geometry_of "$window"
    echo "scale $scale, work area ${areaW}x$areaH+$areaX+$areaY: the window is ${w}x$h"
    [ "$w" -le "$areaW" ] && [ "$h" -le "$areaH" ] ||
        fail "at scale $scale the window is ${w}x$h, larger than the work area ${areaW}x$areaH"
    [ "$w" -ge "$leastW" ] && [ "$h" -ge "$leastH" ] ||
        fail "at scale $scale the window is ${w}x$h, below its least size ${leastW}x$leastH"
    # As large as the work area lets it be: the layout's 931 x 616 at this scale, or the work area's side,
    # short of it by less than a unit of FLTK 1.4's, which keeps sizes in whole units (at scale 3, lowered
    # to fit, a unit is 2.3 pixels).
    wantW=$((931 * scale < areaW ? 931 * scale : areaW)) wantH=$((616 * scale < areaH ? 616 * scale : areaH))
    [ "$w" -gt $((wantW - scale)) ] && [ "$h" -gt $((wantH - scale)) ] ||
        fail "at scale $scale the window is ${w}x$h, smaller than the ${wantW}x$wantH the work area ${areaW}x$areaH leaves"
    if [ "$scale" = 2 ] && [ -z "$area" ]; then
        open_key_list
        more_frames 3
        geometry_of "$help"
        import -silent -window "$help" "$work/keys.png" || fail "no screenshot of the list of keys"
        # A scrollbar's trough is FLTK's grey; the list inside its 2-pixel frame is white. The strips where
        # the scrollbars would be (15 pixels at scale 1) are white but for the text that reaches them.
        right=$("$picstat" mean "$work/keys.png" "30x$((h - 4))+$((w - 32))+2" "r < 0.9 && r > 0.6 && abs(r - b) < 0.05")
        bottom=$("$picstat" mean "$work/keys.png" "$((w - 4))x30+2+$((h - 32))" "r < 0.9 && r > 0.6 && abs(r - b) < 0.05")
        echo "list of keys ${w}x$h: grey in the right strip $right, in the bottom strip $bottom"
        at_least 0.5 "$right" && at_least 0.5 "$bottom" ||
            fail "the list of keys at scale 2 (${w}x$h) has a scrollbar: grey in the right strip $right, bottom $bottom"
        cp "$work/keys.png" "${E2E_SHOTS:-$work}/" 2>/dev/null
    fi
    stop_program
done
echo "PASS"
