#!/usr/bin/env bash
# A build folder outside the repository: the program built there and started from a home folder of
# its own finds every picture and shader in the repository it was configured from, and prints what
# the repository's program prints from the repository root, with no alert.
source "$(dirname "$0")/common.bash"
pid=""   # no program yet for the exit trap to stop

# Only the program's target, without debug information: the test needs the program, not the suite,
# and ccache (when present) serves every file but the one that names the two folders.
build="$work/build"
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" > "$work/configure.txt" 2>&1 ||
    fail "configuring in $build failed: $(tail -n 20 "$work/configure.txt")"
cmake --build "$build" --target quorvex -j 2 > "$work/build.txt" 2>&1 ||
    fail "building in $build failed: $(tail -n 20 "$work/build.txt")"

# Configured afresh, the build finds the same FLTK as the repository's.
fltk_of() { ldd "$1" | awk '/libfltk\.so/ { print $1 }'; }
[ -n "$(fltk_of "$build/quorvex")" ] && [ "$(fltk_of "$build/quorvex")" = "$(fltk_of "$program")" ] ||
    fail "built with $(fltk_of "$build/quorvex"), the repository's program with $(fltk_of "$program")"

run_from "$program" "$root" "$work/repository.txt"
printed "$work/repository.txt" > "$work/expected.txt"
[ "$(grep -c "^Created texture " "$work/expected.txt")" -ge 16 ] || fail "the reference run loaded too few textures"

mkdir "$work/home"
HOME="$work/home" run_from "$build/quorvex" "$work/home" "$work/run.txt"
printed "$work/run.txt" > "$work/got.txt"
diff "$work/expected.txt" "$work/got.txt" > "$work/diff.txt" ||
    fail "the program built in $build printed otherwise than the repository's: $(cat "$work/diff.txt")"
expect_sky "$work/run.txt.png" "179 179 255"
echo "PASS"
