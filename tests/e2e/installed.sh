#!/usr/bin/env bash
# Installed into a temporary prefix, the program started from / finds every picture and shader and
# prints what it prints from the repository root; so does the build folder's program started from a
# folder outside the repository. The menu entry is valid and the icon is a picture.
source "$(dirname "$0")/common.bash"
pid=""   # no program yet for the exit trap to stop
build="$(dirname "$program")"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.txt" 2>&1 || fail "install failed: $(cat "$work/install.txt")"

for file in bin/quorvex share/applications/quorvex.desktop share/icons/hicolor/scalable/apps/quorvex.svg \
            share/quorvex/Shaders/{ProcBump,TimeShifted,BillTrans,TranspTexture}.{vert,frag} \
            share/quorvex/Textures/{roof1.jpg,brick006.png,gorillaClean.tga,Particle.bmp,tree4.tga,ground.png}; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$prefix/share/applications/quorvex.desktop" > "$work/validate.txt" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/validate.txt")"
[ "$(identify -format %wx%h "$prefix/share/icons/hicolor/scalable/apps/quorvex.svg" 2>/dev/null)" = "64x64" ] ||
    fail "the icon does not read as a 64x64 picture"

run_from "$program" "$root" "$work/repository.txt"
printed "$work/repository.txt" > "$work/expected.txt"
grep -q "^Created texture .* for gorillaClean.tga$" "$work/expected.txt" || fail "the reference run loaded no textures"
mkdir -p "$work/home"
for run in "$prefix/bin/quorvex /" "$program $work/home"; do
    read -r binary folder <<< "$run"
    run_from "$binary" "$folder" "$work/run.txt"
    printed "$work/run.txt" > "$work/got.txt"
    diff "$work/expected.txt" "$work/got.txt" > "$work/diff.txt" ||
        fail "$binary started in $folder printed otherwise than from the repository: $(cat "$work/diff.txt")"
    expect_sky "$work/run.txt.png" "179 179 255"
done
echo "PASS"
