// libFuzzer target for the TGA reader: the input bytes are read as a TGA file from memory. Any declared
// size is taken: one the input cannot hold must fail before its pixel array is allocated, which the
// run script enforces with libFuzzer's malloc and RSS limits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "resources/ImageReaders.h"

static void readOnce(const uint8_t* data, size_t size, int components)
{
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return;
    int width = -7, height = -7;
    unsigned char* pixels = readTGAFromFile(file, width, height, components);
    std::fclose(file);
    if (!pixels) {
        // Failures leave the sizes alone.
        if (width != -7 || height != -7)
            std::abort();
        return;
    }
    const int declaredWidth = data[12] | (data[13] << 8);
    const int declaredHeight = data[14] | (data[15] << 8);
    if (width != declaredWidth || height != declaredHeight)
        std::abort();
    // Touch every byte so that an array shorter than promised shows up under ASan.
    unsigned sum = 0;
    const size_t bytes = static_cast<size_t>(width) * height * components;
    for (size_t i = 0; i < bytes; ++i)
        sum += pixels[i];
    // Premultiplied alpha: no colour channel may exceed its alpha.
    if (components == 4)
        for (size_t i = 0; i < bytes; i += 4)
            if (pixels[i] > pixels[i + 3] || pixels[i + 1] > pixels[i + 3] || pixels[i + 2] > pixels[i + 3])
                std::abort();
    delete[] pixels;
    (void)sum;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    readOnce(data, size, 4);
    readOnce(data, size, 3);
    return 0;
}
