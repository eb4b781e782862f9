#!/usr/bin/env bash
# The end-to-end scripts' measuring helpers (tests/e2e/pictures.bash) on pictures of known content:
# exact figures, and a failure for every picture, figure or argument that breaks a check.
# Usage: picture_checks.sh <picstat tool>
set -u
picstat="$1"
source "$(dirname "$0")/../../../e2e/pictures.bash"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
errors=0
fail() { echo "  (check said: $*)"; return 1; }   # the scripts' fail ends them; here it only reports
passes() { "$@" > /dev/null 2>&1 || { echo "ERROR: should pass: $*"; errors=$((errors + 1)); }; }
fails() { "$@" > /dev/null 2>&1 && { echo "ERROR: should fail: $*"; errors=$((errors + 1)); }; }
equals() { local got; got="$("${@:2}" 2> /dev/null)"; [ "$got" = "$1" ] || { echo "ERROR: $* gave '$got'"; errors=$((errors + 1)); }; }

# A window-sized picture: columns 0..469 day sky, the rest black. The view (760x605+5+5) holds
# 465 sky columns of its 760.
im -size 931x616 xc:black -fill "rgb(178,178,255)" -draw "rectangle 0,0 469,615" "$work/view.png"
im -size 931x616 xc:black "$work/black.png"
im -size 10x10 xc:white "$work/small.png"
im -size 200x10 xc:black -fill white -draw "rectangle 0,0 99,9" "$work/halves.png"
echo "not a picture" > "$work/text.png"

equals 0.611842 fraction "$work/view.png" "r > 0.5"
equals 0.000000 fraction "$work/black.png" "r > 0.5"
fails fraction "$work/view.png" "(r > 0.5) ? 1 : 0"   # ImageMagick's form, not ours
fails fraction "$work/view.png" ""
fails fraction "$work/small.png" "r > 0.5"            # the view lies outside the picture
fails fraction "$work/text.png" "r > 0.5"
fails fraction "$work/missing.png" "r > 0.5"
equals "" fraction "$work/view.png" "r >"             # nothing on standard output when it fails

equals 0.500000 deviation "$work/halves.png" 200x10+0+0
equals 0.000000 deviation "$work/black.png" 200x200+285+210
fails deviation "$work/view.png" 200x200+-5+0
fails deviation "$work/view.png" 200x200

passes expect_sky "$work/view.png" "178 178 255"
fails expect_sky "$work/view.png" "0 0 51"
fails expect_sky "$work/black.png" "178 178 255"

# differing_pixels on real pictures, then on each form compare prints, through a stand-in for it.
im "$work/halves.png" -fill white -draw "rectangle 100,0 109,0" "$work/halves-changed.png"   # 10 pixels
equals 0 differing_pixels "$work/halves.png" "$work/halves.png"
equals 10 differing_pixels "$work/halves.png" "$work/halves-changed.png"
equals 0 differing_pixels -fuzz 8% "$work/halves.png" "$work/halves.png"
fails differing_pixels "$work/halves.png" "$work/missing.png"
compare_printing() {   # compare_printing <what compare prints> <differing_pixels arguments...>
    local said="$1" status; shift
    compare() { echo "$said"; return 1; }
    differing_pixels "$@"; status=$?
    unset -f compare
    return "$status"
}
equals 0 compare_printing "0 (0)" a.png b.png                       # ImageMagick 7.1.2
equals 1234 compare_printing "1234 (0.0123)" a.png b.png
equals 6.66667 compare_printing "6.66667 (0.0333333)" a.png b.png       # parts of pixels
equals 0.5 compare_printing "5e-01" a.png b.png
equals 1200000 compare_printing "1.2e+06 (0.5)" a.png b.png
equals 7 compare_printing "7" a.png b.png                           # ImageMagick 6 and 7.1.1
fails compare_printing "0 (0) 3" a.png b.png
fails compare_printing "12 (0" a.png b.png
fails compare_printing "(0)" a.png b.png
fails compare_printing "" a.png b.png
fails compare_printing "compare: unable to open image 'b.png'" a.png b.png

passes at_least 0.5 0.4
passes at_least 0.4 0.4
passes at_least 12 10
fails at_least 0.3 0.4
fails at_least 9.999 10
fails at_least "$(printf 'list\n1')" 0.03           # what ImageMagick 7's convert printed
fails at_least "" 0
fails at_least 1e-05 0
fails at_least "0.5 " 0.4
fails at_least 0.5 "0.4x"

[ "$errors" -eq 0 ] || { echo "FAIL: $errors wrong"; exit 1; }
echo "PASS"
