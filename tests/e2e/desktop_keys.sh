#!/usr/bin/env bash
# The desktop keys: Print saves the view as a PNG into the Pictures directory that user-dirs.dirs names
# (made when missing) and prints its path; Home brings the fly camera back to its start; F1 opens the
# list of keys, whose window passes the camera keys on and closes with F1 or Escape; F11 covers the
# screen and goes back to the same size and place with the town still textured; closing the town's
# window ends the program even with the list open.
source "$(dirname "$0")/common.bash"
source "$(dirname "$0")/flycamera.bash"
# A home of our own whose user-dirs.dirs names the Pictures directory; caches stay where they were.
export XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}" HOME="$work/home"
unset XDG_PICTURES_DIR XDG_CONFIG_HOME
mkdir -p "$HOME/.config"
echo 'XDG_PICTURES_DIR="$HOME/Bilder"' > "$HOME/.config/user-dirs.dirs"
start_program
start_position="0.000000,10.000000,0.000000"
help_title="^Quorvex Zembrock! keys$"

# Sets geometry to "X,Y WxH" of window $1.
geometry_of() { geometry=$(xdotool getwindowgeometry "$1" | awk '/Position/ { p = $2 } /Geometry/ { print p, $2 }'); }
# Holds w for 1.5 s and fails unless the camera moved 10 units or more; $1 says from where.
fly_and_check() {
    local before
    camera_position; before="$position"
    xdotool keydown w; sleep 1.5; xdotool keyup w; sleep 0.5
    camera_position
    moved=$(distance "$before" "$position")
    at_least "$moved" 10 || fail "w held $1 moved the camera only $moved units"
}
visible_help() { xdotool search --onlyvisible --name "$help_title" 2>/dev/null | head -n 1; }
# A key sent the instant the focus moves or a button is let go was now and then lost under Xvfb with
# FLTK 1.3.11 (Debian 13), as no user types that fast: give the toolkit a second to settle first.
press() { sleep 1; xdotool key "$1"; }
# Presses key $2 until command $3... succeeds (at most three presses, 5 s apart): a key lost on its
# way is sent again, while one that arrived is given ample time to show.
press_until() {
    local what="$1" key="$2" attempt wait; shift 2
    for attempt in 1 2 3; do
        press "$key"
        for wait in $(seq 10); do "$@" && return 0; sleep 0.5; done
    done
    fail "$what"
}
# wait_for <what> <command...>: up to 15 s until the command succeeds. A figure the command needs afresh
# at each try goes through eval in single quotes; "$(...)" as an argument is read once, before the first.
wait_for() {
    local what="$1" attempt; shift
    for attempt in $(seq 30); do "$@" && return 0; sleep 0.5; done
    fail "$what"
}

camera_position
[ "$position" = "$start_position" ] || fail "the fly camera starts at $position"

# Print: the view as the window shows it, neither flipped nor cropped.
press Print
wait_for "Print saved nothing" grep -q "^view saved to " "$work/out.txt"
saved=$(sed -n 's/^view saved to //p' "$work/out.txt" | head -n 1)
[[ "$saved" =~ ^$HOME/Bilder/quorvex-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "the view was saved as $saved"
[ "$(ls -A "$HOME/Bilder")" = "$(basename "$saved")" ] || fail "beside the view: $(ls -A "$HOME/Bilder")"
[ "$(identify -format %wx%h "$saved")" = "760x605" ] || fail "the saved view is $(identify -format %wx%h "$saved")"
shoot "$work/window.png"
convert "$work/window.png" -crop 760x605+5+5 +repage "$work/view.png"
differing=$(differing_pixels -fuzz 8% "$saved" "$work/view.png")
at_least $((760 * 605 / 10)) "$differing" || fail "$differing pixels of the saved view differ from the window's"

# Home, after a flight.
fly_and_check "in the town's window"
press Home; sleep 0.5
camera_position
[ "$position" = "$start_position" ] || fail "after Home the fly camera is at $position"

# F1: the list of keys, which leaves the camera keys to the town even when it has the focus.
press_until "F1 opened no list of keys" F1 eval 'test -n "$(visible_help)"'
help=$(visible_help)
shoot_help="$work/help.png"; import -silent -window "$help" "$shoot_help" 2>/dev/null || fail "screenshot failed"
# The list's upper left, where its first lines stand, whatever size the window has.
at_least "$(fraction "$shoot_help" "r < 0.3" 400x300+0+0)" 0.01 || fail "the list of keys shows no text"
fly_and_check "with the town's window focused and the list open"
give_focus "$help"
sleep 1
fly_and_check "in the list of keys"
press F1
wait_for "F1 in the list did not close it" eval 'test -z "$(visible_help)"'
give_focus "$window"
press_until "F1 did not open the list again" F1 eval 'test -n "$(visible_help)"'
give_focus "$(visible_help)"
press Escape
wait_for "Escape did not close the list of keys" eval 'test -z "$(visible_help)"'
kill -0 "$pid" 2>/dev/null || fail "Escape in the list of keys ended the program"

# F11: the whole screen, textured, and back to the same size and place. The camera goes home first:
# how far the flights above carried it depends on how late a busy machine saw w let go, and from
# beyond the town's edge the view is bare sky and ground, textures or not.
give_focus "$window"
press Home
camera_position
[ "$position" = "$start_position" ] || fail "before F11, after Home, the fly camera is at $position"
frame_figures; small_width=$frame_width; small_height=$frame_height
geometry_of "$window"; before="$geometry"
press F11
wait_for "F11 did not cover the screen" eval 'geometry_of "$window"; [ "$geometry" = "0,0 1280x1024" ]'
# The shot once a second frame at the new size has been swapped: the first one is on the screen whole.
until_frame "no frame drawn at the full-screen size" \
    '[ "$frame_width" -gt "$small_width" ] && [ "$frame_height" -gt "$small_height" ] && [ "$frames_in_row" -ge 2 ]'
import -silent -window root "$work/full.png" 2>/dev/null || fail "screenshot failed"
colours=$(im "$work/full.png" -crop 1000x900+5+5 +repage -format %k info:)
expect_sky "$work/full.png" "179 179 255"
at_least "$colours" 5000 || fail "full screen shows only $colours colours: textures lost?"
press F11
wait_for "F11 again did not restore $before" eval 'geometry_of "$window"; [ "$geometry" = "$before" ]'
until_frame "no frame drawn at the window's own size after F11 again" \
    '[ "$frame_width" -eq "$small_width" ] && [ "$frame_height" -eq "$small_height" ] && [ "$frames_in_row" -ge 2 ]'

# Closing the town's window with the list open ends the program.
press_until "F1 opened no list of keys" F1 eval 'test -n "$(visible_help)"'
"$xclose" "$window"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$pid" 2>/dev/null && fail "the program went on after its window was closed with the list open"
wait "$pid"; status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
echo "PASS (full screen: $colours colours)"
