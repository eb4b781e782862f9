# Shared by the end-to-end scripts: start the program from the repository root and find its window.
# Arguments of every script: <program> <repository root> <xclose tool>.
set -u
program="$1"; root="$2"; xclose="$3"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- program output:"; cat "$work/out.txt" 2>/dev/null; exit 1; }

start_program() {
    cd "$root"
    "$program" > "$work/out.txt" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "the main window did not appear"
}

# Screenshot of the main window alone into $1.
shoot() { import -window "$window" "$1" 2>/dev/null || fail "screenshot failed"; }

# "r g b" of the pixel at (x, y) of a picture.
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }
