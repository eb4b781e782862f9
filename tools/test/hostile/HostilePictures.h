// Images that a user might drop into the texture directory and that cost the program dearly: each is
// built in memory as the bytes of a file, small on disk however large the image it declares. The PNG
// chunk builder is shared with the tests that build PNG files of their own.
#pragma once
#include <cstdint>
#include <string>

// One PNG chunk: its length, type, data and the CRC-32 of type and data.
std::string pngChunk(const std::string& type, const std::string& data);
// The IHDR chunk of an image of the given sides, bit depth, colour type and interlace method.
std::string pngHeaderChunk(uint32_t width, uint32_t height, int depth, int colorType, int interlace = 0);

// A PNG of flat rows (each row's bytes from `rowByte`, filter 0) with the given sides, bit depth and
// colour type (2 RGB, 6 RGBA), compressed with zlib. `wrongAdler` spoils the stream's closing Adler-32.
std::string flatPng(uint32_t width, uint32_t height, int depth, int colorType, bool wrongAdler = false);

// An 8-bit RGB PNG whose zlib header declares a 256-byte window while its rows (`height` of `width`
// pixels, every row the same 300-odd patterned bytes) are compressed with matches a whole row back:
// a 32 KB window reads it through, zlib with the declared window stops at the second row.
std::string narrowWindowPng(uint32_t width, uint32_t height);

// A progressive JPEG of `side` x `side` flat grey pixels (a multiple of 16; chroma at half resolution)
// written scan by scan: one DC scan, then for each component and coefficient a first scan at bit 13
// and its thirteen refinements, then the last refinement repeated until there are `scans` scans in all
// (at least 2647). `damageLast` gives the last scan a successive-approximation bit of 14, which the
// decoder refuses once it has read every scan before it.
std::string manyScanJpeg(uint32_t side, int scans, bool damageLast);
