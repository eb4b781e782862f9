// Image readers: our own TGA decoder and FLTK's PNG, JPEG, BMP and GIF classes, all giving RGBA (or
// RGB for TGA) byte arrays with the bottom row first, ready for texture upload.
#include "resources/ImageReaders.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_GIF_Image.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/filename.H>

#include "resources/ImageGate.h"
#include "world/Platform.h"

// ---------------------------------------------------------------------------------------------
// Type codes and dispatch

int imageTypeOf(const char* fileName)
{
    if (!fileName)
        return -1;
    // fl_filename_ext only looks after the last '/', so a dot in a directory name does not count.
    std::string extension = fl_filename_ext(fileName);
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const char* const known[] = {".TGA", ".BMP", ".GIF", ".PNG", ".JPEG", ".JPG"};
    for (int code = 0; code < 6; ++code)
        if (extension == known[code])
            return code;
    printf("Not supported image format...\n");
    return -1;
}

unsigned char* readImageFile(const char* path, int type, int& width, int& height)
{
    switch (type) {
    case 0: return readTGA(path, width, height, 4);
    case 1: return loadBMP(path, width, height);
    case 2: return loadGIF(path, width, height);
    case 3: return loadPNG(path, width, height);
    case 4:
    case 5: return loadJPEG(path, width, height);
    default:
        printf("Unknown image file format\n");
        return nullptr;
    }
}

unsigned char* flipRowsRGBA(const unsigned char* pixels, int width, int height)
{
    if (!pixels || width < 0 || height < 0)
        return nullptr;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    unsigned char* flipped = new (std::nothrow) unsigned char[rowBytes * static_cast<size_t>(height)];
    if (!flipped)
        return nullptr;
    for (int k = 0; k < height; ++k)
        std::memcpy(flipped + rowBytes * k, pixels + rowBytes * (height - 1 - k), rowBytes);
    return flipped;
}

// ---------------------------------------------------------------------------------------------
// TGA reader

namespace {

// Buffered byte source over a FILE*: pixel values are read a few bytes at a time.
class ByteReader {
public:
    explicit ByteReader(FILE* file) : file(file) {}

    // Next byte, or -1 at end of file (or on a read error).
    int next()
    {
        if (position == filled) {
            if (atEnd)
                return -1;
            filled = std::fread(buffer, 1, sizeof buffer, file);
            position = 0;
            if (filled == 0) {
                atEnd = true;
                return -1;
            }
        }
        return buffer[position++];
    }

    // Little-endian value of byteCount (at most 4) bytes; 0 and false when a byte is missing.
    bool readValue(int byteCount, uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < byteCount; ++i) {
            int byte = next();
            if (byte < 0) {
                value = 0;
                return false;
            }
            if (i < 4) // never more than 4 as called; kept so a wider value cannot shift past 32 bits
                value |= static_cast<uint32_t>(byte) << (8 * i);
        }
        return true;
    }

private:
    FILE* file;
    unsigned char buffer[1 << 16];
    size_t position = 0;
    size_t filled = 0;
    bool atEnd = false;
};

struct TgaHeader {
    int idLength;
    int colorMapType;
    int imageType;
    int firstEntryIndex;
    int colorMapLength;
    int colorMapEntrySize;
    int width;
    int height;
    int pixelDepth;
    int descriptor;
};

// Bits to whole bytes, rounded up (15 bits take 2 bytes).
int bytesForBits(int bits)
{
    return (bits + 7) / 8;
}

// The fewest bytes of pixel data that can hold pixelCount pixels: every value for an uncompressed
// image; for run-length data one packet header and one value per 128 pixels (all full runs).
uint64_t minimumPixelDataBytes(int imageType, uint64_t pixelCount, int valueBytes)
{
    if (imageType <= 3)
        return pixelCount * valueBytes;
    const uint64_t packets = (pixelCount + 127) / 128;
    return packets * (1 + valueBytes);
}

// The 5- and 6-bit scale factors are kept as they are: the largest value maps to 254, not 255.
const double fiveBitScale = 8.2258;
const double sixBitScale = 4.0476;

