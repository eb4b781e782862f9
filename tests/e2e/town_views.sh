#!/usr/bin/env bash
# The real town under Xvfb: the objects' colours from the fly camera, the sky at four hours,
# the map camera chosen in the "view" list looking straight down, and "Fly" returning.
source "$(dirname "$0")/common.bash"
start_program
shots="${E2E_SHOTS:-$work}"
# On a busy machine the first frame (every texture and program) can take longer than that: wait,
# up to a minute, until the view is no longer the black of a window not yet drawn.
for attempt in $(seq 60); do
    shoot "$work/first.png"
    at_least "$(fraction "$work/first.png" "max(r, max(g, b)) > 0.05")" 0.5 && break
    sleep 1
done

# Hour 9, looking north from the fly camera's start: day sky, gorilla, brick houses, billboard trees.
shoot "$shots/north.png"
expect_sky "$shots/north.png" "178 178 255"
# Painted out of this view, each object leaves about 0.04 of its kind behind (mortar is dark, earth
# brown, grass green); with it, each kind fills 0.12 to 0.15.
dark=$(fraction "$shots/north.png" "max(r,max(g,b)) < 0.3 && abs(r-g) < 0.08")
brick=$(fraction "$shots/north.png" "r > g + 0.08 && r > b + 0.08 && r > 0.2")
leaves=$(fraction "$shots/north.png" "g > r + 0.15 && g > b + 0.15")
at_least "$dark" 0.08 || fail "no gorilla: dark fraction $dark"
at_least "$brick" 0.08 || fail "no brick houses: brick fraction $brick"
at_least "$leaves" 0.08 || fail "no trees: green fraction $leaves"

# Turn 3 radians left, about half round, to face the cars, stores and power plant: a drag with the right
# button turns by 0.01 radian a pixel, however late a busy machine sees it (a held key turns by the time
# it is seen held).
drag_at 500 200 300 3
shoot "$shots/south.png"
car=$(fraction "$shots/south.png" "r > 0.55 && g > 0.3 && g < 0.62 && b < 0.45 && r > g + 0.15")
at_least "$car" 0.01 || fail "no orange clown car: fraction $car"

# The "Time of Day (24hr)" slider's track runs from x 817 to 893; a click beside the knob brings the
# knob's near edge to the pointer, so from hour 9 a click at 876 gives hour 18.
click_at 876 480   # hour 18: dusk
shoot "$shots/dusk.png"
expect_sky "$shots/dusk.png" "51 51 204"
click_at 818 480   # hour 0: night
shoot "$shots/night.png"
expect_sky "$shots/night.png" "0 0 51"
drag_at 824 990 480   # the knob dragged past the end: hour 24, night too
shoot "$shots/midnight.png"
expect_sky "$shots/midnight.png" "0 0 51"

# The map camera (at night now) looks straight down: no sky anywhere, the textured terrain in the middle.
map_y=$(view_line_y "$map_line") || fail "no map camera in the \"view\" list"
click_at 790 "$map_y"
shoot "$shots/map.png"
sky=$(fraction "$shots/map.png" "r < 0.02 && g < 0.02 && abs(b - 0.2) < 0.02")
at_least 0.0001 "$sky" || fail "sky visible from the map camera: fraction $sky"
terrain=$(deviation "$shots/map.png" 200x200+285+210)
at_least "$terrain" 0.01 || fail "no textured terrain below the map camera: deviation $terrain"

# "Fly" returns to the fly camera where it was left: the night sky again.
click_at 885 200
shoot "$shots/back.png"
expect_sky "$shots/back.png" "0 0 51"

"$xclose" "$window"
wait "$pid"
echo "PASS"
