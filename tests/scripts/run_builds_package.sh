#!/usr/bin/env bash
# What scripts/setup.sh builds for the run command holds every file that `cmake --install` (and so
# cpack) takes from the build: each installed file that a build rule makes lies in Ninja's graph of the
# run's targets, so installing or packaging right after `bash scripts/run.sh` finds it.
# Arguments: <repository root> <build folder>. Skipped (77) in a build folder not made for Ninja.
set -u
root="$1"; build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$build/build.ninja" ] || { echo "SKIP: $build is not a Ninja build"; exit 77; }
absolute() { sed "s|^\([^/]\)|$build/\1|"; }   # Ninja names files in the build folder relative to it

bash "$root/scripts/setup.sh" --for run --print > "$work/print.txt" 2>&1 || fail "--print: $(cat "$work/print.txt")"
read -r -a targets <<< "$(sed -n 's/^targets: //p' "$work/print.txt")"
[ ${#targets[@]} -gt 0 ] || fail "setup.sh --print names no targets: $(cat "$work/print.txt")"

# Files made by a rule anywhere in the build, and the files in the graph below the run's targets (the
# graph tool writes one labelled node per file; rules are the nodes drawn as ellipses).
ninja -C "$build" -t targets all 2> "$work/ninja.txt" | awk -F': ' '$2 != "phony" { print $1 }' | absolute |
    sort -u > "$work/made.txt"
ninja -C "$build" -t graph "${targets[@]}" 2>> "$work/ninja.txt" |
    sed -n 's/^"[^"]*" \[label="\([^"]*\)"\]$/\1/p' | absolute | sort -u > "$work/run-graph.txt"
[ -s "$work/made.txt" ] && [ -s "$work/run-graph.txt" ] || fail "ninja: $(cat "$work/ninja.txt")"

# The files the install scripts copy: every absolute path they quote, through the scripts they include.
scripts=("$build/cmake_install.cmake")
for ((i = 0; i < ${#scripts[@]}; i++)); do
    while IFS= read -r included; do scripts+=("$included"); done < <(sed -n 's/^ *include("\(.*\)")$/\1/p' "${scripts[i]}")
done
# The included scripts themselves are no installed files (CMake 4's Ninja graph lists them as outputs).
grep -ho '"/[^"]*"' "${scripts[@]}" | tr -d '"' | sed 's|/$||' | grep -v '/cmake_install\.cmake$' | sort -u > "$work/quoted.txt"
comm -12 "$work/quoted.txt" "$work/made.txt" > "$work/installed-made.txt"
grep -qxF "$build/quorvex" "$work/installed-made.txt" ||
    fail "the program is not among the built files the install scripts name: $(cat "$work/installed-made.txt")"

missing=$(comm -23 "$work/installed-made.txt" "$work/run-graph.txt")
[ -z "$missing" ] || fail "installed, but not built by the run's targets (${targets[*]}): $missing"
echo "PASS ($(wc -l < "$work/installed-made.txt") built files installed, all built by: ${targets[*]})"