// Turns a value of the conversion depth into premultiplied red, green, blue, alpha.
void convertValue(uint32_t value, int depth, int attributeBits, bool greyscale, unsigned char rgba[4])
{
    int red = 0, green = 0, blue = 0, alpha = 255;
    if (depth == 15 || (depth == 16 && attributeBits == 1)) {
        red = static_cast<int>(((value >> 10) & 0x1F) * fiveBitScale);
        green = static_cast<int>(((value >> 5) & 0x1F) * fiveBitScale);
        blue = static_cast<int>((value & 0x1F) * fiveBitScale);
    } else if (depth == 16) {
        red = static_cast<int>(((value >> 11) & 0x1F) * fiveBitScale);
        green = static_cast<int>(((value >> 5) & 0x3F) * sixBitScale);
        blue = static_cast<int>((value & 0x1F) * fiveBitScale);
    } else if (depth == 24 || depth == 32) {
        red = (value >> 16) & 0xFF;
        green = (value >> 8) & 0xFF;
        blue = value & 0xFF;
        if (depth == 32 && attributeBits != 0)
            alpha = (value >> 24) & 0xFF;
    } else if (depth == 8 && greyscale) {
        // Our choice: 8-bit greyscale gives an opaque grey.
        red = green = blue = value & 0xFF;
    } else {
        // Other depths have no conversion: the low byte lands in blue with alpha 0, which
        // premultiplication then clears (a defined, fully transparent black pixel).
        blue = value & 0xFF;
        alpha = 0;
    }
    if (alpha != 255) {
        const double a = alpha / 255.0;
        red = static_cast<int>(red / 255.0 * a * 255.0);
        green = static_cast<int>(green / 255.0 * a * 255.0);
        blue = static_cast<int>(blue / 255.0 * a * 255.0);
    }
    rgba[0] = static_cast<unsigned char>(red);
    rgba[1] = static_cast<unsigned char>(green);
    rgba[2] = static_cast<unsigned char>(blue);
    rgba[3] = static_cast<unsigned char>(alpha);
}

} // namespace

