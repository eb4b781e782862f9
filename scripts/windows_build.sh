#!/usr/bin/env bash
# Builds the Windows packages on Debian: quorvex-VERSION-windows-x86_64.zip and quorvex-VERSION-setup.exe,
# cross-compiled with mingw-w64 against FLTK 1.4 and GLEW built from Debian's source packages.
# Usage: scripts/windows_build.sh [--test] [build-dir]   (default build-dir: build-windows)
#   --test  also build the unit tests and run them under Wine, then the packages' end-to-end test
# FLTK, GLEW and GoogleTest are built once into build-dir/deps; a second run builds only what changed.
# JOBS=N limits the parallel compiles, CTEST_JOBS=N (default 4) the tests run at once under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-windows"
testing=""
while [ $# -gt 0 ]; do
  case "$1" in
    --test) testing=1; shift ;;
    -*) echo "windows_build.sh: unknown option $1" >&2; exit 2 ;;
    *) build="$(mkdir -p "$1" && cd "$1" && pwd)"; shift ;;
  esac
done
jobs="${JOBS:-$(nproc)}"
deps="$build/deps"
toolchain="$root/cmake/WindowsToolchain.cmake"
say() { echo "windows_build.sh: $*"; }

"$root/scripts/setup.sh" --for windows --packages

# ---------------------------------------------------------------------------------------------
# FLTK and GLEW: Debian's source packages, from the release of this machine's archive that serves each
# complete, fetched through an apt configuration of our own (the machine's apt is not touched).

fltk_source=fltk1.4/forky
glew_source=glew/bookworm
# Built once; the stamp names what was built, so another choice of sources builds again.
stamp="$fltk_source $glew_source googletest $(sha256sum "$toolchain" | cut -c1-16)"

fetch_sources() {   # fetch_sources <dir>: the source packages' files, checksums verified by apt
  local apt="$build/apt" mirror
  # shellcheck source=debian_archive.bash
  source "$root/scripts/debian_archive.bash"
  mirror="$(debian_mirror)" ||
    { echo "windows_build.sh: no Debian archive in the apt sources; set QUORVEX_DEBIAN_MIRROR" >&2; exit 1; }
  mkdir -p "$apt/lists/partial" "$apt/parts" "$apt/cache/archives/partial" "$1"
  : > "$apt/sources.list"
  local suite
  for suite in "${fltk_source#*/}" "${glew_source#*/}"; do
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" >> "$apt/sources.list"
  done
  local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1
                 -o "APT::Sandbox::User=$(id -un)")
  say "fetching the sources of $fltk_source and $glew_source from $mirror"
  apt-get "${options[@]}" -qq update > /dev/null
  (cd "$1" && apt-get "${options[@]}" -qq source --download-only "$fltk_source" "$glew_source" > /dev/null)
}

cross_cmake() {   # cross_cmake <source> <build> [options...]: configure, build and install into deps
  local source="$1" dir="$2"; shift 2
  cmake -S "$source" -B "$dir" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DQUORVEX_WINDOWS_PREFIX="$deps" -DCMAKE_INSTALL_PREFIX="$deps" "$@" > "$dir.log"
  cmake --build "$dir" -j "$jobs" >> "$dir.log"
  cmake --install "$dir" >> "$dir.log"
}

