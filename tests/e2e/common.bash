# Shared by the end-to-end scripts: start the program from the repository root and find its window.
# Arguments of every script: <program> <repository root> <xclose tool> <picstat tool>.
set -u
# Each script gets a virtual display of its own, so that windows of tests running beside it
# (which may carry the same title) cannot be mistaken for the program's.
if [ -z "${E2E_OWN_DISPLAY:-}" ]; then
    export E2E_OWN_DISPLAY=1
    # A script may give the server options of its own (E2E_XVFB), a larger screen for instance.
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "${E2E_XVFB:--screen 0 1280x1024x24}" bash "$0" "$@"
fi
program="$1"; root="$2"; xclose="$3"; picstat="$4"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- program output:"; cat "$work/out.txt" 2>/dev/null; exit 1; }

start_program() {   # start_program [program options...]
    cd "$root"
    # Line-buffered, so that what the program prints can be read while it runs.
    stdbuf -oL "$program" "$@" > "$work/out.txt" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "the main window did not appear"
    # There is no window manager to give the new window the keyboard focus the camera keys need.
    give_focus "$window"
}

# Gives X window $1 the keyboard focus and waits until it has it.
give_focus() {
    local attempt
    for attempt in $(seq 40); do
        xdotool windowfocus "$1" 2>/dev/null
        [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ] && return 0
        sleep 0.5
    done
    fail "window $1 did not take the keyboard focus"
}

# Screenshot of the main window alone into $1.
# (-silent: no bell before and after, which costs about a second a shot.)
shoot() { import -silent -window "$window" "$1" 2>/dev/null || fail "screenshot failed"; }

source "$(dirname "${BASH_SOURCE[0]}")/pictures.bash"

# Runs program $1 from folder $2 for a few seconds after its window appears, leaves its output in $3
# and a screenshot in $3.png, and closes it.
run_from() {
    (cd "$2" && exec stdbuf -oL "$1" > "$3" 2>&1) &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no window from $1 started in $2"
    sleep 6
    # An alert has no title: it is any other visible top-level window. While one is up, closing the
    # main window does not end the program.
    [ -z "$(xdotool search --onlyvisible --class "." 2>/dev/null | grep -vx "$window")" ] ||
        fail "an alert box appeared for $1 started in $2; it printed: $(head -n 20 "$3")"
    shoot "$3.png"
    "$xclose" "$window"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$pid" 2>/dev/null && fail "$1 started in $2 did not end when its window was closed"
    wait "$pid"
}
# The lines a run printed, each once, without the timing-dependent warnings.
printed() { grep -v "^Warning! stuck behavior!$" "$1" | sort -u; }

# Clicks at window coordinates (x, y).
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 1.5; }

# Drags with the left button from window coordinates (x1, y) to (x2, y), by way of the middle.
drag_at() {
    xdotool mousemove --window "$window" "$1" "$3"; xdotool mousedown 1; sleep 0.3
    xdotool mousemove --window "$window" $((($1 + $2) / 2)) "$3"; sleep 0.3
    xdotool mousemove --window "$window" "$2" "$3"; sleep 0.3
    xdotool mouseup 1; sleep 1.5
}
