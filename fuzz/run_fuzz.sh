#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + ASan + UBSan): the TGA reader and the PNG, JPEG and BMP
# gates, the latter checked against FLTK's decoders; runs each for the given number of seconds
# (default 60; the gates for gate-seconds if given) from a small seed corpus. Prints the execution counts.
# With gate-seconds 0 the gate target only reads each of its seeds once, as a fixed regression check: the
# test suite runs it that way, so that its outcome depends on the code alone, not on what a random search
# meets in a few seconds. Search the gates for new finds with a long run, e.g. fuzz/run_fuzz.sh 20 900.
# Usage: fuzz/run_fuzz.sh [seconds] [gate-seconds]
set -euo pipefail
seconds="${1:-60}"
gate_seconds="${2:-$seconds}"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
"$root/scripts/setup.sh" --for fuzz --packages
mkdir -p "$out/seeds" "$out/corpus" "$out/artifacts"

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -I"$root" $(fltk-config --cxxflags) \
  "$root/fuzz/tga_fuzz.cpp" "$root/resources/ImageReaders.cpp" "$root"/resources/ImageGate*.cpp \
  "$root/world/PlatformPosix.cpp" -o "$out/tga_fuzz" $(fltk-config --use-images --ldflags) -lpng -ljpeg -lz -lfontconfig
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -I"$root" $(fltk-config --cxxflags) "$root/fuzz/image_gate_fuzz.cpp" \
  "$root"/resources/ImageGate*.cpp -o "$out/image_gate_fuzz" $(fltk-config --use-images --ldflags) -lpng -ljpeg -lz

# Writes a file from hex digits (spaces allowed).
seed() {
  local name="$1"; shift
  local hex
  hex="$(echo "$*" | tr -d ' ')"
  printf "$(echo "$hex" | sed 's/../\\x&/g')" > "$out/seeds/$name.tga"
}
# Header fields: id, map type, image type, first entry (2), map length (2), entry bits,
# x and y origin (4), width (2), height (2), pixel depth, descriptor.
seed rgb24 "00 00 02 0000 0000 00 00000000 0200 0200 18 00  0000ff ff0000 00ff00 ffffff"
seed rgba32_top "00 00 02 0000 0000 00 00000000 0200 0100 20 28  102030ff c8000080"
seed rgb16 "00 00 02 0000 0000 00 00000000 0200 0100 10 01  ff7f 0080"
seed rgb15_mirror "00 00 02 0000 0000 00 00000000 0200 0100 0f 10  1f00 e003"
seed rle24 "00 00 0a 0000 0000 00 00000000 0300 0200 18 00  83 102030 01 ffffff 000000"
seed rle32_short "00 00 0a 0000 0000 00 00000000 0400 0400 20 08  82 01020380"
seed mapped8 "00 01 01 0000 0300 18 00000000 0200 0200 08 00  0000ff 00ff00 ff0000  00 01 02 05"
seed mapped_rle "00 01 09 0200 0200 10 00000000 0300 0100 08 20  ff7f 1f00  82 02"
seed grey8 "00 00 03 0000 0000 00 00000000 0200 0100 08 00  40 c0"
seed grey_rle "00 00 0b 0000 0000 00 00000000 0400 0100 08 00  83 80"
seed id_field "03 00 02 0000 0000 00 00000000 0100 0100 18 00  414243 112233"
seed truecolour_map "00 01 02 0000 0200 18 00000000 0100 0100 18 00  010203 040506 0a0b0c"
# Headers alone that declare 65535 x 65535 pixels: they must fail before anything is allocated.
seed huge_raw "00 00 02 0000 0000 00 00000000 ffff ffff 18 00"
seed huge_rle "00 00 0a 0000 0000 00 00000000 ffff ffff 20 08"

# An input of up to 4096 bytes holds at most 64 pixels per byte (full run-length packets of 1-byte
# values), so no image it can hold needs more than about 1 MB; a larger single allocation, or a
# resident size past 1 GB (sanitizer shadow included), counts as a crash.
cd "$out"
./tga_fuzz -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/artifacts/" \
  -max_len=4096 -malloc_limit_mb=16 -rss_limit_mb=1024 corpus seeds > "$out/fuzz.log" 2>&1 || { tail -60 "$out/fuzz.log"; exit 1; }
runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/fuzz.log" | grep -o '[0-9]*$')"
echo "tga_fuzz: $runs executions in $seconds s, no crash"

# The gates' seeds: small images of each kind the decoders take and files the fuzzer once found
# (fuzz/gate_seeds), the shipped PNG, JPEG and BMP images and a few hostile headers.
mkdir -p "$out/gate_seeds" "$out/gate_corpus"
cp "$root/fuzz/gate_seeds/"* "$root/Textures/Textures/"{metal003.png,roof1.jpg,Particle.bmp} "$out/gate_seeds/"
gate_seed() { printf "$(echo "$2" | tr -d ' ' | sed 's/../\\x&/g')" > "$out/gate_seeds/$1"; }
gate_seed png_huge "89504e470d0a1a0a 0000000d 49484452 0000ffff 0000ffff 0802000000 00000000"
gate_seed bmp_core "424d 3a000000 00000000 1a000000 0c000000 0200 0200 0100 1800 ffffff000000 0000 ff0000ff0000 0000"
gate_seed bmp_rle8 "424d 00000000 00000000 3e000000 28000000 803e0000 803e0000 0100 0800 01000000 00000000 00000000 00000000 02000000 00000000 00000000 ffffff00 0001"
# 4 x 4 run-length images that fill every pixel through each kind of run and escape.
gate_seed bmp_rle8_4x4 "424d 00000000 00000000 3e000000 28000000 04000000 04000000 0100 0800 01000000 00000000 00000000 00000000 02000000 00000000 ffffff00 00000000 0201 0000 000301000100 00020102 0301 0001"
gate_seed bmp_rle4_4x4 "424d 00000000 00000000 3e000000 28000000 04000000 04000000 0100 0400 02000000 00000000 00000000 00000000 02000000 00000000 ffffff00 00000000 0412 000512345000 0000 0712 0001"
# Inputs up to 64 KB; a passing file declares at most 512 x 512 pixels, so nothing needs much memory.
# Leaks count as crashes: the gates' own, and FLTK's on a file the gate lets through (FLTK's PNG class
# leaks at every file it fails on, which the gate must therefore refuse).
gate_options=(-print_final_stats=1 -artifact_prefix="$out/artifacts/" -max_len=65536 -malloc_limit_mb=64
              -rss_limit_mb=1024 -detect_leaks=1)
if [ "$gate_seconds" = 0 ]; then
  ./image_gate_fuzz "${gate_options[@]}" gate_seeds/* > "$out/gate_fuzz.log" 2>&1 || { tail -60 "$out/gate_fuzz.log"; exit 1; }
  echo "image_gate_fuzz: $(ls gate_seeds | wc -l) seeds read once, no crash"
  exit 0
fi
./image_gate_fuzz -max_total_time="$gate_seconds" "${gate_options[@]}" gate_corpus gate_seeds \
  > "$out/gate_fuzz.log" 2>&1 || { tail -60 "$out/gate_fuzz.log"; exit 1; }
runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/gate_fuzz.log" | grep -o '[0-9]*$')"
echo "image_gate_fuzz: $runs executions in $gate_seconds s, no crash"
