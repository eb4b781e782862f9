// libFuzzer target for the gates of PNG, JPEG and BMP files: the input bytes go to each gate as a file in
// memory. A gate (libpng and libjpeg run by it included) must never read outside the input, leak or
// hang. What it decides is then checked against FLTK's own class, which reads the same bytes from a file
// as the program does: a file the gate passes must decode in full, as 8-bit RGB of the sizes the gate
// gave, without a leak; a file it finds not RGB must not decode to RGB. The property is one-way: a file
// the gate refuses is not decoded at all.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <FL/Fl.H>
#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_PNG_Image.H>

#include "resources/ImageGate.h"

namespace {

const long kBound = 512;   // small, so that passing files are cheap to decode

GateResult gateOn(GateResult (*gate)(FILE*, long), const uint8_t* data, size_t size)
{
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return {};
    const GateResult result = gate(file, kBound);
    std::fclose(file);
    return result;
}

void quiet(const char*, ...) {}

// The path of a file in memory that holds the input: FLTK's image classes read it as any file.
const char* inputFile(const uint8_t* data, size_t size)
{
    static int fd = -1;
    static char path[64];
    if (fd < 0) {
        fd = memfd_create("image", 0);
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        Fl::warning = quiet;   // the decoders' complaints about a refused file
        Fl::error = quiet;
    }
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return path;
}

template <class FltkImage>
void checkAgainstDecoder(GateResult (*gate)(FILE*, long), const uint8_t* data, size_t size)
{
    const GateResult result = gateOn(gate, data, size);
    if (result.verdict == GateVerdict::Refused)
        return;
    if (result.width < 1 || result.width > kBound || result.height < 1 || result.height > kBound)
        std::abort();
    if (result.verdict == GateVerdict::Passed) {
        FltkImage image(inputFile(data, size));
        const bool rgb = image.w() > 0 && image.h() > 0 && image.d() == 3 && image.count() > 0 && image.data()[0];
        if (!rgb || image.w() != result.width || image.h() != result.height)
            std::abort();
        return;
    }
    // Not RGB is told from the header, so FLTK may still fail on the data, and its PNG class leaks when
    // it does; the program never hands it such a file, so that leak is not looked for.
    __lsan_disable();
    {
        FltkImage image(inputFile(data, size));
        if (image.w() > 0 && image.h() > 0 && image.d() == 3 && image.count() > 0 && image.data()[0])
            std::abort();
    }
    __lsan_enable();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    checkAgainstDecoder<Fl_PNG_Image>(pngGate, data, size);
    checkAgainstDecoder<Fl_JPEG_Image>(jpegGate, data, size);
    checkAgainstDecoder<Fl_BMP_Image>(bmpGate, data, size);
    return 0;
}
