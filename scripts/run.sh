#!/usr/bin/env bash
# Builds and starts the town. Without a display it runs under Xvfb for a few seconds,
# saves a screenshot of the window and prints its path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --for run
cd "$root"   # the data folders Textures/Textures and Shaders are found from here

if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/quorvex"
fi

# ImageMagick's import finds the window by its title: the first capture that works shows it is up.
shot="$root/build/screenshot.png"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" & pid=$!
  for _ in $(seq 60); do
    import -window "Quorvex Zembrock!" "$2" 2>/dev/null && break
    sleep 0.5
  done
  sleep 6
  import -window "Quorvex Zembrock!" "$2" 2>/dev/null || import -window root "$2"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$root/build/quorvex" "$shot"
echo "No display: ran the town under Xvfb. Screenshot: $shot"
