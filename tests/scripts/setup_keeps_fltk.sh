#!/usr/bin/env bash
# scripts/setup.sh never swaps an installed FLTK 1.4 for 1.3 (their development packages conflict):
# with libfltk1.4-dev installed, whatever the archive holds, it is the package the build and run need,
# and the tests also need weston. dpkg reads a package database of our own (DPKG_ADMINDIR) holding it.
set -u
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/dpkg"
cat > "$work/dpkg/status" <<'STATUS'
Package: libfltk1.4-dev
Status: install ok installed
Priority: optional
Section: libdevel
Maintainer: nobody <nobody@example.invalid>
Architecture: amd64
Version: 1.4.4-4
Description: Fast Light Toolkit - development files
STATUS

for need in run test; do
    DPKG_ADMINDIR="$work/dpkg" bash "$root/scripts/setup.sh" --for "$need" --print > "$work/print.txt" 2>&1 ||
        fail "--print for $need: $(cat "$work/print.txt")"
    packages=" $(sed -n "s/^packages for $need: //p" "$work/print.txt") "
    [[ "$packages" == *" libfltk1.4-dev "* && "$packages" != *" libfltk1.3-dev "* ]] ||
        fail "--for $need with FLTK 1.4 installed asks for:$packages"
    missing=" $(sed -n "s/^missing: //p" "$work/print.txt") "
    [[ "$missing" != *" libfltk1.4-dev "* ]] || fail "--for $need counts the installed libfltk1.4-dev as missing"
    weston=no
    [[ "$packages" == *" weston "* ]] && weston=yes
    [ "$weston" = "$([ "$need" = test ] && echo yes || echo no)" ] || fail "--for $need: weston asked for: $weston"
done
echo "PASS"
