# Shared by the end-to-end scripts: start the program from the repository root and find its window.
# Arguments of every script: <program> <repository root> <xclose tool> <picstat tool> <viewlines tool>.
set -u
# Each script gets a virtual display of its own, so that windows of tests running beside it
# (which may carry the same title) cannot be mistaken for the program's.
if [ -z "${E2E_OWN_DISPLAY:-}" ]; then
    export E2E_OWN_DISPLAY=1
    # A script may give the server options of its own (E2E_XVFB), a larger screen for instance.
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "${E2E_XVFB:--screen 0 1280x1024x24}" bash "$0" "$@"
fi
program="$1"; root="$2"; xclose="$3"; picstat="$4"; viewlines="${5:-}"
work="$(mktemp -d)"
# A failing script leaves its screenshots and the program's output in the folder it was started from
# (ctest starts it in the build folder), under e2e-failed/<script>; a new run clears them first.
kept="$PWD/e2e-failed/$(basename "$0" .sh)"
rm -rf "$kept"
# The files of the program's output that a failure prints; run_from points it at the run it makes.
outputs=("$work/out.txt")
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    local file
    mkdir -p "$kept" && find "$work" -maxdepth 1 -type f ! -name "*.so" -exec cp {} "$kept" \;
    echo "FAIL: $* (screenshots and output kept in $kept)"
    for file in "${outputs[@]}"; do
        echo "--- program output ($(basename "$file")):"
        cat "$file" 2>/dev/null
    done
    exit 1
}

# The frame counter (tools/test/swapcount), preloaded into the program (LD_PRELOAD="$counter") by
# start_program and run_from, so that a script waits for the frames it needs instead of for a time.
counter="$work/swapcount.so"
prepare_counter() {
    [ -f "$counter" ] || cc -shared -fPIC -O2 -o "$counter" "$root/tools/test/swapcount/swapcount.c" -ldl ||
        fail "cannot build the frame counter"
    rm -f "$work/frames"   # a count left by an earlier run of the program would be read as this one's
}
# Reads the counter: frame_count (frames swapped so far), frame_width and frame_height (the last
# frame's view) and frames_in_row (frames in a row drawn at that size); all 0 before the first frame.
frame_figures() {
    local figures
    figures=$(cat "$work/frames" 2>/dev/null)
    read -r frame_count _ frame_width frame_height frames_in_row <<< "${figures:-0 0 0 0 0}"
}
frames() { frame_figures; echo "$frame_count"; }
# until_frame <what> <condition>: waits, while the program runs and for two minutes at most, until the
# condition (a command, through eval, reading frame_figures' values) holds; else fails with <what>.
until_frame() {
    local attempt
    for attempt in $(seq 240); do
        frame_figures
        eval "$2" && return 0
        kill -0 "$pid" 2>/dev/null || fail "$1: the program ended"
        sleep 0.5
    done
    fail "$1 (after 2 minutes $frame_count frames, the last $frames_in_row of them at ${frame_width}x$frame_height)"
}
# Waits until $1 more frames than now have been drawn: the first one may have been under way already,
# a second began after any input sent so far was queued, and one more lets the toolkit take it in.
more_frames() {
    local target
    frame_figures; target=$((frame_count + ${1:-3}))
    until_frame "${2:-the program drew no more frames}" "[ \"\$frame_count\" -ge $target ]"
}

# view_line_y <pattern>: the window y of the first "view" list line whose text matches the extended
# regular expression, read from the town as built (tools/test/viewlines); nothing and status 1 if none.
view_line_y() {
    local y
    y=$("$viewlines" | awk -v pattern="$1" '{ y = $1; sub(/^[^ ]* /, "") } $0 ~ pattern { print y; exit }')
    [ -n "$y" ] && echo "$y"
}
# The map camera's line: "Map-" and the number the town's naming counter gave it.
map_line='^Map-[0-9]+$'

start_program() {   # start_program [program options...]
    prepare_counter
    cd "$root"
    # Line-buffered, so that what the program prints can be read while it runs.
    SWAPCOUNT_FILE="$work/frames" LD_PRELOAD="$counter" stdbuf -oL "$program" "$@" > "$work/out.txt" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "the main window did not appear"
    # There is no window manager to give the new window the keyboard focus the camera keys need.
    give_focus "$window"
    # The first frame loads every texture and shader, which a busy machine or a cold shader cache makes slow.
    until_frame "the town was never drawn" '[ "$frame_count" -ge 3 ]'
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

# Presses F1 until the list of keys shows (a key can be lost while the window system is busy) and sets
# $help to its window.
open_key_list() {
    local attempt
    help=""
    for attempt in 1 2 3; do
        xdotool key F1
        for _ in $(seq 10); do
            help=$(xdotool search --onlyvisible --name "^Quorvex Zembrock! keys$" 2>/dev/null | head -n 1)
            [ -n "$help" ] && return 0
            sleep 0.5
        done
    done
    fail "F1 opened no list of keys"
}

# Screenshot of the main window alone into $1.
# (-silent: no bell before and after, which costs about a second a shot.)
shoot() { import -silent -window "$window" "$1" 2>/dev/null || fail "screenshot failed"; }

source "$(dirname "${BASH_SOURCE[0]}")/pictures.bash"

# Runs program $1 from folder $2 until it has drawn the town, leaves its output in $3 and a screenshot
# in $3.png, and closes it.
run_from() {
    prepare_counter
    outputs=("$3")
    (cd "$2" && SWAPCOUNT_FILE="$work/frames" LD_PRELOAD="$counter" exec stdbuf -oL "$1" > "$3" 2>&1) &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no window from $1 started in $2"
    # An alert has no title: it is any other visible top-level window. While one is up, closing the
    # main window does not end the program, and the frame that raised it waits.
    alert_up() { [ -n "$(xdotool search --onlyvisible --class "." 2>/dev/null | grep -vx "$window")" ]; }
    until_frame "$1 started in $2 never drew the town" '[ "$frame_count" -ge 3 ] || alert_up'
    alert_up && fail "an alert box appeared for $1 started in $2"
    shoot "$3.png"
    "$xclose" "$window"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$pid" 2>/dev/null && fail "$1 started in $2 did not end when its window was closed"
    wait "$pid"
}
# The lines a run printed, each once, without the timing-dependent warnings.
printed() { grep -v "^Warning! stuck behavior!$" "$1" | sort -u; }

# Clicks at window coordinates (x, y); returns once frames drawn after the click are on the screen.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; more_frames 3 "no frame after a click at $1,$2"; }

# Drags with button $4 (default the left one) from window coordinates (x1, y) to (x2, y), by way of the
# middle. The toolkit hands on pointer motion only between frames, after the other events it has: each
# move is let in before the next event, or a release coming first would turn the drag into plain moves.
drag_at() {
    local button="${4:-1}"
    xdotool mousemove --window "$window" "$1" "$3" mousedown "$button"
    xdotool mousemove --window "$window" $((($1 + $2) / 2)) "$3"; more_frames 3 "no frame during a drag"
    xdotool mousemove --window "$window" "$2" "$3"; more_frames 3 "no frame during a drag"
    xdotool mouseup "$button"; more_frames 3 "no frame after a drag from $1 to $2"
}
