#!/usr/bin/env bash
# Builds and starts the town. Without a display it runs under Xvfb until it has drawn the town,
# saves a screenshot of the window and prints its path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --for run
cd "$root"   # the data directories Textures/Textures and Shaders are found from here

if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/quorvex"
fi

# The frame counter (tools/test/swapcount, built with the program) is preloaded, and ImageMagick's
# import captures the window by its title once three frames have been swapped: the first frame makes
# every texture and shader program, so the window then shows a whole frame of the textured town. The
# wait is bounded; the program ending or drawing nothing by then is a failure. The timeouts guard
# against import waiting for a click when no such window exists.
shot="$root/build/screenshot.png"
log="$root/build/run-output.txt"
rm -f "$shot"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  program="$1" shot="$2" log="$3" counter="$4" frames="$5"
  rm -f "$frames"
  SWAPCOUNT_FILE="$frames" LD_PRELOAD="$counter" "$program" > "$log" 2>&1 & pid=$!
  drawn() { { read -r count _ < "$frames"; } 2>/dev/null && [ "${count:-0}" -ge 3 ]; }
  for _ in $(seq 240); do drawn && break; kill -0 $pid 2>/dev/null || break; sleep 0.5; done
  kill -0 $pid 2>/dev/null || { echo "The town ended before its screenshot:"; cat "$log"; exit 1; }
  drawn || { echo "The town drew no whole frame within 2 minutes:"; kill $pid; cat "$log"; exit 1; }
  timeout 20 import -window "Quorvex Zembrock!" "$shot" || timeout 20 import -window root "$shot"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$root/build/quorvex" "$shot" "$log" "$root/build/swapcount.so" "$root/build/run-frames.txt"
echo "No display: ran the town under Xvfb. Screenshot: $shot (program output: $log)"
