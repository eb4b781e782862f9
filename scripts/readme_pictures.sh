#!/usr/bin/env bash
# Makes the README's images of the town again, docs/town-day.png and docs/town-night.png: the program
# runs under a virtual display of its own, the fly camera backs off and climbs a little, and F12 saves
# the 3-D view at 9 in the morning and again at 9 at night, exactly as a user's F12 would.
# Usage: scripts/readme_pictures.sh [program, default build/quorvex]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/measure.bash"
if [ -z "${READ_ME_PICTURES_DISPLAY:-}" ]; then
  "$root/scripts/setup.sh" --for soak --packages   # Xvfb and xdotool, as the soak run needs them
  # Always a display of our own, so that the window has its default size whatever the desktop.
  READ_ME_PICTURES_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
program="$(absolute_program "${1:-$root/build/quorvex}")"
make_work
export XDG_PICTURES_DIR="$work"

cd "$root"
stdbuf -oL "$program" > "$work/out.txt" 2>&1 & pid=$!
find_window 30 || { echo "readme_pictures.sh: the town's window did not appear" >&2; exit 1; }
# The first frame loads every texture and program and prints as it goes: wait until it is quiet.
lines=-1
for _ in $(seq 60); do
  now=$(wc -l < "$work/out.txt")
  [ "$now" -eq "$lines" ] && break
  lines=$now; sleep 2
done

# Back 150 units and up 60, at the fly camera's 100 units a second: the power plant and its street.
xdotool keydown s; sleep 1.5; xdotool keyup s
xdotool keydown e; sleep 0.6; xdotool keyup e
sleep 1
saved() { grep -c "^view saved to " "$work/out.txt" || true; }
shoot() {   # shoot <docs image>: F12, then the saved file moved into docs/
  local before; before=$(saved)
  xdotool key F12
  for _ in $(seq 40); do [ "$(saved)" -gt "$before" ] && break; sleep 0.5; done
  [ "$(saved)" -gt "$before" ] || { echo "readme_pictures.sh: F12 saved nothing" >&2; cat "$work/out.txt" >&2; exit 1; }
  mv "$(sed -n 's/^view saved to //p' "$work/out.txt" | tail -n 1)" "$root/docs/$1"
  echo "docs/$1: $(du -k "$root/docs/$1" | cut -f1) KB"
}
shoot town-day.png
# Hour 21: a click on the time-of-day slider's track, seven eighths along (its value box takes the left).
xdotool mousemove --window "$window" 885 480 click 1
sleep 1
find_window 5
sleep 1
shoot town-night.png