unsigned char* readTGAFromFile(FILE* file, int& width, int& height, int components)
{
    if (components != 3 && components != 4)
        return nullptr;
    if (!file)
        return nullptr;

    unsigned char raw[18];
    if (std::fread(raw, 1, sizeof raw, file) != sizeof raw)
        return nullptr;
    TgaHeader header;
    header.idLength = raw[0];
    header.colorMapType = raw[1];
    header.imageType = raw[2];
    header.firstEntryIndex = raw[3] | (raw[4] << 8);
    header.colorMapLength = raw[5] | (raw[6] << 8);
    header.colorMapEntrySize = raw[7];
    header.width = raw[12] | (raw[13] << 8);
    header.height = raw[14] | (raw[15] << 8);
    header.pixelDepth = raw[16];
    header.descriptor = raw[17];

    if (header.width == 0 || header.height == 0)
        return nullptr;
    // Our choice: the same bound on the sides as the other formats; a run-length or sparse file may
    // otherwise declare 65535 x 65535 pixels and hold enough bytes for them.
    if (header.width > kLargestImageSide || header.height > kLargestImageSide)
        return nullptr;
    if (header.idLength != 0 && std::fseek(file, header.idLength, SEEK_CUR) != 0)
        return nullptr;
    const int type = header.imageType;
    if (type == 0)
        return nullptr;
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
        return nullptr;
    // Our choice: values wider than 32 bits fit no conversion and no index, so they fail.
    if (header.pixelDepth > 32)
        return nullptr;

    // How many bytes follow the ID field: what the colour map and the pixel data must fit into.
    const long dataStart = std::ftell(file);
    if (dataStart < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return nullptr;
    const long fileEnd = std::ftell(file);
    if (fileEnd < dataStart || std::fseek(file, dataStart, SEEK_SET) != 0)
        return nullptr;
    const uint64_t bytesAfterId = static_cast<uint64_t>(fileEnd - dataStart);

    ByteReader reader(file);
    const bool hasMap = header.colorMapType != 0;
    std::vector<uint32_t> colorMap;
    if (hasMap) {
        if (type == 3 || type == 11)
            return nullptr;
        const int entrySize = header.colorMapEntrySize;
        if (entrySize != 15 && entrySize != 16 && entrySize != 24 && entrySize != 32)
            return nullptr;
        colorMap.resize(header.colorMapLength);
        for (uint32_t& entry : colorMap)
            if (!reader.readValue(bytesForBits(entrySize), entry))
                return nullptr;
    }
    // Our choice: a map declared by a true-colour image (types 2, 10) is read past but not applied.
    const bool useMap = hasMap && (type == 1 || type == 9);

    // Both sizes are 16-bit, so the byte count cannot overflow a 64-bit size_t.
    const size_t pixelCount = static_cast<size_t>(header.width) * static_cast<size_t>(header.height);
    const int valueBytes = header.pixelDepth == 0 ? 1 : bytesForBits(header.pixelDepth);
    // An 18-byte header may declare 65535 x 65535 pixels (17 GB at 4 bytes each): refuse a size that
    // the rest of the file cannot hold before allocating anything for it.
    // (A map that was read whole lies within the file, so the subtraction cannot wrap.)
    const uint64_t mapBytes = hasMap ? colorMap.size() * uint64_t(bytesForBits(header.colorMapEntrySize)) : 0;
    if (minimumPixelDataBytes(type, pixelCount, valueBytes) > bytesAfterId - mapBytes)
        return nullptr;
    unsigned char* pixels = new (std::nothrow) unsigned char[pixelCount * components];
    if (!pixels)
        return nullptr;

    const int conversionDepth = useMap ? header.colorMapEntrySize : header.pixelDepth;
    const int attributeBits = header.descriptor & 0x0F;
    const bool mirrorColumns = (header.descriptor & 0x10) != 0;
    const bool topToBottom = (header.descriptor & 0x20) != 0;
    const bool greyscale = type == 3 || type == 11;
    const size_t w = header.width;
    const size_t h = header.height;

    // Converts one value and places it as file pixel number index.
    auto place = [&](size_t index, uint32_t value) {
        if (useMap) {
            // Our choice: pixel value v selects entry v - first entry index; indices outside the
            // map give value 0, the same as missing data.
            const int64_t entry = static_cast<int64_t>(value) - header.firstEntryIndex;
            value = entry >= 0 && entry < static_cast<int64_t>(colorMap.size()) ? colorMap[entry] : 0;
        }
        unsigned char rgba[4];
        convertValue(value, conversionDepth, attributeBits, greyscale && !useMap, rgba);
        size_t column = index % w;
        size_t row = index / w;
        if (mirrorColumns)
            column = w - 1 - column;
        if (topToBottom)
            row = h - 1 - row;
        std::memcpy(pixels + components * (row * w + column), rgba, components);
    };

    size_t placed = 0;
    if (type <= 3) {
        for (; placed < pixelCount; ++placed) {
            uint32_t value;
            reader.readValue(valueBytes, value);
            place(placed, value);
        }
    } else {
        while (placed < pixelCount) {
            // A missing header byte reads as 1 (raw, two pixels), so truncation gives value-0 pixels.
            int packetHeader = reader.next();
            if (packetHeader < 0)
                packetHeader = 1;
            const size_t count = (packetHeader & 0x7F) + 1;
            if (packetHeader & 0x80) {
                uint32_t value;
                reader.readValue(valueBytes, value);
                for (size_t k = 0; k < count && placed < pixelCount; ++k)
                    place(placed++, value);
            } else {
                for (size_t k = 0; k < count && placed < pixelCount; ++k) {
                    uint32_t value;
                    reader.readValue(valueBytes, value);
                    place(placed++, value);
                }
            }
        }
    }

    width = header.width;
    height = header.height;
    return pixels;
}

unsigned char* readTGA(const char* path, int& width, int& height, int components)
{
    if (!path)
        return nullptr;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return nullptr;
    unsigned char* pixels = readTGAFromFile(file, width, height, components);
    std::fclose(file);
    return pixels;
}

// ---------------------------------------------------------------------------------------------
// FLTK loaders

namespace {

using Gate = GateResult (*)(FILE*, long);

// A gate's verdict on the file that had this identity (world/Platform.h: while it stays the same, the
// file is taken to hold what it held).
struct KnownVerdict {
    FileIdentity identity;
    Gate gate;
    GateResult result;
};

// By path. A texture name that fails is asked for at every frame: with its verdict kept, a retry of
// the same unchanged file reads nothing and prints what the verdict prints, the same line each time.
std::map<std::string, KnownVerdict> knownVerdicts;

// The gate's verdict on the file at path, judged once per identity. The identity is taken from the
// open file before the gate reads it, so a file changed while it is read is judged again next time.
GateResult verdictOn(const char* path, Gate gate)
{
    FILE* file = std::fopen(path, "rb");
    FileIdentity identity;
    if (!file || !fileIdentityOf(file, identity)) {
        if (file)
            std::fclose(file);
        return {};
    }
    auto known = knownVerdicts.find(path);
    if (known != knownVerdicts.end() && known->second.identity == identity && known->second.gate == gate) {
        std::fclose(file);
        return known->second.result;
    }
    const GateResult result = gate(file, kLargestImageSide);
    std::fclose(file);
    knownVerdicts[path] = {identity, gate, result};
    return result;
}

// Copies an FLTK RGB image (top row first) into a new bottom-row-first RGBA array.
unsigned char* rgbaFromFltk(Fl_RGB_Image* image, int& width, int& height)
{
    width = image->w();
    height = image->h();
    if (width <= 0 || height <= 0)
        return nullptr;
    if (image->d() != 3) {
        printf("The image is not in RGB\n");
        return nullptr;
    }
    const unsigned char* source = reinterpret_cast<const unsigned char*>(image->data()[0]);
    if (!source)
        return nullptr;
    // FLTK's own classes pack rows tightly (ld 0); a line length is honoured if given.
    const size_t sourceRow = image->ld() > 0 ? static_cast<size_t>(image->ld()) : static_cast<size_t>(width) * 3;
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    unsigned char* topFirst = new (std::nothrow) unsigned char[pixelCount * 4];
    if (!topFirst)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = source + sourceRow * y;
        unsigned char* out = topFirst + static_cast<size_t>(width) * 4 * y;
        for (int x = 0; x < width; ++x) {
            out[4 * x + 0] = in[3 * x + 0];
            out[4 * x + 1] = in[3 * x + 1];
            out[4 * x + 2] = in[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }
    unsigned char* flipped = flipRowsRGBA(topFirst, width, height);
    delete[] topFirst;
    return flipped;
}

// The GIF class is a pixmap, not an RGB image: its depth is never 3, so every GIF is refused.
unsigned char* rgbaFromFltk(Fl_Pixmap* image, int& width, int& height)
{
    width = image->w();
    height = image->h();
    if (width <= 0 || height <= 0)
        return nullptr;
    printf("The image is not in RGB\n");
    return nullptr;
}

// Reads path with one of FLTK's image classes, once the file has passed the format's gate
// (ImageGate.h). A refused file gives nothing, as a file FLTK cannot read does, with sizes 0; a sound
// image that is not RGB gives its sizes and the line FLTK's image would have given.
template <class FltkImage>
unsigned char* loadWithFltk(const char* path, int& width, int& height, Gate gate)
{
    if (!path) {
        printf("No filename given.\n");
        return nullptr;
    }
    if (gate) {
        const GateResult result = verdictOn(path, gate);
        width = static_cast<int>(result.width);
        height = static_cast<int>(result.height);
        if (result.verdict == GateVerdict::NotRgb)
            printf("The image is not in RGB\n");
        if (result.verdict != GateVerdict::Passed)
            return nullptr;
    }
    FltkImage image(path);
    return rgbaFromFltk(&image, width, height);
}

} // namespace

unsigned char* loadJPEG(const char* path, int& width, int& height)
{
    return loadWithFltk<Fl_JPEG_Image>(path, width, height, jpegGate);
}

unsigned char* loadBMP(const char* path, int& width, int& height)
{
    return loadWithFltk<Fl_BMP_Image>(path, width, height, bmpGate);
}

unsigned char* loadGIF(const char* path, int& width, int& height)
{
    return loadWithFltk<Fl_GIF_Image>(path, width, height, nullptr);
}

unsigned char* loadPNG(const char* path, int& width, int& height)
{
    return loadWithFltk<Fl_PNG_Image>(path, width, height, pngGate);
}
