# Shared by the measuring scripts (soak, memcheck, sanitizer run); sourced once `root` is set.

# Installs the missing packages of one need (see scripts/setup.sh), then, without a display, runs the
# calling script again under Xvfb.
# Usage: need_display <need> "$@" (the calling script's own arguments).
need_display() {
  "$root/scripts/setup.sh" --for "$1" --packages
  shift
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
  fi
}

# Prints the absolute path of program $1, building the project first when it is missing.
absolute_program() {
  [ -x "$1" ] || "$root/scripts/setup.sh" >&2
  echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}

# A scratch directory `work`, removed at exit, when the program whose pid is in `pid` is also stopped.
make_work() {
  work="$(mktemp -d)"
  pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
}

# The frame counter: a shim preloaded into the program (LD_PRELOAD=$work/swapcount.so) that counts buffer
# swaps into the file named by SWAPCOUNT_FILE; `frames` reads the count from $work/frames.
build_swapcount() { cc -shared -fPIC -O2 -o "$work/swapcount.so" "$root/tools/test/swapcount/swapcount.c" -ldl; }
frames() { local f; f=$(awk '{print $1}' "$work/frames" 2>/dev/null); echo "${f:-0}"; }

# Waits up to $1 seconds for the main window and sets `window`, then gives it the keyboard focus;
# fails when it does not appear.
find_window() {
  window=$(timeout "$1" xdotool search --sync --name "^Quorvex Zembrock!$" 2>/dev/null | head -n 1)
  [ -n "$window" ] || return 1
  # The camera keys need the keyboard focus, which no window manager gives here.
  local attempt
  for attempt in $(seq 120); do
    xdotool windowfocus "$window" 2>/dev/null
    [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$window" ] && break
    sleep 0.5
  done
}
