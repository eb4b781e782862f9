// The BMP gate: the headers, palette and data length as FLTK's Fl_BMP_Image reads them. FLTK reads BMP
// itself, so its rules here were found by feeding header variants to Fl_BMP_Image and watching the
// sizes and depth it gives (FLTK 1.3.8 and 1.4.4 alike).
#include "resources/ImageGate.h"

#include <algorithm>
#include <cstdint>

#include "resources/ImageGateBytes.h"

using namespace imageGate;

namespace {

// Run-length data read from `start` as Fl_BMP_Image's loop reads it, byte by byte up to `length`.
class RunReader {
public:
    RunReader(FILE* file, uint64_t start, uint64_t length) : file(file), position(start), length(length)
    {
        sound = std::fseek(file, static_cast<long>(start), SEEK_SET) == 0;
    }
    int byte()
    {
        const int c = sound && position < length ? std::getc(file) : EOF;
        sound = c != EOF;
        ++position;
        return sound ? c : 0;
    }
    void skip(uint64_t count)
    {
        position += count;
        sound = sound && position <= length && std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
    }
    bool sound;

private:
    FILE* file;
    uint64_t position, length;
};

// Whether FLTK's RLE8 or RLE4 loop fills every pixel without reading past the end of the file. Its
// quirks: a run carries on into the next row; an end-of-line escape does not end the row; end-of-image
// ends only its row, with a run of one pixel left; a delta is a run of columns * rows * width pixels of
// colour 0 (none: the rest of the image, read no more); an absolute run's padding is read before the
// next run; RLE4 reads a byte at every even pixel of a row, so an absolute run's bytes depend on where
// in the row it starts. Refusing data that ends early also keeps FLTK 1.4.4's RLE4 loop from reading
// end-of-line escapes from the end of the file forever.
bool runsFillImage(RunReader& in, long width, long height, bool fourBit)
{
    int64_t run = 0;
    bool literal = false;
    uint64_t padding = 0;
    for (long y = 0; y < height && in.sound; ++y) {
        bool even = true;
        for (long x = width; x > 0 && in.sound;) {
            if (run == 0) {
                in.skip(padding);
                padding = 0;
                const int count = in.byte();
                if (count != 0) {
                    run = count;
                    literal = false;
                    in.byte();   // the run's colour
                } else if (const int escape = in.byte(); escape == 0) {
                    continue;   // end of line
                } else if (escape == 1) {
                    run = 1;   // end of image
                    break;
                } else if (escape == 2) {
                    run = int64_t(in.byte()) * in.byte() * width;
                    literal = false;
                    if (run == 0)
                        return in.sound;
                } else {
                    run = escape;
                    literal = true;
                    padding = fourBit ? ((4 - (escape & 3)) / 2) & 1 : escape & 1;
                }
                if (!in.sound)
                    break;
            }
            const int64_t pixels = std::min<int64_t>(run, x);
            if (literal)
                in.skip(fourBit ? (pixels + even) / 2 : pixels);
            if (fourBit && pixels % 2)
                even = !even;
            run -= pixels;
            x -= static_cast<long>(pixels);
        }
    }
    return in.sound;
}

} // namespace

GateResult bmpGate(FILE* file, long largestSide)
{
    const long length = file ? streamLength(file) : -1;
    unsigned char head[14 + 124];
    // A file too short for its headers fails a read here or leaves its palette or data past the end.
    if (length < 0 || !readBytes(file, head, 14 + 4) || head[0] != 'B' || head[1] != 'M')
        return {};
    const uint32_t dataOffset = littleEndian32(head + 10);
    const uint32_t infoSize = littleEndian32(head + 14);
    // The 12-byte core header, Windows' 40-byte one and its longer versions; OS/2's 16- and 64-byte
    // headers give their compression codes other meanings and are refused (FLTK reads them as Windows').
    const bool core = infoSize == 12;
    if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return {};
    if (!readBytes(file, head + 18, infoSize - 4))
        return {};
    const unsigned char* info = head + 14;
    long long width = 0, height = 0;
    uint32_t depth = 0, compression = 0, colors = 0, imageSize = 0;
    if (core) {   // unsigned 16-bit sizes, rows bottom first
        width = littleEndian16(info + 4);
        height = littleEndian16(info + 6);
        depth = littleEndian16(info + 10);
    } else {      // signed 32-bit sizes; a negative height means rows top first
        width = static_cast<int32_t>(littleEndian32(info + 4));
        height = static_cast<int32_t>(littleEndian32(info + 8));
        depth = littleEndian16(info + 14);
        compression = littleEndian32(info + 16);
        imageSize = littleEndian32(info + 20);
        colors = littleEndian32(info + 32);
    }
    const bool runLength = compression == 1 || compression == 2;
    if (height < 0 && !runLength)
        height = -height;
    if (!sideWithin(width, largestSide) || !sideWithin(height, largestSide))
        return {};
    const bool depthFits = depth == 1 || depth == 4 || depth == 8 || depth == 24 || (!core && (depth == 16 || depth == 32));
    if (!depthFits || (compression == 1 && depth != 8) || (compression == 2 && depth != 4) ||
        (compression == 3 && depth != 16 && depth != 32) || compression > 3)
        return {};
    // The palette: what the depth can index (none declared means all of it); a deeper image may carry
    // one too, but FLTK's table has 256 entries.
    const uint64_t allowed = depth <= 8 ? 1u << depth : 256;
    const uint64_t entries = colors == 0 && depth <= 8 ? allowed : colors;
    if (entries > allowed)
        return {};
    const uint64_t masks = compression == 3 && infoSize == 40 ? 12 : 0;   // the bit fields follow the header
    const uint64_t paletteEnd = 14 + infoSize + masks + entries * (core ? 3 : 4);
    const uint64_t dataStart = dataOffset != 0 ? dataOffset : paletteEnd;
    if (paletteEnd > static_cast<uint64_t>(length) || dataStart > static_cast<uint64_t>(length))
        return {};
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Rows are padded to 4 bytes; run-length data takes at least 2 bytes for a run of 255 pixels.
    const uint64_t needed = runLength ? (pixels + 254) / 255 * 2
                                      : (static_cast<uint64_t>(width) * depth + 31) / 32 * 4 * static_cast<uint64_t>(height);
    if (needed > static_cast<uint64_t>(length) - dataStart)
        return {};
    if (runLength) {
        RunReader runs(file, dataStart, static_cast<uint64_t>(length));
        if (!runsFillImage(runs, long(width), long(height), compression == 2))
            return {};
    }
    // Fl_BMP_Image reads an uncompressed image of 8 bits or more, wider than 32 / depth pixels, as an
    // icon (half as high, with alpha from a 1-bit mask after the rows) when twice its image size equals
    // the size of its rows and of a mask's rows. It doubles the image size in 32 bits, so bit 31 of the
    // field does not count. 32-bit images have alpha anyway.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
    const uint64_t maskBytes = (static_cast<uint64_t>(width) + 31) / 32 * 4;
    const bool icon = compression == 0 && depth >= 8 && width > 32 / depth &&
                      static_cast<uint32_t>(2u * imageSize) == (rowBytes + maskBytes) * height;
    if (icon && height < 2)   // FLTK makes no image of an icon one row high
        return {};
    if (icon)
        height /= 2;
    return {icon || depth == 32 ? GateVerdict::NotRgb : GateVerdict::Passed, long(width), long(height)};
}
