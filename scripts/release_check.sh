#!/usr/bin/env bash
# Tries the README's two commands as a new user of another Debian release would: in a minimal root
# of that release made with debootstrap, from a copy of this working tree.
# Usage: scripts/release_check.sh [--fresh] [--only run|test] [--accept-expired] [RELEASE]   (default RELEASE: trixie)
#   --fresh           build the release's root anew (it is kept between runs otherwise)
#   --only            run only that command (and install only its packages)
#   --accept-expired  let apt in the root accept a Release file past its Valid-Until date (an archive
#                     snapshot older than a week, for testing or unstable)
# The roots live in ${QUORVEX_RELEASE_ROOTS:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvex/release-roots}.
# The archive is the main Debian archive this machine's apt uses, or $QUORVEX_DEBIAN_MIRROR if set.
# Needs root (or sudo): debootstrap, chroot and mounts.
set -euo pipefail
# The whole script is one block, read before it runs: a run takes long, and an edit to this file
# meanwhile (it is part of the tree under test) must not change the rest of the run.
{
tree="$(cd "$(dirname "$0")/.." && pwd)"

fresh=""
only=""
accept_expired=""
release=trixie
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) fresh=1; shift ;;
    --accept-expired) accept_expired=1; shift ;;
    --only) only="${2:-}"; shift 2 || true
            case "$only" in run|test) ;; *) echo "release_check.sh: --only takes run or test" >&2; exit 2 ;; esac ;;
    -*) echo "release_check.sh: unknown option $1" >&2; exit 2 ;;
    *) release="$1"; shift ;;
  esac
done
commands=(run test)
[ -n "$only" ] && commands=("$only")

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo > /dev/null || { echo "release_check.sh: needs root or sudo (debootstrap, chroot, mount)" >&2; exit 1; }
  exec sudo QUORVEX_RELEASE_ROOTS="${QUORVEX_RELEASE_ROOTS:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvex/release-roots}" \
    QUORVEX_DEBIAN_MIRROR="${QUORVEX_DEBIAN_MIRROR:-}" bash "$0" "$@"
fi

roots="${QUORVEX_RELEASE_ROOTS:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvex/release-roots}"
root="$roots/$release"
mkdir -p "$roots/logs"
log="$roots/logs/$release-$(date -u +%Y%m%d-%H%M%S).log"
: > "$log"
trap 'echo "release_check.sh: failed at line $LINENO (log: $log)" >&2' ERR
say() { echo "$*"; echo "== $*" >> "$log"; }
seconds_since() { echo $(($(date +%s) - $1)); }

"$tree/scripts/setup.sh" --for release --packages >> "$log" 2>&1 ||
  { echo "release_check.sh: could not install debootstrap (log: $log)" >&2; exit 1; }

# The archive (debian_mirror).
source "$tree/scripts/debian_archive.bash"

# ---------------------------------------------------------------------------------------------
# One run at a time per root; the root is made under a temporary name and renamed once complete.

exec 9> "$roots/$release.lock"
if ! flock -n 9; then
  echo "release_check.sh: another release check uses $root; waiting for it"
  flock 9
fi

# Unmounts everything below $1, deepest first.
unmount_below() {
  local mount_point
  awk -v top="$1/" 'index($2 "/", top) == 1 { print $2 }' /proc/self/mounts | sort -r |
    while read -r mount_point; do umount "$mount_point" || umount -l "$mount_point"; done
}

# Removes a root; never crosses into a file system mounted inside it.
remove_root() {
  [ -e "$1" ] || return 0
  unmount_below "$1"
  rm -rf --one-file-system "$1"
}

if [ -n "$fresh" ]; then
  say "removing the old $release root"
  remove_root "$root"
