#!/usr/bin/env bash
# The Windows packages under Wine, each in a fresh Wine prefix. The zip's quorvex.exe, started from
# another folder, draws the town (16 textures, 8 programs), saves F12 pictures into the Wine user's
# Pictures folder, flies and turns with the keys and comes back with Home, and ends with status 1 when
# its window is closed. The installer installs silently, the installed program finds its data, and the
# uninstaller removes what was installed.
# Wine 8 shows a GL subwindow black on the screen while the back buffer is right: what the program
# draws is judged from its own F12 pictures only.
# Usage: tests/e2e/windows/packages.sh <zip> <setup.exe>   (scripts/windows_build.sh --test runs it)
#   E2E_PICTURES=<folder>  copy the F12 pictures there after a passing run
set -u
if [ -z "${E2E_OWN_DISPLAY:-}" ]; then
    export E2E_OWN_DISPLAY=1
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
zip="$(realpath "$1")"; setup="$(realpath "$2")"
source "$(dirname "$0")/../pictures.bash"
work="$(mktemp -d)"
# A failing run leaves the pictures and the program's output under e2e-failed/ where it was started.
kept="$PWD/e2e-failed/windows-packages"
rm -rf "$kept"
pid=""
# The prefix's dosdevices/z: leads to /: rm does not follow it, and nothing here searches below $work.
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    mkdir -p "$kept" && find "$work" -maxdepth 1 -type f -exec cp {} "$kept" \;
    echo "FAIL: $* (pictures and output kept in $kept)"
    for file in "$work"/*.txt; do [ -f "$file" ] && { echo "--- $(basename "$file"):"; cat "$file"; }; done
    exit 1
}
# wait_for <what> <command...>: up to two minutes until the command succeeds, while the program runs.
wait_for() {
    local what="$1" attempt; shift
    for attempt in $(seq 240); do
        "$@" && return 0
        [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && fail "$what: the program ended"
        sleep 0.5
    done
    fail "$what (after two minutes)"
}

# A Wine prefix of its own, with a home whose Pictures folder Wine does not link to the caller's.
fresh_prefix() {
    export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX" "$HOME"
    mkdir -p "$HOME"
    wineboot -i > /dev/null 2>&1 && wineserver -w || fail "wineboot -i failed"
    user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
    pictures="$user_dir/Pictures"
}

# Lines of the program's output matching $1; standard output is in text mode there, its lines end in CRLF.
lines_of() { tr -d '\r' < "$out" 2>/dev/null | grep -c "$1"; }
# start <exe> <name>: starts the program from a folder without its data, waits until it has created its
# 16 textures and linked its 8 programs, and gives its window the keyboard focus.
start() {
    out="$work/$2.txt"
    mkdir -p "$work/elsewhere"
    (cd "$work/elsewhere" && exec wine "$1" > "$out" 2>&1) &
    pid=$!
    window=$(timeout 120 xdotool search --sync --name '^Quorvex Zembrock!$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "$2: no window appeared"
    wait_for "$2: not all 16 textures were created" eval '[ "$(lines_of "^Created texture [0-9]* for ")" -ge 16 ]'
    wait_for "$2: not all 8 programs were linked" eval '[ "$(lines_of " loaded and linked successfully\.$")" -ge 8 ]'
    [ "$(lines_of "^Created texture [0-9]* for ")" -eq 16 ] || fail "$2: $(lines_of "^Created texture") textures created"
    [ "$(lines_of " loaded and linked successfully\.$")" -eq 8 ] || fail "$2: $(lines_of "linked successfully") programs linked"
    [ "$(lines_of "^!! ")" -eq 0 ] || fail "$2: a resource failed to load"
    # Wine takes no synthetic events sent to a window; keys go through XTEST to the focused one.
    for _ in $(seq 40); do
        xdotool windowfocus "$window" 2>/dev/null
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && return 0
        sleep 0.5
    done
    fail "$2: the window did not take the keyboard focus"
}

# picture <file>: F12, then the picture it saved in the Pictures folder, copied to $work/<file>.
picture() {
    local before saved name folder
    before=$(lines_of "^view saved to ")
    xdotool key F12
    wait_for "F12 saved no picture for $1" eval '[ "$(lines_of "^view saved to ")" -gt "$before" ]'
    saved=$(tr -d '\r' < "$out" | sed -n 's/^view saved to //p' | tail -n 1)
    name="${saved##*[\\/]}"
    folder="${saved%[\\/]*}"
    [[ "${folder,,}" == 'c:\users\'*'\pictures' && "$name" =~ ^quorvex-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png$ ]] ||
        fail "the view was saved as $saved, not in the Wine user's Pictures folder"
    [ -f "$pictures/$name" ] || fail "$saved is not in $pictures"
    cp "$pictures/$name" "$work/$1"
}
# Percentage of the pixels of pictures $1 and $2 (in $work) that differ by more than a tenth.
differing_percent() {
    local count
    count=$(differing_pixels -fuzz 10% "$work/$1" "$work/$2") || fail "cannot compare $1 and $2"
    awk -v c="$count" -v n="$(identify -format '%[fx:w*h]' "$work/$1")" 'BEGIN { printf "%.1f", 100 * c / n }'
}
# Holds key $1 until the view has changed in over a third of its pixels from picture $2, or fails.
fly_until_changed() {
    local key="$1" from="$2" attempt changed
    for attempt in $(seq 10); do
        xdotool keydown "$key"; sleep 1; xdotool keyup "$key"
        picture "after-$key.png"
        changed=$(differing_percent "$from" "after-$key.png")
        at_least "$changed" 33 && { echo "$key held: ${changed}% of the view changed"; return 0; }
    done
    fail "$key held for 10 s changed only ${changed}% of the view"
}
# close <name>: closes the window as Windows does (WM_CLOSE, from taskkill without /f): status 1.
close() {
    wine taskkill /im quorvex.exe > /dev/null 2>&1
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$pid" 2>/dev/null && fail "$1: the program went on after its window was closed"
    wait "$pid"; status=$?
    pid=""
    [ "$status" -eq 1 ] || fail "$1: exit status $status, expected 1"
}

# ---------------------------------------------------------------------------------------------
# The zip: unpacked, started from elsewhere.
fresh_prefix
mkdir -p "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
exe=$(echo "$work"/unzipped/quorvex-*/quorvex.exe)
[ -f "$exe" ] || fail "no quorvex-*/quorvex.exe in $zip"
for file in Shaders/ProcBump.vert Textures/roof1.jpg README.txt licences/FLTK.txt licences/GLEW.txt \
            licences/zlib.txt licences/libpng.txt licences/libjpeg.txt; do
    [ -s "$(dirname "$exe")/$file" ] || fail "$zip has no $file"