if [ "$(cat "$deps/.built" 2>/dev/null)" != "$stamp" ]; then
  started=$(date +%s)
  rm -rf "$deps" "$build/deps-build"
  work="$build/deps-build"
  fetch_sources "$work/sources"
  mkdir -p "$work/fltk" "$work/glew"
  tar -xf "$work"/sources/fltk1.4_*.orig.tar.* -C "$work/fltk" --strip-components=1
  tar -xf "$work"/sources/glew_*.orig.tar.* -C "$work/glew" --strip-components=1
  # Static FLTK with its own zlib, libpng and libjpeg (there are no Windows builds of those in Debian).
  say "building FLTK (log: $work/fltk-build.log)"
  cross_cmake "$work/fltk" "$work/fltk-build" -DFLTK_BUILD_SHARED_LIBS=OFF -DFLTK_BUILD_TEST=OFF \
    -DFLTK_BUILD_EXAMPLES=OFF -DFLTK_BUILD_FLUID=OFF -DFLTK_BUILD_FLTK_OPTIONS=OFF -DFLTK_BUILD_FORMS=OFF \
    -DFLTK_BUILD_HTML_DOCS=OFF -DFLTK_BUILD_PDF_DOCS=OFF -DFLTK_USE_SYSTEM_ZLIB=OFF \
    -DFLTK_USE_SYSTEM_LIBPNG=OFF -DFLTK_USE_SYSTEM_LIBJPEG=OFF
  say "building GLEW (log: $work/glew-build.log)"
  cross_cmake "$work/glew/build/cmake" "$work/glew-build" -DBUILD_SHARED_LIBS=OFF -DBUILD_UTILS=OFF
  # GoogleTest for the unit tests, from the sources libgtest-dev installs.
  say "building GoogleTest (log: $work/googletest-build.log)"
  cross_cmake /usr/src/googletest "$work/googletest-build" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
  # The licences the packages carry, from the sources the libraries were built from.
  mkdir -p "$deps/licences"
  cp "$work/fltk/COPYING" "$deps/licences/FLTK.txt"
  cp "$work/glew/LICENSE.txt" "$deps/licences/GLEW.txt"
  cp "$work/fltk/zlib/README" "$deps/licences/zlib.txt"
  cp "$work/fltk/png/LICENSE" "$deps/licences/libpng.txt"
  cp "$work/fltk/jpeg/README" "$deps/licences/libjpeg.txt"
  echo "$stamp" > "$deps/.built"
  rm -rf "$work"
  say "FLTK, GLEW and GoogleTest built in $(($(date +%s) - started)) s"
fi

# ---------------------------------------------------------------------------------------------
# The program and its packages; with --test also the unit tests. Ninja builds only what changed.

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUORVEX_WINDOWS_PREFIX="$deps" -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tools/test/wine/run.sh" > /dev/null
fi
targets=(all)
[ -n "$testing" ] && targets+=(unit_tests)
# Ninja's lines for a start with nothing to build are left out, as scripts/setup.sh does.
(cd "$build" && ninja -j"$jobs" "${targets[@]}") |
  { grep -v -e "^\[0/[0-9]*\] Re-checking globbed directories\.\.\.$" -e "^ninja: no work to do\.$" || true; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
zip="$build/quorvex-$version-windows-x86_64.zip"
setup="$build/quorvex-$version-setup.exe"
say "$zip"
say "$setup"
[ -n "$testing" ] || exit 0

# ---------------------------------------------------------------------------------------------
# The tests under Wine, in a virtual display: a fresh Wine prefix for the unit tests, then the packages'
# end-to-end test (it makes prefixes of its own).

# The prefix lies outside the tree: its dosdevices/z: leads to /, which no search of the tree may follow.
wine_home="$(mktemp -d)"
# wineserver -k fails when no server runs; under set -e that would become the script's status.
trap 'WINEPREFIX="$wine_home/prefix" wineserver -k 2>/dev/null || true; rm -rf "$wine_home"' EXIT
# A home of its own too, so that Wine links no folder of the prefix into the caller's.
mkdir "$wine_home/home"
export WINEPREFIX="$wine_home/prefix" WINEDEBUG=-all HOME="$wine_home/home"
say "making a Wine prefix for the unit tests"
wineboot -i > /dev/null 2>&1 && wineserver -w
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j"${CTEST_JOBS:-4}" || status=1
# ctest names the skipped tests; the reason each gave is in its log (the line after "Skipped").
say "skipped under Wine, with their reasons:"
awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
     /: Skipped\r?$/ { getline reason; sub(/\r$/, "", reason); print "  " name ": " reason }' \
    "$build/Testing/Temporary/LastTest.log"
wineserver -k 2>/dev/null || true
bash "$root/tests/e2e/windows/packages.sh" "$zip" "$setup" || status=1
exit "$status"