fi
if [ ! -d "$root" ]; then
  mirror="$(debian_mirror)" ||
    { echo "release_check.sh: no Debian archive in the apt sources; set QUORVEX_DEBIAN_MIRROR" >&2; exit 1; }
  partial="$roots/.$release.partial"
  remove_root "$partial"
  say "building a minimal $release root with debootstrap from $mirror (log: $log)"
  started=$(date +%s)
  # A release newer than this debootstrap (the testing release) is made as unstable is, as Debian does.
  script=""
  [ -e "${DEBOOTSTRAP_DIR:-/usr/share/debootstrap}/scripts/$release" ] || script=sid
  [ -n "$script" ] && say "this debootstrap has no script for $release; using the one for $script"
  debootstrap --variant=minbase "$release" "$partial" "$mirror" $script >> "$log" 2>&1 ||
    { echo "release_check.sh: debootstrap failed (log: $log)" >&2; exit 1; }
  # Services never start inside the root when packages are installed.
  printf '#!/bin/sh\nexit 101\n' > "$partial/usr/sbin/policy-rc.d"
  chmod +x "$partial/usr/sbin/policy-rc.d"
  mv "$partial" "$root"
  say "root ready: debootstrap $(seconds_since "$started") s"
fi
say "$release root: $root (Debian $(cat "$root/etc/debian_version"))"

# ---------------------------------------------------------------------------------------------
# Mounts for the commands, undone on every exit; processes left in the root are ended first.

