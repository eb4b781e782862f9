#!/usr/bin/env bash
# The window at twice the scale, as a HiDPI desktop asks for it, by the Xft.dpi resource (192 dots per
# inch) or by FLTK_SCALING_FACTOR=2: twice the size, the town over its whole view, labels twice as tall as
# at scale 1, the controls in their places inside the window. The same with FLTK 1.3, where the program
# scales itself, and 1.4, which scales by itself (the program must not scale again).
# The window is 1862 x 1232 at scale 2. The server keeps the root window's resources between programs
# (-noreset: by default it starts afresh whenever its last client leaves).
E2E_XVFB="-screen 0 3840x2160x24 -noreset"
source "$(dirname "$0")/common.bash"

stop_program() { "$xclose" "$window"; wait "$pid" 2>/dev/null; }
# "WxH" of window $1 as the X server has it.
size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# "WxH+X+Y" of the town view, the only X window inside the program's.
view_of() { xwininfo -children -id "$1" | grep -Eo '^ +0x[0-9a-f]+ .*' | grep -Eo '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -n 1; }
# A length of the layout at scale 1 at scale $scale.
s() { echo $(($1 * scale)); }
# Height of the dark pixels (text) within rectangle $2 of picture $1; 0 when there are none.
ink_height() {
    local box
    box=$(im "$1" -crop "$2" +repage -colorspace gray -threshold 50% -format "%@" info: 2>/dev/null)
    [[ "$box" =~ ^[0-9]+x([0-9]+)\+ ]] && [ "$box" != "$(im "$1" -crop "$2" +repage -format "%wx%h+0+0" info:)" ] &&
        echo "${BASH_REMATCH[1]}" || echo 0
}
# Fraction of the sky's colour at hour 9 in each quarter of the view, as four figures.
sky_quarters() {
    local w=$(($(s 760) / 2)) h=$(($(s 605) / 2)) x y
    for y in 0 1; do for x in 0 1; do
        printf '%s ' "$("$picstat" mean "$1" "${w}x${h}+$(($(s 5) + x * w))+$(($(s 5) + y * h))" \
            "abs(255*r-178) <= 3 && abs(255*g-178) <= 3 && abs(255*b-255) <= 3")"
    done; done
}

# Starts the program at scale $scale (by resource or variable, $1), waits for the town's first frame
# and leaves a screenshot in $work/$2.png.
run_at_scale() {
    xprop -root -remove RESOURCE_MANAGER
    local how="$1"
    if [ "$how" = resource ]; then
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%d\n' $((96 * scale)))"
    fi
    if [ "$how" = variable ]; then FLTK_SCALING_FACTOR=$scale start_program; else start_program; fi
    [ "$(size_of "$window")" = "$(s 931)x$(s 616)" ] ||
        fail "at scale $scale ($how) the window is $(size_of "$window"), expected $(s 931)x$(s 616)"
    [ "$(view_of "$window")" = "$(s 760)x$(s 605)+$(s 5)+$(s 5)" ] ||
        fail "at scale $scale ($how) the view is $(view_of "$window"), expected $(s 760)x$(s 605)+$(s 5)+$(s 5)"
    for _ in $(seq 60); do
        shoot "$work/$2.png"
        at_least "$(fraction "$work/$2.png" "max(r, max(g, b)) > 0.05" "$(s 760)x$(s 605)+$(s 5)+$(s 5)")" 0.5 && break
        sleep 1
    done
    # The labels as the frames after the sky draw them.
    more_frames 3 "no frames after the sky at scale $scale ($how)"
    shoot "$work/$2.png"
    stop_program
}

# The "Fly" button's label and the "view" list's label below the list, inside the boxes that the layout
# gives them at scale 1 (a few pixels in from the button's frame).
label_boxes=("64x19+853+193" "145x17+775+171")
labels=("Fly" "view")

scale=1
run_at_scale none one
one_sky=($(sky_quarters "$work/one.png"))
one_ink=()
for i in 0 1; do
    one_ink+=("$(ink_height "$work/one.png" "${label_boxes[$i]}")")
    [ "${one_ink[$i]}" -ge 8 ] || fail "no '${labels[$i]}' label where the layout puts it at scale 1 (${one_ink[$i]} pixels tall)"
done

scale=2
for how in resource variable; do
    run_at_scale "$how" "two-$how"
    picture="$work/two-$how.png"
    two_sky=($(sky_quarters "$picture"))
    for q in 0 1 2 3; do
        difference=$(awk -v a="${one_sky[$q]}" -v b="${two_sky[$q]}" 'BEGIN { d = a - b; printf "%.6f", (d < 0 ? -d : d) }')
        at_least 0.1 "$difference" ||
            fail "at scale 2 ($how) quarter $q of the view is sky for ${two_sky[$q]}, at scale 1 for ${one_sky[$q]}: the town does not fill its view"
    done
    for i in 0 1; do
        read -r w h x y <<< "$(tr 'x+' '  ' <<< "${label_boxes[$i]}")"
        ink=$(ink_height "$picture" "$((w * 2))x$((h * 2))+$((x * 2))+$((y * 2))")
        # Twice as tall, give or take the rows that antialiasing lifts over the threshold (FLTK 1.4's
        # Cairo text gave 15 and 27 pixels for "Fly").
        [ $((10 * ink)) -ge $((17 * one_ink[i])) ] && [ $((10 * ink)) -le $((23 * one_ink[i])) ] ||
            fail "at scale 2 ($how) the '${labels[$i]}' label is $ink pixels tall, at scale 1 ${one_ink[$i]}"
        echo "scale 2 ($how): '${labels[$i]}' $ink pixels tall, at scale 1 ${one_ink[$i]}"
    done
    echo "scale 2 ($how): sky in the view's quarters ${two_sky[*]}, at scale 1 ${one_sky[*]}"
done
cp "$work"/one.png "$work"/two-*.png "${E2E_SHOTS:-$work}/" 2>/dev/null
echo "PASS"
