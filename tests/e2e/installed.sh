#!/usr/bin/env bash
# Installed into a temporary prefix, the program started from / finds every picture and shader and
# prints what it prints from the repository root; so does the build folder's program started from a
# folder outside the repository. The menu entry and the AppStream metainfo are valid, the metainfo
# launches the menu entry and its latest release is the changelog's; the icon is a picture, in the hicolor theme's sizes too.
source "$(dirname "$0")/common.bash"
pid=""   # no program yet for the exit trap to stop
build="$(dirname "$program")"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.txt" 2>&1 || fail "install failed: $(cat "$work/install.txt")"

id=invalid.quorvex.quorvex
for file in bin/quorvex share/applications/quorvex.desktop share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/scalable/apps/quorvex.svg \
            share/quorvex/Shaders/{ProcBump,TimeShifted,BillTrans,TranspTexture}.{vert,frag} \
            share/quorvex/Textures/{roof1.jpg,brick006.png,gorillaClean.tga,Particle.bmp,tree4.tga,ground.png}; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$prefix/share/applications/quorvex.desktop" > "$work/validate.txt" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/validate.txt")"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" > "$work/appstream.txt" 2>&1 || fail "appstreamcli validate: $(cat "$work/appstream.txt")"
grep -q "<id>$id</id>" "$metainfo" && grep -q "<launchable type=\"desktop-id\">quorvex.desktop</launchable>" "$metainfo" ||
    fail "the metainfo's id is not $id or it does not launch quorvex.desktop"
# Its first release is the changelog's latest entry: same version, same day.
release=$(grep -m 1 -o '<release version="[^"]*" date="[^"]*"' "$metainfo")
version=$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)
day=$(LC_ALL=C date -d "$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Date | awk '{ print $2, $3, $4 }')" +%F)
[ "$release" = "<release version=\"$version\" date=\"$day\"" ] || fail "the metainfo's latest release is '$release', the changelog's $version of $day"
[ "$(identify -format %wx%h "$prefix/share/icons/hicolor/scalable/apps/quorvex.svg" 2>/dev/null)" = "64x64" ] ||
    fail "the icon does not read as a 64x64 picture"
for side in 16 24 32 48 64; do
    png="$prefix/share/icons/hicolor/${side}x$side/apps/quorvex.png"
    [ "$(identify -format %wx%h "$png" 2>/dev/null)" = "${side}x$side" ] || fail "no ${side}x$side icon at $png"
done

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
