// Byte reading shared by the PNG, JPEG and BMP gates (ImageGate.h): fixed-width fields of either byte
// order, whole reads, the stream's length and the bound on an image's sides.
#pragma once
#include <cstdint>
#include <cstdio>

namespace imageGate {

inline uint32_t bigEndian16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
inline uint32_t bigEndian32(const unsigned char* p) { return bigEndian16(p) << 16 | bigEndian16(p + 2); }
inline uint32_t littleEndian16(const unsigned char* p) { return p[0] | uint32_t(p[1]) << 8; }
inline uint32_t littleEndian32(const unsigned char* p) { return littleEndian16(p) | littleEndian16(p + 2) << 16; }

inline bool readBytes(FILE* file, void* into, size_t count) { return std::fread(into, 1, count, file) == count; }

// The stream's length in bytes, or -1; the position goes back to the start.
inline long streamLength(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

inline bool sideWithin(long long side, long largestSide) { return side >= 1 && side <= largestSide; }

} // namespace imageGate
