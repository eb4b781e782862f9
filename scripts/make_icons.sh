#!/usr/bin/env bash
# Draws the icon images from packaging/quorvex.svg with librsvg (rsvg-convert, Debian's librsvg2-bin):
# packaging/icons/quorvex-N.png for each size N that desktops ask for. The build installs them into the
# hicolor theme and gives them to the window as its icon; run this after every change to the SVG and
# commit the images (tests/scripts/icon_images.sh fails until they match the SVG).
# Usage: scripts/make_icons.sh [output-dir]   (default: packaging/icons)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/packaging/icons}"
command -v rsvg-convert > /dev/null || { echo "make_icons.sh: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
mkdir -p "$out"
for size in 16 24 32 48 64; do
  rsvg-convert -w "$size" -h "$size" -o "$out/quorvex-$size.png" "$root/packaging/quorvex.svg"
done
