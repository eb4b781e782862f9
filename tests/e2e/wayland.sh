#!/usr/bin/env bash
# Built with FLTK 1.4, the program runs natively on Wayland: under weston, with no X display to fall
# back on, it loads every texture and shader program (GLEW built for GLX answers in an EGL context)
# and draws the textured town, and follows the window's resizing by the compositor. FLTK 1.3 has no
# Wayland: the test is skipped there.
# NOTE: weston's headless backend offers no seat, on which FLTK 1.4.4 crashes; its x11 backend, nested
# in the virtual display, has one.
source "$(dirname "$0")/common.bash"
pid=""
weston_pid=""
trap 'kill "$pid" "$weston_pid" 2>/dev/null; rm -rf "$work"' EXIT

fltk="$(ldd "$program" | sed -n 's/^[[:space:]]*libfltk\.so\.\([0-9.]*\) .*/\1/p')"
case "$fltk" in
    1.3|1.2|1.1) echo "SKIP: built with FLTK $fltk, which has no Wayland support (FLTK 1.4 has)"; exit 77 ;;
    "") fail "the program is not linked with FLTK: $(ldd "$program")" ;;
esac
command -v weston > /dev/null || fail "weston is not installed (scripts/setup.sh --for test installs it with FLTK 1.4)"

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --socket=town --width=1100 --height=800 --idle-time=0 > "$work/weston.txt" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/town" ] && break; sleep 0.2; done
[ -S "$XDG_RUNTIME_DIR/town" ] || fail "weston did not start: $(tail -n 20 "$work/weston.txt")"

cd "$root"
env -u DISPLAY WAYLAND_DISPLAY=town stdbuf -oL "$program" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
programs=(TimeShifted ProcBump BillTrans TranspTexture)
loaded() {
    local name
    [ "$(grep -c "^Created texture " "$work/out.txt")" -eq 16 ] || return 1
    for name in "${programs[@]}"; do
        grep -qxF "$name.vert and $name.frag loaded and linked successfully." "$work/out.txt" || return 1
    done
}
for _ in $(seq 120); do loaded && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$work/err.txt")"
loaded || fail "not every texture and shader program loaded; stderr: $(cat "$work/err.txt")"
! grep -q "drawing without them" "$work/err.txt" || fail "the GL check refused the shaders: $(cat "$work/err.txt")"
# weston's output is the virtual display's screen; the view is where the start view's sky is. The
# frame counter sees only GLX, so the screen is looked at again (for a minute at most) until a frame
# with the whole sky and the textured ground below it has reached it.
sky_w=0; ground=0
for _ in $(seq 60); do
    import -silent -window root "$work/screen.png" 2>/dev/null || fail "screenshot failed"
    sky="$(im "$work/screen.png" -fuzz 1% -fill black +opaque "rgb(179,179,255)" -format "%@" info:)"
    if [[ "$sky" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        read -r sky_w sky_h sky_x sky_y <<< "${BASH_REMATCH[*]:1}"
        # The textured ground below the horizon: a flat colour has no spread.
        ground="$(deviation "$work/screen.png" "${sky_w}x100+${sky_x}+$((sky_y + sky_h + 120))")"
        at_least "$sky_w" 700 && at_least "$ground" 0.02 && break
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$work/err.txt")"
    sleep 1
done
[ -n "${sky_h:-}" ] || fail "no sky on the screen ($sky)"
at_least "$sky_w" 700 || fail "the sky is only $sky_w pixels wide: the view is not drawn whole"
at_least "$ground" 0.02 || fail "the ground below the sky is flat (deviation $ground)"

# Resizing: weston's binding, Super and the right button dragged from the window's right third, widens
# or narrows the window by each drag, which the view follows; the town drawing every frame must not
# keep the window from taking the sizes weston asks for.
weston_window="$(xwininfo -root -children | awk '/"Weston Compositor/ { print $1; exit }')"
[ -n "$weston_window" ] || fail "no weston window on the virtual display"
xdotool windowfocus "$weston_window"
# Sets now_w to the sky's width on the screen (0 without sky).
sky_width() {
    import -silent -window root "$work/screen.png" 2>/dev/null || fail "screenshot failed"
    now_w="$(im "$work/screen.png" -fuzz 1% -fill black +opaque "rgb(179,179,255)" -format "%@" info:)"
    now_w="${now_w%%x*}"
}
for drag in 1 2 3 4 5 6; do
    step=$((drag % 2 ? 80 : -80))
    x=$((sky_x + sky_w + 40)) y=$((sky_y + sky_h - 10))
    # One move in the drag, a moment after the press and before the release, as a hand makes them: on a
    # busy machine FLTK 1.4.3 can drop the sizes of moves that follow too closely, leaving the window at
    # an earlier one.
    xdotool mousemove "$x" "$y" keydown super mousedown 3 sleep 0.2 mousemove $((x + step)) "$y" sleep 0.3 mouseup 3 keyup super
    for _ in $(seq 60); do
        sky_width
        [ $(((now_w - sky_w) * step)) -ge $((step * step / 2)) ] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended while resized: $(cat "$work/err.txt")"
        sleep 0.5
    done
    [ $(((now_w - sky_w) * step)) -ge $((step * step / 2)) ] ||
        fail "drag $drag by $step pixels left the view's sky $now_w pixels wide, before $sky_w"
    echo "drag $drag by $step: the sky from $sky_w to $now_w pixels wide"
    sky_w=$now_w
done
echo "PASS (FLTK $fltk on Wayland: sky ${sky_w}x$sky_h at $sky_x,$sky_y, ground deviation $ground, 6 resizes followed)"
