#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that a command needs (only those missing), then configures and
# builds. Each command asks only for its own needs, and no package name is tied to one release.
# Usage: scripts/setup.sh [--for NEED]... [--packages | --print] [build-dir]   (default: run, build)
#   NEED        run (build and run the program; the default), test, soak, memcheck, sanitize, fuzz, bench,
#               release (the release check's own tools; it builds nothing here),
#               windows (the Windows cross build and its tests under Wine; scripts/windows_build.sh builds)
#   --packages  install the packages only, build nothing (used by the measuring scripts)
#   --print     print the packages computed on this machine, which are missing and the build targets;
#               change nothing
# Works as root, or as a normal user through sudo.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
mode=build
needs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --for) needs+=("${2:?--for needs a name}"); shift 2 ;;
    --packages) mode=packages; shift ;;
    --print) mode=print; shift ;;
    -*) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
[ ${#needs[@]} -gt 0 ] || needs=(run)

# ---------------------------------------------------------------------------------------------
# What each command needs

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
in_archive() { apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ && $2 != "(none)" { found = 1 } END { exit !found }'; }

# FLTK: 1.4 where it is installed or the archive has it (it scales with the desktop and speaks Wayland),
# else 1.3. The two development packages conflict; an installed 1.4 is never swapped for 1.3, and the
# build uses whichever is installed (its fltk-config).
fltk_dev=libfltk1.3-dev
if installed libfltk1.4-dev || in_archive libfltk1.4-dev; then fltk_dev=libfltk1.4-dev; fi
building=(g++ cmake make pkg-config "$fltk_dev" libglew-dev libglu1-mesa-dev libgl1-mesa-dri
          libpng-dev libjpeg-dev zlib1g-dev libx11-dev libfontconfig-dev ninja-build)
virtual_display=(xvfb xauth)
has_display() { [ -n "${DISPLAY:-}" ]; }

declare -A command_of=([run]=scripts/run.sh [test]=scripts/test.sh [soak]=scripts/soak.sh
  [memcheck]=scripts/memcheck_run.sh [sanitize]=scripts/sanitize_run.sh [fuzz]=fuzz/run_fuzz.sh
  [bench]=bench/run_bench.sh [release]=scripts/release_check.sh [windows]=scripts/windows_build.sh)

packages=()
declare -A needed_by=()
want_fuzzer_runtime=""
add() {   # add <command> <package>...
  local command="$1" p; shift
  for p in "$@"; do
    [ -n "${needed_by[$p]:-}" ] && continue
    needed_by[$p]="$command"
    packages+=("$p")
  done
}

for need in "${needs[@]}"; do
  command="${command_of[$need]:-}"
  [ -n "$command" ] || { echo "setup.sh: unknown need '$need' (run, test, soak, memcheck, sanitize, fuzz, bench, release, windows)" >&2; exit 2; }
  case "$need" in release|windows) ;; *) add "$command" "${building[@]}" ;; esac
  case "$need" in
    run)      # without a display the program runs under Xvfb and leaves a screenshot
              has_display || add "$command" "${virtual_display[@]}" imagemagick ;;
    test)     # always under Xvfb; end-to-end scripts drive the window; the fuzz smoke test needs clang
              # desktop-file-utils checks the installed menu entry; cpack needs dpkg-dev's dpkg-shlibdeps and
              # file for the package's dependencies; x11-utils (xprop, xwininfo) shows the window's class and place;
              # lintian judges the package, man-db shows its manual page; openbox is a window manager that
              # keeps Print for itself; librsvg2-bin draws the icon to compare; appstream validates the metainfo;
              # locales holds the sources from which the build compiles the Turkish locale the image tests use
              add "$command" libgtest-dev "${virtual_display[@]}" xdotool imagemagick clang desktop-file-utils dpkg-dev file \
                  x11-utils lintian man-db openbox librsvg2-bin appstream locales
              # with FLTK 1.4 the town is also tried on Wayland, under weston nested in the virtual display
              [ "$fltk_dev" = libfltk1.4-dev ] && add "$command" weston
              want_fuzzer_runtime="${want_fuzzer_runtime:-$command}" ;;
    soak|sanitize)
              has_display || add "$command" "${virtual_display[@]}"
              add "$command" xdotool imagemagick ;;   # g++ brings its own sanitizer runtimes
    memcheck) has_display || add "$command" "${virtual_display[@]}"
              add "$command" xdotool valgrind ;;
    fuzz)     add "$command" clang
              want_fuzzer_runtime="${want_fuzzer_runtime:-$command}" ;;
    bench)    add "$command" "${virtual_display[@]}" ;;
    release)  # makes the other release's root; the build happens inside it
              add "$command" debootstrap debian-archive-keyring ;;
    windows)  # mingw-w64 in the posix thread model (GoogleTest needs std::mutex); windres makes the resources;
              # icoutils the window icon; apt fetches FLTK's and GLEW's sources, libgtest-dev has GoogleTest's;
              # NSIS makes the installer; the tests run under wine64 in a virtual display, driven by xdotool,
              # and ImageMagick compares the program's pictures
              add "$command" g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 cmake ninja-build \
                  debian-archive-keyring icoutils nsis libgtest-dev wine wine64 "${virtual_display[@]}" xdotool imagemagick ;;
  esac
done

# ---------------------------------------------------------------------------------------------
# Package queries and installation

