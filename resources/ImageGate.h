// The size gate for PNG, JPEG and BMP files: each file's own header is checked against what the file
// holds before the toolkit's decoder sees it, since the decoders allocate whatever a header asks.
// No GL and no toolkit here: the gates only read bytes, so tests and the fuzzer run them directly.
#pragma once
#include <cstdio>

// The largest width or height a picture may declare, in pixels. Our pictures are at most 256 on a side;
// a picture of 8192 x 8192 already costs about 740 MB while it is read (the decoder's RGB copy, then
// the RGBA and the flipped arrays), which is as much as one texture can sensibly take on a desktop.
const long kLargestPictureSide = 8192;

// Each returns true when the file (an open, seekable stream; its position is left anywhere) is a file
// of that format whose declared size the decoder may allocate: both sizes from 1 to largestSide, and
// the file long enough for that size: uncompressed data whole, compressed data at least the declared
// size divided by the format's greatest compression ratio.
// PNG: also every chunk's checksum, the chunk order the decoder insists on, and the compressed stream
// inflated (into a small scratch buffer) to exactly the rows the header declares, so that the toolkit's
// reader, which leaks at every failure part-way, only sees files it reads through.
bool pngPassesGate(FILE* file, long largestSide = kLargestPictureSide);
// JPEG: the first frame header (SOF) of a Huffman-coded baseline, extended or progressive file.
bool jpegPassesGate(FILE* file, long largestSide = kLargestPictureSide);
// BMP: the info header (the 12-byte core one, or Windows' 40-byte one and its longer versions), the
// palette within what the bit depth allows, the pixel data whole (run-length: 2 bytes per 255 pixels).
bool bmpPassesGate(FILE* file, long largestSide = kLargestPictureSide);