done
# Only Windows' own DLLs: every one the exe imports is in the prefix's system32 (the C++ runtime,
# winpthread, FLTK, GLEW and the image libraries are linked in).
for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z'); do
    [ -f "$WINEPREFIX/drive_c/windows/system32/$dll" ] || fail "quorvex.exe imports $dll, which Windows does not have"
done
# Its manifest: per-monitor DPI awareness and UTF-8 as the process code page; its version resource.
manifest=$(wrestool -x --raw -t 24 "$exe")
grep -q '<dpiAwareness [^>]*>PerMonitorV2' <<< "$manifest" || fail "the manifest asks for no per-monitor DPI awareness"
grep -q '<activeCodePage [^>]*>UTF-8<' <<< "$manifest" || fail "the manifest sets no UTF-8 code page"
version=$(basename "$(dirname "$exe")"); version=${version#quorvex-}
wrestool -x --raw -t 16 "$exe" | x86_64-w64-mingw32-strings -el | grep -qx "$version" || fail "no version $version in the version resource"
[ "$(wrestool -l -t 14 "$exe" | wc -l)" -eq 1 ] || fail "quorvex.exe has no icon"
start "$exe" zip
picture start.png
# The whole window as the screen shows it (the controls and the frame rate box; the view is black there).
import -silent -window "$window" "$work/window.png" 2>/dev/null || fail "screenshot failed"
# Another F12 at once: a new file beside the first, never replacing it.
picture start-again.png
[ "$(ls "$pictures/" | grep -c '^quorvex-.*\.png$')" -eq 2 ] || fail "two F12 left $(ls "$pictures/")"
# What the town shows: more than a plain sky and ground.
colours=$(im "$work/start.png" -format %k info:)
at_least "$colours" 5000 || fail "the start view has only $colours colours: textures or shaders missing?"
fly_until_changed w start.png
cp "$work/after-w.png" "$work/flown.png"
fly_until_changed Left flown.png
xdotool key Home
# Back at the start view, only what moves in the town differs. The cars that drive close by are kept
# out: the upper half of the view (sky, roofs, the gorilla, tree tops) is compared, in up to ten
# pictures while a car still passes there.
upper_half() { im "$work/$1" -crop 760x290+0+0 +repage "$work/upper-$1"; }
upper_half start.png
for attempt in $(seq 10); do
    picture home.png
    upper_half home.png
    home=$(differing_percent upper-start.png upper-home.png)
    at_least 3 "$home" && break
done
echo "after Home: ${home}% of the view's upper half differs from the start"
at_least 3 "$home" || fail "after Home ${home}% of the view's upper half differs from the start, in ten pictures"
# The same measure tells a flown view from the start one.
upper_half flown.png
flown=$(differing_percent upper-start.png upper-flown.png)
at_least "$flown" 20 || fail "the flight changed only ${flown}% of the view's upper half: the check cannot tell"
close zip
echo "zip: start, flight, turn, Home and close passed; pictures: $(ls "$pictures/" | tr '\n' ' ')"

# ---------------------------------------------------------------------------------------------
# The installer, silent, per user; the installed program; the uninstaller.
fresh_prefix
wine "$setup" /S > "$work/setup.txt" 2>&1 || fail "$setup /S failed"
wineserver -w
installed="$user_dir/AppData/Local/Programs/Quorvex Zembrock"
menu_entry="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quorvex Zembrock!.lnk"
[ -f "$installed/quorvex.exe" ] || fail "the installer put no quorvex.exe into $installed"
[ -f "$menu_entry" ] || fail "the installer made no Start-menu entry"
start "$installed/quorvex.exe" installed
picture installed.png
colours=$(im "$work/installed.png" -format %k info:)
at_least "$colours" 5000 || fail "the installed program's view has only $colours colours"
close installed
# The uninstaller copies itself away and returns at once: wineserver -w waits for it.
wine "$installed/uninstall.exe" /S > "$work/uninstall.txt" 2>&1 || fail "the uninstaller failed"
wineserver -w
[ ! -e "$installed" ] || fail "after uninstalling, $installed holds: $(ls -A "$installed")"
[ ! -e "$menu_entry" ] || fail "the uninstaller left the Start-menu entry"
! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\quorvex' > /dev/null 2>&1 ||
    fail "the uninstaller left its registry key"
# The pictures, for a look at what Wine drew, where the caller asks for them.
[ -n "${E2E_PICTURES:-}" ] && mkdir -p "$E2E_PICTURES" && cp "$work"/*.png "$E2E_PICTURES"
echo "PASS"
