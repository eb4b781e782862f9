// The gate for PNG, JPEG and BMP files: each file is checked from its own bytes before FLTK's decoder
// (libpng, libjpeg or FLTK's own BMP reader) sees it. The gate refuses at least what the decoder fails on:
// a file it passes, the decoder reads through to the last row as 8-bit RGB of the gate's sizes. The
// other way round is not promised: the gate also refuses some files a decoder would read.
// No GL and no FLTK here: the gates only read bytes, so tests and the fuzzer run them directly.
// Each rule names the library function or constant it follows; the rules were checked against libpng
// 1.6.39, libjpeg-turbo 2.1.5 and FLTK 1.3.8 (Debian 12); the constants they name are the same in
// Debian 13 (libpng 1.6.48, libjpeg-turbo 2.1.5) and 14 (libpng 1.6.59, libjpeg-turbo 3.1.3), and FLTK
// 1.4.4 reads BMP icons as 1.3.8 does.
#pragma once
#include <cstdio>

// The largest width or height an image may declare, in pixels. Our images are at most 256 on a side;
// an image of 8192 x 8192 already costs about 740 MB while it is read (the decoder's RGB copy, then
// the RGBA and the flipped arrays), which is as much as one texture can sensibly take on a desktop.
const long kLargestImageSide = 8192;

// The most scans a JPEG may hold. Every scan makes libjpeg walk every block of its components
// again, so the count bounds the work. libjpeg's own progressive script writes 10 scans (6 for grey);
// 100 leaves ten times that for hand-written scripts and keeps an 8192 x 8192 image within seconds,
// where a file of thousands of scans costs a minute at every read.
const int kMostJpegScans = 100;

enum class GateVerdict {
    Refused,   // the decoder might refuse it, fail part-way or take more than it may: not decoded
    NotRgb,    // sound, but the decoder would not give 8-bit RGB (alpha, grey): not decoded either
    Passed,    // the decoder reads it through to the last row, as 8-bit RGB
};

// The verdict with the sizes the decoder will report (0 when Refused).
struct GateResult {
    GateVerdict verdict = GateVerdict::Refused;
    long width = 0, height = 0;
};

// Each takes an open, seekable stream (its position is left anywhere). Both sizes must lie from 1 to
// largestSide and the file must be long enough for them: uncompressed data whole, compressed data at
// least the declared size divided by the format's greatest compression ratio.
// PNG: every chunk's checksum and length, the chunk order libpng insists on; then, for an RGB image,
// the compressed stream inflated as libpng inflates it (a row per call, with the window the stream's
// header declares) to exactly the rows the header declares, ending with its checksum.
GateResult pngGate(FILE* file, long largestSide = kLargestImageSide);
// JPEG: every marker to the end of the image: a Huffman-coded baseline, extended or progressive frame of
// 1 or 3 components; its tables, each scan's parameters and tables, at most kMostJpegScans scans.
// Entropy-coded data itself is not decoded: libjpeg fills damaged or missing data and goes on.
GateResult jpegGate(FILE* file, long largestSide = kLargestImageSide);
// BMP: the info header (the 12-byte core one, or Windows' 40-byte one and its longer versions), the
// palette within what the bit depth allows, the pixel data whole (run-length: 2 bytes per 255 pixels).
// A 32-bit image, and one FLTK reads as an icon with a mask, decode with alpha.
GateResult bmpGate(FILE* file, long largestSide = kLargestImageSide);
