# Measuring the end-to-end scripts' screenshots. Needs $picstat (tools/test/picstat) and a fail function.
# Every figure comes from picstat, which prints one number or fails; comparisons take numbers only.

# ImageMagick's command for making and changing pictures: `magick` in version 7, `convert` in 6.
im() { if command -v magick > /dev/null; then magick "$@"; else convert "$@"; fi; }

# compare's absolute error count for pictures $1 and $2: the pixels that differ, 0 exactly when the
# two agree everywhere (ImageMagick 7.1.2 counts a pixel in part when only some of its channels
# differ). The arguments before those two go to compare first (e.g. -fuzz 8%). compare prints the
# count alone (ImageMagick 6, 7.1.1) or followed by a normalised figure in brackets (7.1.2: "0 (0)"):
# the count is taken, and anything else (a message) is a complaint on standard error and status 2.
differing_pixels() {
    local out n='[0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?'
    out=$(compare -metric AE "$@" null: 2>&1)
    [[ "$out" =~ ^($n)(\ \([^()]*\))?$ ]] ||
        { echo "differing_pixels: compare said '$out', not a pixel count" >&2; return 2; }
    # A large count may come as 1.2e+06; the callers compare plain decimals.
    awk -v c="${BASH_REMATCH[1]}" 'BEGIN { s = sprintf("%.12f", c); sub(/0+$/, "", s); sub(/\.$/, "", s); print s }'
}

# Fraction (0..1) of the pixels for which condition $2 holds (r, g, b from 0 to 1), over rectangle $3
# ("WxH+X+Y"; by default the view's part of a main-window screenshot).
fraction() { "$picstat" mean "$1" "${3:-760x605+5+5}" "$2"; }

# Standard deviation (0..1) of the grey level over rectangle $2 ("WxH+X+Y") of picture $1.
deviation() { "$picstat" deviation "$1" "$2" "0.2126 * r + 0.7152 * g + 0.0722 * b"; }

# Succeeds when $1 >= $2. Both must be plain decimals: anything else (an empty figure, a tool's
# message) fails with a complaint instead of being compared as text.
at_least() {
    local n='^-?[0-9]+(\.[0-9]+)?$'
    [[ "$1" =~ $n && "$2" =~ $n ]] || { echo "at_least: '$1' or '$2' is not a number" >&2; return 2; }
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 >= b + 0) }'
}

# Checks that the sky of colour "r g b" (0..255) fills at least a fifth of the view's top strip. A
# strip, not one pixel: how far a held key turns the camera depends on the frame rate, so a stack or
# the gorilla may stand anywhere along the top edge.
expect_sky() {
    local r g b got
    read -r r g b <<< "$2"
    got=$("$picstat" mean "$1" 760x40+5+5 "abs(255*r-$r) <= 3 && abs(255*g-$g) <= 3 && abs(255*b-$b) <= 3")
    at_least "$got" 0.2 || fail "sky ($2) covers only $got of the top of $(basename "$1")"
}
