#!/usr/bin/env bash
# Under a window manager that keeps Print for itself (openbox in its default configuration binds Print
# to its own screenshot command, as GNOME and KDE do), F12 saves the view; the manager also keeps the
# window at its least size when a smaller one is asked for.
source "$(dirname "$0")/common.bash"
export XDG_PICTURES_DIR="$work/pictures"
# No configuration of ours: openbox reads the default one that it installs under /etc/xdg.
export XDG_CONFIG_HOME="$work/config"
openbox --sm-disable > "$work/openbox.txt" 2>&1 &
openbox_pid=$!
trap 'kill "$pid" "$openbox_pid" 2>/dev/null; rm -rf "$work"' EXIT
manager=""
for _ in $(seq 40); do
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }')
    [ -n "$check" ] && manager=$(xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"/\1/p')
    [ "$manager" = "Openbox" ] && break
    sleep 0.5
done
[ "$manager" = "Openbox" ] || { cat "$work/openbox.txt"; fail "openbox did not start (window manager: '$manager')"; }

start_program
saved_lines() { grep -c "^view saved to " "$work/out.txt"; }

# Print goes to openbox, not to us: the reason for F12.
sleep 1; xdotool key Print; sleep 3
[ "$(saved_lines)" -eq 0 ] || fail "Print reached the program: openbox's default configuration no longer takes it"

sleep 1; xdotool key F12
for _ in $(seq 30); do [ "$(saved_lines)" -ge 1 ] && break; sleep 0.5; done
saved=$(sed -n 's/^view saved to //p' "$work/out.txt" | head -n 1)
[ -n "$saved" ] || fail "F12 saved nothing under openbox"
[[ "$saved" =~ ^$XDG_PICTURES_DIR/quorvex-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "the view was saved as $saved"
[ "$(identify -format %wx%h "$saved")" = "760x605" ] || fail "the saved view is $(identify -format %wx%h "$saved")"
# The town, not a blank picture: the day sky along its top.
expect_sky_at() { at_least "$("$picstat" mean "$1" 760x40+0+0 "abs(255*r-179) <= 3 && abs(255*g-179) <= 3 && abs(255*b-255) <= 3")" 0.2; }
expect_sky_at "$saved" || fail "the picture F12 saved shows no day sky"

# A resize asked for below the least size stops at it.
size_now() { size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'); }
size_now; first_size="$size"
xdotool windowsize "$window" 300 200
until_frame "the window stayed $first_size when asked for 300x200" 'size_now; [ "$size" != "$first_size" ]'
more_frames 3 "no frame after the resize"
size_now
[ "$size" = "411x523" ] || fail "asked for 300x200 under openbox, the window is $size"
echo "PASS"