mounts=(proc sys dev dev/pts dev/shm)
cleanup() {
  local pid m
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
  done
  for ((m = ${#mounts[@]} - 1; m >= 0; m--)); do
    if mountpoint -q "$root/${mounts[m]}"; then
      # A process that has just ended may hold a mount for a moment.
      umount "$root/${mounts[m]}" || { sleep 2; umount "$root/${mounts[m]}"; } || umount -l "$root/${mounts[m]}"
    fi
  done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for m in "${mounts[@]}"; do mount --bind "/$m" "$root/$m"; done

# The working tree: tracked files and new ones git does not ignore; never build/ or .git. The root's
# build directory stays between runs, so a run after a small change builds only what changed.
say "copying $tree to $root/src"
mkdir -p "$root/src"
previous="$root/.src-previous"
rm -rf --one-file-system "$previous"
mkdir -p "$previous"
find "$root/src" -mindepth 1 -maxdepth 1 ! -name build -exec mv -t "$previous" {} +
(
  cd "$tree"
  if git rev-parse --show-toplevel > /dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done
  else
    find . -path ./build -prune -o -path ./.git -prune -o ! -type d -print0
  fi
) | grep -zv -e '^build/' -e '^\./build/' | tar -C "$tree" --null -T - -cf - | tar -C "$root/src" -xf -
# The build goes by file times, and the tree's may be older than the root's last build (a file edited
# before that build but copied after it): a file that differs from the last copy gets this copy's time.
(cd "$root/src" && find . -path ./build -prune -o -type f -print0) |
  while IFS= read -r -d '' file; do cmp -s "$root/src/$file" "$previous/$file" || touch "$root/src/$file"; done
rm -rf --one-file-system "$previous"

# Runs a command in the root: no display, a clean environment; "offline" adds a network namespace
# of its own, so an X server inside cannot meet the host's through abstract sockets.
in_root() {
  local network="$1"; shift
  local isolate=()
  [ "$network" = offline ] && isolate=(unshare -n)
  "${isolate[@]}" chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${http_proxy:+http_proxy=$http_proxy} ${https_proxy:+https_proxy=$https_proxy} \
    bash -c "cd /src && $*"
}

say "installing packages for: ${commands[*]}"
started=$(date +%s)
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# The choice holds for this run only: the file is written or removed every time.
expired_conf="$root/etc/apt/apt.conf.d/99quorvex-accept-expired"
if [ -n "$accept_expired" ]; then
  echo 'Acquire::Check-Valid-Until "false";' > "$expired_conf"
else
  rm -f "$expired_conf"
fi
for c in "${commands[@]}"; do
  in_root online "bash scripts/setup.sh --for $c --packages" >> "$log" 2>&1 && continue
  # apt: "Release file for URI is expired (invalid since ...)"
  if [ -z "$accept_expired" ] && grep -q 'Release file for .* is expired' "$log"; then
    echo "release_check.sh: the archive's Release file for $release is past its Valid-Until date (an old snapshot?); rerun with --accept-expired to accept it (log: $log)" >&2
  else
    echo "release_check.sh: installing the packages for $c failed (log: $log)" >&2
  fi
  exit 1
done
say "packages: $(seconds_since "$started") s"

# Build first on its own so that the log shows how long building and testing each took.
started=$(date +%s)
build_need=run
for c in "${commands[@]}"; do [ "$c" = test ] && build_need=test; done
if in_root offline "bash scripts/setup.sh --for $build_need" >> "$log" 2>&1; then
  say "build: $(seconds_since "$started") s"
else
  say "build: failed after $(seconds_since "$started") s"
fi

# ---------------------------------------------------------------------------------------------
# The README's commands

# The run's screenshot measured in the root by tools/test/picstat: the fractions of the view's top
# strip that show the day sky and of its bottom strip that show the terrain's grass texture. A frame
# not yet drawn is black; one drawn without textures has grey ground. A passing car covers part of the
# bottom strip, and dirt patches a quarter of it: a tenth of grass is the textured terrain.
town_figures() {
  in_root offline "ninja -C build picstat > /dev/null &&
    build/picstat mean build/screenshot.png 760x40+5+5 'abs(255*r-179) <= 3 && abs(255*g-179) <= 3 && abs(255*b-255) <= 3' &&
    build/picstat mean build/screenshot.png 760x150+5+455 'g > r + 0.1 && g > b + 0.1'"
}

failed=0
for c in "${commands[@]}"; do
  started=$(date +%s)
  output="${log%.log}-$c.out"
  echo "== bash scripts/$c.sh" >> "$log"
  # CTest's line for each finished test shows here as it comes (in CI's log too); the whole output
  # goes to the log.
  if in_root offline "bash scripts/$c.sh" 2>&1 | tee "$output" | { grep --line-buffered -E '^ *[0-9]+/[0-9]+ Test +#' || true; }
  then status=passed; else status=failed; failed=1; fi
  cat "$output" >> "$log"
  detail=""
  case "$c" in
    run)
      shot="${log%.log}-screenshot.png"
      if [ -s "$root/src/build/screenshot.png" ]; then
        cp "$root/src/build/screenshot.png" "$shot"
        read -r sky grass <<< "$(town_figures 2>> "$log" | tr '\n' ' ')"
        if awk -v sky="${sky:-0}" -v grass="${grass:-0}" 'BEGIN { exit !(sky >= 0.2 && grass >= 0.1) }'; then
          detail=" (screenshot: $shot; day sky $sky of the top, grass $grass of the bottom)"
        else
          status=failed; failed=1
          detail=" (no textured town in $shot: day sky ${sky:-unmeasured} of the view's top, grass ${grass:-unmeasured} of its bottom)"
        fi
      else
        status=failed; failed=1; detail=" (no screenshot)"
      fi ;;
    test)
      summary="$(grep -E 'tests passed, [0-9]+ tests failed out of' "$output" | tail -n 1)"
      detail=": ${summary:-no CTest summary}"
      [ "$status" = passed ] && [ -z "$summary" ] && { status=failed; failed=1; } ;;
  esac
  say "bash scripts/$c.sh: $status$detail [$(seconds_since "$started") s]"
  if [ "$c" = test ]; then
    # The names of the failed tests, one per line, as CTest lists them.
    sed -n '/^The following tests FAILED:/,/^Errors while running/p' "$output" | grep -E '^[[:space:]]+[0-9]+ - ' |
      sed 's/^[[:space:]]*/    /' || true
  fi
  rm -f "$output"
done
echo "full log: $log"
exit "$failed"
}
