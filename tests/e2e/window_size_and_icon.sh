#!/usr/bin/env bash
# The main window's least size and its icon. -geometry below the least size gets it (each side on its
# own; a size above it is kept), and the window manager is told it. The town's window and the list of
# keys carry _NET_WM_ICON in five sizes, each pixel for pixel the image of that size in packaging/icons
# (which tests/scripts/icon_images.sh holds to packaging/quorvex.svg).
source "$(dirname "$0")/common.bash"
least="411x523"

# Sets size to "WxH" of window $1 as the X server has it.
size_of() { size=$(xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'); }
stop_program() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }

for row in "271x111 $least" "400x300 $least" "300x800 411x800" "1000x400 1000x523" "1000x700 1000x700"; do
    read -r asked expected <<< "$row"
    start_program -geometry "$asked"
    size_of "$window"
    [ "$size" = "$expected" ] || fail "-geometry $asked gave a $size window, expected $expected"
    stop_program
done

start_program
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: ${least/x/ by }" <<< "$hints" || fail "the window manager is not told the least size: $hints"

# Each picture of _NET_WM_ICON as "WxH", in order.
icon_sizes() {
    xprop -id "$1" -notype -f _NET_WM_ICON 32c ' $0+' _NET_WM_ICON |
        awk 'BEGIN { RS = "[, \n]+" } NR > 1 { v[n++] = $0 }
             END { for (i = 0; i + 1 < n; i += 2 + v[i] * v[i + 1]) printf "%dx%d ", v[i], v[i + 1] }'
}
# Writes the side-$2 picture of window $1's _NET_WM_ICON to PNG $3.
icon_picture() {
    xprop -id "$1" -notype -f _NET_WM_ICON 32c ' $0+' _NET_WM_ICON |
        awk -v want="$2" 'BEGIN { RS = "[, \n]+" } NR > 1 { v[n++] = $0 }
            END {
                for (i = 0; i + 1 < n; i += 2 + w * h) {
                    w = v[i]; h = v[i + 1]
                    if (w != want) continue
                    printf "# ImageMagick pixel enumeration: %d,%d,255,srgba\n", w, h
                    for (p = 0; p < w * h; p++) {
                        c = v[i + 2 + p]
                        printf "%d,%d: (%d,%d,%d,%d)\n", p % w, int(p / w), int(c / 65536) % 256,
                               int(c / 256) % 256, c % 256, int(c / 16777216) % 256
                    }
                    exit
                }
            }' > "$work/icon.txt"
    im "txt:$work/icon.txt" "$3" || fail "no $2-pixel picture in the icon of window $1"
}
expected_sizes="16x16 24x24 32x32 48x48 64x64 "
got=$(icon_sizes "$window")
[ "$got" = "$expected_sizes" ] || fail "the town's window has icon pictures '$got', expected '$expected_sizes'"

# The same images as the installed icons: every pixel, both laid on magenta so that the transparent
# corners count too.
for side in 16 24 32 48 64; do
    icon_picture "$window" "$side" "$work/ours.png"
    im "$work/ours.png" -background "#ff00ff" -flatten "$work/ours-flat.png"
    im "$root/packaging/icons/quorvex-$side.png" -background "#ff00ff" -flatten "$work/kept-flat.png"
    differing=$(differing_pixels "$work/ours-flat.png" "$work/kept-flat.png")
    [ "$differing" = 0 ] || fail "the $side-pixel window icon differs from packaging/icons in $differing pixels"
done

# The list of keys carries the same icon.
open_key_list
got=$(icon_sizes "$help")
[ "$got" = "$expected_sizes" ] || fail "the list of keys has icon pictures '$got', expected '$expected_sizes'"
echo "PASS"
