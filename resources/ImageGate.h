// The gate for PNG, JPEG and BMP files, run before FLTK's image classes read them. PNG and JPEG files are
// judged by libpng and libjpeg themselves, the libraries FLTK decodes them with: each is read here as
// Fl_PNG_Image and Fl_JPEG_Image read it, through to the last row, with the libraries' error handlers
// returning instead of ending the read, and within bounds checked before any large allocation. BMP
// files, which FLTK reads with code of its own, are checked from their bytes against what Fl_BMP_Image
// reads (FLTK 1.3.8 and 1.4.4 alike). A file the gate passes, FLTK reads through to the last row as
// 8-bit RGB of the gate's sizes; the gate refuses what FLTK fails on and what exceeds the bounds.
// No GL and no FLTK here, so tests and the fuzzer run the gates directly.
#pragma once
#include <cstdio>

// The largest width or height an image may declare, in pixels. Our images are at most 256 on a side;
// an image of 8192 x 8192 already costs about 740 MB while it is read (the decoder's RGB copy, then
// the RGBA and the flipped arrays), which is as much as one texture can sensibly take on a desktop.
const long kLargestImageSide = 8192;

// The most scans a JPEG may hold. Every scan makes libjpeg walk every block of its components
// again, so the count bounds the work. libjpeg's own progressive script writes 10 scans (6 for grey);
// 100 leaves ten times that for hand-written scripts and keeps an 8192 x 8192 image within seconds,
// where a file of thousands of scans costs a minute at every read. (libjpeg-turbo's djpeg -maxscans
// counts them the same way, in a progress monitor.)
const int kMostJpegScans = 100;

enum class GateVerdict {
    Refused,   // the decoder might refuse it, fail part-way or take more than it may: not decoded
    NotRgb,    // the decoder would not give 8-bit RGB (alpha, grey), as the header shows: not decoded either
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
// PNG: libpng reads the chunks up to the image data; an image FLTK would give alpha or grey is NotRgb
// from there, any other is read row by row and to the end chunk. libpng's own leniency holds: damage
// it only warns of (a bad checksum on an ancillary chunk, data after the stream's end or the end chunk)
// passes, as it does in FLTK.
GateResult pngGate(FILE* file, long largestSide = kLargestImageSide);
// JPEG: libjpeg decodes every scanline as RGB, at most kMostJpegScans scans, and reads on to the end
// of the image. What libjpeg only warns of (stray bytes between markers, damaged or missing
// entropy-coded data, which it fills) passes.
GateResult jpegGate(FILE* file, long largestSide = kLargestImageSide);
// BMP: the info header (the 12-byte core one, or Windows' 40-byte one and its longer versions), the
// palette within what the bit depth allows, the pixel data whole (run-length: at least 2 bytes per 255
// pixels, and runs that fill every pixel as FLTK walks them, before the end of the file).
// A 32-bit image, and one FLTK reads as an icon with a mask, decode with alpha.
GateResult bmpGate(FILE* file, long largestSide = kLargestImageSide);
