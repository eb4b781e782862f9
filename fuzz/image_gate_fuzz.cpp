// libFuzzer target for the size gates of PNG, JPEG and BMP files: the input bytes are given to each gate
// as a file in memory. A gate must never read outside the input or hang, and a file it lets through
// must declare sides within the bound it was given (checked here from the fixed header fields).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "resources/ImageGate.h"

namespace {

const long kBound = 512;   // small, so that passing files are cheap to inflate

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
int32_t littleEndian32(const uint8_t* p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

bool passes(bool (*gate)(FILE*, long), const uint8_t* data, size_t size)
{
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return false;
    const bool passed = gate(file, kBound);
    std::fclose(file);
    return passed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (passes(pngPassesGate, data, size)) {
        // IHDR is the first chunk: its width and height follow the signature and the chunk's head.
        if (size < 24 || bigEndian32(data + 16) - 1 >= kBound || bigEndian32(data + 20) - 1 >= kBound)
            std::abort();
    }
    if (passes(bmpPassesGate, data, size)) {
        const uint32_t infoSize = size >= 18 ? uint32_t(data[14] | data[15] << 8) : 0;
        const long width = infoSize == 12 ? (data[18] | data[19] << 8) : littleEndian32(data + 18);
        const long height = infoSize == 12 ? (data[20] | data[21] << 8) : std::labs(littleEndian32(data + 22));
        if (width < 1 || width > kBound || height < 1 || height > kBound)
            std::abort();
    }
    passes(jpegPassesGate, data, size);
    return 0;
}
