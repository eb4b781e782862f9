// Byte reading shared by the gates (ImageGate.h): the BMP gate's little-endian fields and whole reads,
// and for all three the stream's length and the bound on an image's sides.
#pragma once
#include <cstdint>
#include <cstdio>

namespace imageGate {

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
