#!/usr/bin/env bash
# The manual page: once installed, `man quorvex` finds it beside the program, and it lists the same
# options and keys under the same headings, in the same order and with the same words, as --help. It is
# dated by the changelog's latest entry and ends with SEE ALSO.
source "$(dirname "$0")/common.bash"
pid=""   # no program here for the exit trap to stop
build="$(dirname "$program")"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.txt" 2>&1 || fail "install failed: $(cat "$work/install.txt")"

# man finds pages beside the folders of PATH, as it finds /usr/share/man for /usr/bin.
unset MANPATH
export PATH="$prefix/bin:$PATH" LC_ALL=C MANWIDTH=250
[ "$(man -w quorvex 2>&1)" = "$prefix/share/man/man1/quorvex.1.gz" ] || fail "man -w quorvex: $(man -w quorvex 2>&1)"
man --warnings -P cat quorvex > "$work/page.txt" 2> "$work/warnings.txt" || fail "man quorvex failed: $(cat "$work/warnings.txt")"
[ -s "$work/warnings.txt" ] && fail "the page has formatting warnings: $(cat "$work/warnings.txt")"

# One line per heading or entry, spaces squeezed, so that the column widths of either do not matter:
# the help indents entries by two and ends headings with a colon; the page gives headings their own
# line, indented by 3, and each entry its tag, indented by 4 to 7 (groff 1.22 indents by 7, 1.24 by
# 5), with the text further in, beside or below it.
"$program" --help | awk '
    /^  / { $1 = $1; print "entry: " $0; next }
    /:$/ && !/^Usage:/ { sub(/:$/, ""); print "heading: " $0 }' > "$work/help-items.txt"
expand "$work/page.txt" | awk '
    function flush() { if (entry != "") print "entry: " entry; entry = "" }
    /^[A-Z]/ { flush(); listing = ($0 == "OPTIONS" || $0 == "KEYS"); next }
    !listing { next }
    /^$/ { flush(); next }
    { match($0, /^ */); indent = RLENGTH; $1 = $1 }
    indent <= 3 { flush(); print "heading: " $0; next }
    indent <= 7 { flush(); entry = $0; next }
    { entry = entry " " $0 }
    END { flush() }' > "$work/page-items.txt"

diff "$work/help-items.txt" "$work/page-items.txt" > "$work/diff.txt" ||
    fail "the manual page and --help differ (< help, > page): $(cat "$work/diff.txt")"
# Both empty or cut short would also agree: the page must hold the options and keys we know of.
for item in "entry: -h, --help print this help and exit" "entry: -geometry WxH+X+Y size and place of the window" \
            "heading: Fly camera (the default)" "entry: F1 this list of keys, in a window of its own" \
            "entry: \"speedup\" speed of simulated time, 0 (frozen) to 3"; do
    grep -qxF "$item" "$work/page-items.txt" || fail "the page lacks '$item': $(cat "$work/page-items.txt")"
done
day=$(date -d "$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Date | awk '{ print $2, $3, $4 }')" +%F)
[[ "$(grep . "$work/page.txt" | tail -n 1)" =~ \ $day\  ]] || fail "the page's last line has not the date $day: $(tail -n 1 "$work/page.txt")"
sed -n '/^SEE ALSO$/,$p' "$work/page.txt" | grep -q "^ *xdg-user-dir(1), user-dirs.dirs(5), X(7)$" ||
    fail "no SEE ALSO section naming xdg-user-dir(1), user-dirs.dirs(5), X(7)"
echo "PASS"
