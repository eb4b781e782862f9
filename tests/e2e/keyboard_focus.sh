#!/usr/bin/env bash
# Keys go to the cameras only: after a click on any control of the column, arrows and space leave
# every control as it was while the camera moves; keys typed into another window do not move the
# camera; Escape closes the window, whichever camera is in use.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/flycamera.bash"
start_program
shots="${E2E_SHOTS:-$work}"

# The controls, as "name:x,y,width,height" in the control column, which starts at (770, 5) in the window.
controls=("view list:0,0,155,165" "Follow:0,185,70,25" "Fly:80,185,70,25" "sights list:0,220,155,165"
          "Time of Day:10,465,115,20" "FoV:135,425,20,75" "speedup:70,545,85,25"
          "Backface Cull:0,575,75,25" "textured ground:80,575,75,25")

# Screenshot of the control column into $1, the frame-rate box (which changes on its own) blacked out.
shoot_controls() {
    import -silent -window "$window" -crop 155x600+770+5 +repage "$work/column.png" 2>/dev/null ||
        fail "screenshot failed"
    im "$work/column.png" -fill black -draw "rectangle 105,515 154,539" "$1"
}

# Succeeds when the column screenshots $1 and $2 agree in every pixel.
same_controls() {
    local count
    count=$(differing_pixels "$1" "$2") || fail "could not compare $(basename "$1") with $(basename "$2")"
    [ "$count" = 0 ]
}

# Names the controls drawn differently in column screenshots $1 and $2.
changed_controls() {
    local entry x y w h
    for entry in "${controls[@]}"; do
        IFS=, read -r x y w h <<< "${entry#*:}"
        [ "$(differing_pixels "$1[${w}x${h}+$x+$y]" "$2[${w}x${h}+$x+$y]")" = 0 ] ||
            echo -n "\"${entry%%:*}\" "
    done
}

# Column screenshot $1 once the controls have stopped changing (a click's redraw may come a frame late).
settled_controls() {
    local attempt
    shoot_controls "$1"
    for attempt in $(seq 20); do
        sleep 0.5
        shoot_controls "$work/again.png"
        same_controls "$1" "$work/again.png" && return 0
        mv "$work/again.png" "$1"
    done
    fail "the controls kept changing after a click"
}

# Clicks the control at ($2, $3) called $1, then holds each arrow key and space: no control may change.
click_then_keys() {
    local label="$1" key
    xdotool mousemove --window "$window" "$2" "$3" click 1
    settled_controls "$shots/clicked-$label.png"
    for key in Left Right Up Down space; do
        xdotool keydown "$key"; sleep 0.3; xdotool keyup "$key"; sleep 0.4
        shoot_controls "$work/after.png"
        same_controls "$shots/clicked-$label.png" "$work/after.png" && continue
        cp "$work/after.png" "$shots/keys-$label.png"
        fail "after a click on \"$label\", $key changed $(changed_controls "$shots/clicked-$label.png" "$work/after.png")"
    done
}

# With the fly camera: each slider and toggle button, then "Fly". Space flies the camera forward.
camera_position; start="$position"
click_then_keys "Time of Day" 850 480
click_then_keys "FoV" 912 470
click_then_keys "speedup" 895 562
click_then_keys "Backface Cull" 807 592
click_then_keys "textured ground" 887 592
click_then_keys "Fly" 885 202
camera_position; flown="$position"
moved=$(distance "$start" "$flown")
at_least "$moved" 10 || fail "the camera moved only $moved units with the keys after the clicks"

# Another window takes the keyboard focus: w held there leaves the camera where it is.
im -size 160x120 xc:gray70 "$work/other.png"
display -title "other window" -geometry 160x120+1000+800 "$work/other.png" &
other_pid=$!
trap 'kill "$pid" "$other_pid" 2>/dev/null; rm -rf "$work"' EXIT
other=$(timeout 30 xdotool search --sync --name "^other window$" 2>/dev/null | head -n 1)
[ -n "$other" ] || fail "the other window did not appear"
give_focus "$other"
# The town learns of the change from its event queue, a frame or more later on a busy machine.
more_frames 3 "no frame after the focus moved"
xdotool keydown w; sleep 1.5; xdotool keyup w; sleep 0.5
camera_position; unfocused="$position"
[ "$unfocused" = "$flown" ] || fail "w held in another window moved the camera from $flown to $unfocused"

# The town's window has the focus again: w flies, with no click.
give_focus "$window"
xdotool keydown w; sleep 1.5; xdotool keyup w; sleep 0.5
camera_position; refocused="$position"
moved=$(distance "$unfocused" "$refocused")
at_least "$moved" 10 || fail "w moved the camera only $moved units once the town had the focus again"

# The lists and "Follow" choose other cameras; the map camera pans with the arrows.
map_y=$(view_line_y "$map_line") || fail "no map camera in the \"view\" list"
click_then_keys "view list" 800 "$map_y"
click_then_keys "Follow" 805 202
click_then_keys "sights list" 840 300

# Escape closes the window, even with the map camera (which claims every event) under the pointer.
xdotool mousemove --window "$window" 885 202 click 1; sleep 0.5
xdotool mousemove --window "$window" 800 "$map_y" click 1; sleep 0.5
xdotool mousemove --window "$window" 380 300
sleep 1
xdotool key Escape
for attempt in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$pid" 2>/dev/null && fail "Escape did not close the window"
wait "$pid"; status=$?
[ "$status" -eq 1 ] || fail "exit status $status after Escape, expected 1"
echo "PASS"
