#!/usr/bin/env bash
# Builds and starts the town. Without a display it runs under Xvfb for a few seconds,
# saves a screenshot of the window and prints its path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --for run
cd "$root"   # the data directories Textures/Textures and Shaders are found from here

if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/quorvex"
fi

# The program prints its first lines while drawing its first frame (textures made, shaders linked);
# a few seconds later ImageMagick's import captures the window by its title, unless the program has
# ended by then (a failure). The timeouts guard against import waiting for a click when no such
# window exists.
shot="$root/build/screenshot.png"
log="$root/build/run-output.txt"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" > "$3" 2>&1 & pid=$!
  for _ in $(seq 120); do [ -s "$3" ] && break; sleep 0.5; done
  sleep 6
  kill -0 $pid 2>/dev/null || { echo "The town ended before its screenshot:"; cat "$3"; exit 1; }
  timeout 20 import -window "Quorvex Zembrock!" "$2" || timeout 20 import -window root "$2"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$root/build/quorvex" "$shot" "$log"
echo "No display: ran the town under Xvfb. Screenshot: $shot (program output: $log)"
