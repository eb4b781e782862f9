#!/usr/bin/env bash
# Builds everything and runs every test (GL tests under Xvfb with Mesa's software renderer).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --for test
cd "$root/build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2 "$@"
