#!/usr/bin/env bash
# The icon images kept in packaging/icons are librsvg's drawing of packaging/quorvex.svg at their sizes:
# drawn again by scripts/make_icons.sh, each agrees with the kept one but for edge pixels that another
# librsvg or cairo release smooths a little otherwise. A changed SVG whose images were not made again
# fails here.
# Usage: icon_images.sh <repository root>
set -u
root="$1"
source "$root/tests/e2e/pictures.bash"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

bash "$root/scripts/make_icons.sh" "$work/drawn" || fail "scripts/make_icons.sh failed"
kept=("$root"/packaging/icons/quorvex-*.png)
[ "${#kept[@]}" -eq "$(ls "$work/drawn" | wc -l)" ] ||
    fail "packaging/icons holds ${#kept[@]} images, make_icons.sh draws $(ls "$work/drawn" | wc -l)"
# Pixels more than 10% apart, both laid on magenta so that transparency counts too; at most one in 200.
differing() {
    im "$1" -background "#ff00ff" -flatten "$work/a.png" && im "$2" -background "#ff00ff" -flatten "$work/b.png" &&
        differing_pixels -fuzz 10% "$work/a.png" "$work/b.png"
}
for image in "${kept[@]}"; do
    name=$(basename "$image")
    [ -f "$work/drawn/$name" ] || fail "make_icons.sh draws no $name"
    size=$(identify -format %wx%h "$image")
    [ "$size" = "$(identify -format %wx%h "$work/drawn/$name")" ] || fail "$name is $size, the SVG drawn is not"
    count=$(differing "$image" "$work/drawn/$name") || fail "cannot compare $name"
    side=${size%x*}
    at_least $((side * side / 200)) "$count" ||
        fail "$name differs from packaging/quorvex.svg in $count pixels: run scripts/make_icons.sh"
done
# The comparison tells drawings apart: the house in another colour is caught at the largest size.
# ImageMagick 7.1.2 reports a smaller, fractional figure for it (75.7) than the pixel count that
# 6.9 and 7.1.1 give (260), so the bar stands below both.
sed 's/#9c3b26/#263b9c/' "$root/packaging/quorvex.svg" > "$work/changed.svg"
rsvg-convert -w 64 -h 64 -o "$work/changed.png" "$work/changed.svg" || fail "rsvg-convert failed"
count=$(differing "$root/packaging/icons/quorvex-64.png" "$work/changed.png") || fail "cannot compare"
at_least "$count" 40 || fail "a house in another colour differs in only $count pixels"
echo "PASS"
