#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` builds: its name, its run-time library dependencies, and the
# program, data, menu entry, metainfo, icons, manual page and documentation in their places; unpacked,
# the program answers --version and the changelog's latest entry is that version; lintian finds no
# error or warning.
source "$(dirname "$0")/common.bash"
pid=""   # no program here for the exit trap to stop
build="$(dirname "$program")"
(cd "$build" && cpack -G DEB -B "$work/package" > "$work/cpack.txt" 2>&1) || fail "cpack failed: $(cat "$work/cpack.txt")"
debs=("$work"/package/quorvex_*_"$(dpkg --print-architecture)".deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single quorvex_VERSION_ARCH.deb: $(ls "$work/package")"
deb="${debs[0]}"

[ "$(dpkg-deb -f "$deb" Package)" = "quorvex" ] || fail "package name $(dpkg-deb -f "$deb" Package)"
depends="$(dpkg-deb -f "$deb" Depends)"
# FLTK's packages are those holding the libraries the program is linked with, whichever FLTK it was built with.
toolkit=()
for library in libfltk libfltk_gl libfltk_images; do
    path="$(ldd "$program" | awk -v name="$library.so" 'index($1, name) == 1 { print $3 }')"
    [ -n "$path" ] || fail "the program is not linked with $library: $(ldd "$program")"
    owner="$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | cut -d: -f1)"
    [ -n "$owner" ] || fail "no installed package holds $path"
    toolkit+=("$owner")
done
for library in "${toolkit[@]}" libglew libglu1-mesa libpng16-16 libstdc\\+\\+6 libc6; do
    [[ "$depends" =~ (^|[ ,|])$library ]] || fail "no dependency on $library in: $depends"
done

dpkg-deb -c "$deb" | awk '{ print $6 }' > "$work/contents.txt"
expected=(./usr/bin/quorvex ./usr/share/applications/quorvex.desktop
          ./usr/share/metainfo/invalid.quorvex.quorvex.metainfo.xml
          ./usr/share/icons/hicolor/scalable/apps/quorvex.svg ./usr/share/man/man1/quorvex.1.gz
          ./usr/share/doc/quorvex/copyright ./usr/share/doc/quorvex/changelog.gz)
for side in 16 24 32 48 64; do expected+=("./usr/share/icons/hicolor/${side}x$side/apps/quorvex.png"); done
for pair in ProcBump TimeShifted BillTrans TranspTexture; do
    expected+=("./usr/share/quorvex/Shaders/$pair.vert" "./usr/share/quorvex/Shaders/$pair.frag")
done
for picture in roof1.jpg brick006.png brick6garagedoor.png storefrontBM.png storefrontCV.png storeBM.png \
               storeCV.png crossnrm.jpg monkeyFace.jpg powerplant.png metal003.png gorillaClean.tga asphalt2.png \
               ground.png Particle.bmp tree4.tga; do
    expected+=("./usr/share/quorvex/Textures/$picture")
done
for file in "${expected[@]}"; do grep -qxF "$file" "$work/contents.txt" || fail "$file is not in the package"; done
# Nothing else but folders: no test programs, tools or build files.
extra=$(grep -v '/$' "$work/contents.txt" | grep -vxF -f <(printf '%s\n' "${expected[@]}"))
[ -z "$extra" ] || fail "the package also holds: $extra"

dpkg-deb -x "$deb" "$work/unpacked"
"$work/unpacked/usr/bin/quorvex" --version | grep -qx "quorvex $(dpkg-deb -f "$deb" Version)" ||
    fail "the packaged program's --version does not match the package version $(dpkg-deb -f "$deb" Version)"
latest="$(zcat "$work/unpacked/usr/share/doc/quorvex/changelog.gz" | head -n 1)"
[[ "$latest" == "quorvex ($(dpkg-deb -f "$deb" Version)) "* ]] ||
    fail "the changelog's latest entry is not this version: $latest"

# Every tag at warning level or above, none hidden by lintian's per-tag display limit.
lintian --fail-on error,warning --no-tag-display-limit "$deb" > "$work/lintian.txt" 2> "$work/lintian-err.txt"
status=$?
grep -E "^[EW]: " "$work/lintian.txt" > "$work/lintian-tags.txt" && fail "lintian: $(cat "$work/lintian-tags.txt")"
[ "$status" -eq 0 ] || fail "lintian exited with $status: $(cat "$work/lintian.txt" "$work/lintian-err.txt")"
echo "PASS"
