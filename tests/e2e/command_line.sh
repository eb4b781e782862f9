#!/usr/bin/env bash
# The real program's command line: --help and --version exit 0 without a window, an unknown option
# exits 2 with the usage on standard error, and the toolkit's -geometry and -name shape the window,
# whose class is quorvex otherwise.
source "$(dirname "$0")/common.bash"
pid=""   # no program yet for the exit trap to stop

"$program" --help > "$work/help.txt" 2> "$work/help-err.txt"; status=$?
[ "$status" -eq 0 ] || fail "--help exited with $status"
grep -q "^Usage: quorvex" "$work/help.txt" && grep -q "F11" "$work/help.txt" || fail "--help printed: $(cat "$work/help.txt")"
[ -s "$work/help-err.txt" ] && fail "--help wrote to standard error: $(cat "$work/help-err.txt")"
version=$("$program" --version); status=$?
[ "$status" -eq 0 ] && [[ "$version" =~ ^quorvex\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: status $status, '$version'"
"$program" --no-such-option > "$work/bad.txt" 2> "$work/bad-err.txt"; status=$?
[ "$status" -eq 2 ] || fail "an unknown option exited with $status"
[ -s "$work/bad.txt" ] && fail "an unknown option wrote to standard output"
grep -q "^Usage: quorvex" "$work/bad-err.txt" || fail "no usage on standard error for an unknown option"

# Starts the program with options $@ and sets window (left to the caller to close).
start_with() {
    cd "$root"
    "$program" "$@" > "$work/out.txt" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "the main window did not appear with options $*"
}
close_program() {
    "$xclose" "$window"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    wait "$pid"; status=$?
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
}

start_with
xprop -id "$window" WM_CLASS | grep -q '= "quorvex", "Quorvex"$' || fail "window class: $(xprop -id "$window" WM_CLASS)"
close_program

start_with -geometry 500x600+40+50 -name town
for _ in $(seq 30); do
    geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    [ "$geometry" = "500x600" ] && break
    sleep 0.5
done
[ "$geometry" = "500x600" ] || fail "with -geometry 500x600+40+50 the window is $geometry"
xwininfo -id "$window" | grep -q "Absolute upper-left X:  40" || fail "the window is not at x 40: $(xwininfo -id "$window")"
xprop -id "$window" WM_CLASS | grep -q '= "town", "Town"$' || fail "-name town gave $(xprop -id "$window" WM_CLASS)"
close_program
echo "PASS"
