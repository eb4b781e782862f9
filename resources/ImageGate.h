// The gate for PNG, JPEG and BMP files: each file is checked from its own bytes before the toolkit's
// decoder sees it, so that the decoder only ever gets files it reads through to the last row as 8-bit RGB.
// No GL and no toolkit here: the gates only read bytes, so tests and the fuzzer run them directly.
#pragma once
#include <cstdio>

// The largest width or height a picture may declare, in pixels. Our pictures are at most 256 on a side;
// a picture of 8192 x 8192 already costs about 740 MB while it is read (the decoder's RGB copy, then
// the RGBA and the flipped arrays), which is as much as one texture can sensibly take on a desktop.
const long kLargestPictureSide = 8192;

// The most scans a JPEG may hold. Every scan makes the decoder walk every block of its components
// again, so the count bounds the work. libjpeg's own progressive script writes 10 scans (6 for grey);
// 100 leaves ten times that for hand-written scripts and keeps an 8192 x 8192 picture within seconds,
// where a file of thousands of scans costs a minute at every read.
const int kMostJpegScans = 100;

enum class GateVerdict {
    Refused,   // the decoder would refuse it, fail part-way or take more than it may: not decoded
    NotRgb,    // sound, but the decoder would not give 8-bit RGB (alpha, grey): not decoded either
    Passed,    // the decoder reads it through to the last row, as 8-bit RGB
};

// The verdict with the sizes the header declares (0 when Refused).
struct GateResult {
    GateVerdict verdict = GateVerdict::Refused;
    long width = 0, height = 0;
};

// Each takes an open, seekable stream (its position is left anywhere). Both sizes must lie from 1 to
// largestSide and the file must be long enough for them: uncompressed data whole, compressed data at
// least the declared size divided by the format's greatest compression ratio.
// PNG: every chunk's checksum and length, the chunk order the decoder insists on; then, for an RGB
// picture, the compressed stream inflated (into one row at a time, as the decoder does, with the window
// the stream's header declares) to exactly the rows the header declares, ending with its checksum.
GateResult pngGate(FILE* file, long largestSide = kLargestPictureSide);
// JPEG: every marker to the end of the image: a Huffman-coded baseline, extended or progressive frame of
// 1 or 3 components; its tables, each scan's parameters and tables, at most kMostJpegScans scans.
// Entropy-coded data itself is not decoded: the decoder fills damaged or missing data and goes on.
GateResult jpegGate(FILE* file, long largestSide = kLargestPictureSide);
// BMP: the info header (the 12-byte core one, or Windows' 40-byte one and its longer versions), the
// palette within what the bit depth allows, the pixel data whole (run-length: 2 bytes per 255 pixels).
// A 32-bit picture decodes with alpha.
GateResult bmpGate(FILE* file, long largestSide = kLargestPictureSide);
