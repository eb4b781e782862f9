#!/usr/bin/env bash
# scripts/setup.sh for a normal user without sudo on a machine that lacks packages: it installs and builds
# nothing, exits 1 and prints the one apt-get install line for exactly the packages that are missing.
# The user is `nobody` (or the caller, when not root), PATH holds every command of this machine but
# sudo, and dpkg reads a package database of our own (DPKG_ADMINDIR) in which only a few of the
# packages are installed.
set -u
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/bin" "$work/dpkg"
IFS=: read -ra dirs <<< "$PATH"
for dir in "${dirs[@]}"; do
    for command in "$dir"/*; do
        name="${command##*/}"
        [ "$name" = sudo ] || [ -e "$work/bin/$name" ] || ln -s "$command" "$work/bin/$name"
    done
done
# These stay installed; every other package of a need is missing.
present=(cmake make g++)
dpkg-query -s "${present[@]}" > "$work/dpkg/status" || fail "this machine lacks one of ${present[*]}"

as_user() {
    local switch=()
    [ "$(id -u)" -eq 0 ] && switch=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    "${switch[@]}" env -i HOME=/nonexistent LANG=C PATH="$work/bin" DPKG_ADMINDIR="$work/dpkg" \
        bash "$root/scripts/setup.sh" "$@"
}

for need in run test; do
    as_user --for "$need" --print > "$work/print.txt" 2>&1 || fail "--print for $need: $(cat "$work/print.txt")"
    read -ra all <<< "$(sed -n "s/^packages for $need: //p" "$work/print.txt")"
    expected=()
    for p in "${all[@]}"; do [[ " ${present[*]} " == *" $p "* ]] || expected+=("$p"); done
    [ ${#expected[@]} -gt 0 ] && [ ${#expected[@]} -eq $((${#all[@]} - ${#present[@]})) ] ||
        fail "--print for $need listed $(cat "$work/print.txt")"
    grep -qxF "missing: ${expected[*]}" "$work/print.txt" || fail "--print for $need: $(cat "$work/print.txt")"

    as_user --for "$need" "$work/build" > "$work/out.txt" 2> "$work/err.txt"; status=$?
    [ "$status" -eq 1 ] || fail "--for $need exited with $status: $(cat "$work/out.txt" "$work/err.txt")"
    grep -q "needs root or sudo" "$work/err.txt" || fail "--for $need gave no reason: $(cat "$work/err.txt")"
    grep -qxF "  apt-get install -y ${expected[*]}" "$work/err.txt" ||
        fail "--for $need did not print the install line for ${expected[*]}: $(cat "$work/err.txt")"
    [ -e "$work/build" ] && fail "--for $need configured a build although packages are missing"
done
echo "PASS"