# libFuzzer and the sanitizers for clang ship in a package named after clang's major version
# (libclang-rt-14-dev with clang 14); some releases also have an unversioned one. The installed clang
# decides, so the name is worked out here rather than written down.
fuzzer_runtime() {
  local major candidate
  major="$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
  # Before clang is installed: the version that the archive's clang package would bring.
  [ -n "$major" ] ||
    major="$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)"
  if [ -z "$major" ]; then
    echo "libclang-rt-N-dev"   # no clang and no package lists to tell
    return
  fi
  for candidate in "libclang-rt-$major-dev" libclang-rt-dev; do
    installed "$candidate" && { echo "$candidate"; return; }
  done
  for candidate in "libclang-rt-$major-dev" libclang-rt-dev; do
    in_archive "$candidate" && { echo "$candidate"; return; }
  done
  echo "libclang-rt-$major-dev"   # in no archive: reported as missing below
}

missing_of() {   # sets `missing` to those of the given packages that are not installed: one query for all
  local p name status
  local -A present=()
  missing=()
  [ $# -gt 0 ] || return 0
  while IFS=$'\t' read -r name status; do
    [ "$status" = "install ok installed" ] && present[$name]=1
  done < <(dpkg-query -W -f='${Package}\t${Status}\n' "$@" 2>/dev/null || true)
  for p in "$@"; do [ -n "${present[$p]:-}" ] || missing+=("$p"); done
}

# For a user who cannot install: the reason, then the one command that installs exactly the missing
# packages, on a line of its own to hand to whoever administers the machine.
cannot_install() {   # cannot_install <reason> <package>...
  local reason="$1"; shift
  echo "setup.sh: $reason (needed by ${needed_by[$1]}); as root, run:" >&2
  echo "  apt-get install -y $*" >&2
  exit 1
}

updated=""
install() {   # install <package>...: one clear line and exit status 1 when one cannot be had
  local p sudo_cmd=()
  [ $# -gt 0 ] || return 0
  if ! command -v apt-get > /dev/null || ! command -v dpkg-query > /dev/null; then
    echo "setup.sh: no apt-get here; install $* yourself (needed by ${needed_by[$1]})" >&2
    exit 1
  fi
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo > /dev/null || cannot_install "installing $* needs root or sudo" "$@"
    sudo_cmd=(sudo)
  fi
  if [ -z "$updated" ]; then
    "${sudo_cmd[@]}" apt-get update -qq ||
      { [ ${#sudo_cmd[@]} -gt 0 ] && cannot_install "sudo apt-get update failed" "$@"; exit 1; }
    updated=1
  fi
  for p in "$@"; do
    in_archive "$p" ||
      { echo "setup.sh: package $p is not in the package archive (needed by ${needed_by[$p]})" >&2; exit 1; }
  done
  echo "Installing: $*"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" ||
    { [ ${#sudo_cmd[@]} -gt 0 ] && cannot_install "sudo apt-get install failed" "$@"; exit 1; }
}

# What a build makes: the default target `all` is what the package holds, so that `cpack` and
# `cmake --install` find every file after a run; xclose closes the window and swapcount counts its
# frames (scripts/run.sh without a display, the measuring scripts). The tests need everything.
targets=(all xclose swapcount)
for need in "${needs[@]}"; do [ "$need" = test ] && targets=(all everything); done
[ "${needs[*]}" = release ] && targets=()

if [ "$mode" = print ]; then
  [ -n "$want_fuzzer_runtime" ] && add "$want_fuzzer_runtime" "$(fuzzer_runtime)"
  missing_of "${packages[@]}"
  echo "packages for ${needs[*]}: ${packages[*]}"
  echo "missing: ${missing[*]:-none}"
  echo "targets: ${targets[*]:-none}"
  exit 0
fi

# The fuzzer runtime that goes with the clang to be installed is installed with it, so that a user who
# cannot install is told every missing package at once.
if [ -n "$want_fuzzer_runtime" ]; then
  runtime="$(fuzzer_runtime)"
  [ "$runtime" = libclang-rt-N-dev ] || add "$want_fuzzer_runtime" "$runtime"
fi
missing_of "${packages[@]}"
install "${missing[@]}"
# The runtime's name depends on the clang just made sure of.
if [ -n "$want_fuzzer_runtime" ]; then
  runtime="$(fuzzer_runtime)"
  add "$want_fuzzer_runtime" "$runtime"
  installed "$runtime" || install "$runtime"
fi
[ "$mode" = packages ] && exit 0
case "${needs[*]}" in release|windows) exit 0 ;; esac

# ---------------------------------------------------------------------------------------------
# Configure and build the targets above with Ninja. Ninja works out what changed from the files
# the build reads (sources, headers, the texture generator) and runs CMake again itself when a build
# file changed, so a second start with nothing to build costs it a few milliseconds.

# CMake keeps the generator a build directory was first configured with and refuses another, so one
# configured for make (an older checkout's build/, or one made by hand) is configured again from scratch.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=Ninja" "$build/CMakeCache.txt"; then
  echo "setup.sh: configuring $build again, for Ninja"
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
# Ninja's lines for a start with nothing to build (the check of the source directories CMake lists
# files from, "no work to do") are left out; what it builds and any error show, each line as it comes
# when the output is a pipe or a file (a CI log).
(cd "$build" && ninja -j"$(nproc)" "${targets[@]}") |
  { grep --line-buffered -v -e "^\[0/[0-9]*\] Re-checking globbed directories\.\.\.$" -e "^ninja: no work to do\.$" || true; }
