// Size gates for the formats the toolkit decodes: PNG, JPEG and BMP headers checked against the file.
#include "resources/ImageGate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

uint32_t bigEndian32(const unsigned char* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint32_t bigEndian16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t littleEndian16(const unsigned char* p) { return p[0] | uint32_t(p[1]) << 8; }
uint32_t littleEndian32(const unsigned char* p) { return littleEndian16(p) | littleEndian16(p + 2) << 16; }

bool readBytes(FILE* file, void* into, size_t count) { return std::fread(into, 1, count, file) == count; }

// The stream's length in bytes, or -1; the position goes back to the start.
long streamLength(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

bool sideWithin(long long side, long largestSide) { return side >= 1 && side <= largestSide; }

} // namespace

// ---------------------------------------------------------------------------------------------
// PNG

namespace {

// Deflate's greatest ratio: one 258-byte match per 2 bits of a dynamic block's code, about 1032:1.
const uint64_t kDeflateRatio = 1032;

struct PngHeader {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
};

// Samples per pixel of a colour type with a valid bit depth, or 0 for a combination PNG forbids.
int pngChannels(int colorType, int bitDepth)
{
    const bool upTo8 = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    const bool eightOr16 = bitDepth == 8 || bitDepth == 16;
    switch (colorType) {
    case 0: return upTo8 || bitDepth == 16 ? 1 : 0;
    case 2: return eightOr16 ? 3 : 0;
    case 3: return upTo8 ? 1 : 0;
    case 4: return eightOr16 ? 2 : 0;
    case 6: return eightOr16 ? 4 : 0;
    default: return 0;
    }
}

// Walks the rows of the inflated stream, pass by pass for an interlaced file: every row starts with a
// filter type from 0 to 4, and the stream holds exactly the rows the header declares.
class PngRowWalker {
public:
    explicit PngRowWalker(const PngHeader& header)
    {
        const uint64_t bitsPerPixel = uint64_t(pngChannels(header.colorType, header.bitDepth)) * header.bitDepth;
        static const int startX[] = {0, 4, 0, 2, 0, 1, 0}, startY[] = {0, 0, 4, 0, 2, 0, 1};
        static const int stepX[] = {8, 8, 4, 4, 2, 2, 1}, stepY[] = {8, 8, 8, 4, 4, 2, 2};
        const int passCount = header.interlace ? 7 : 1;
        for (int pass = 0; pass < passCount; ++pass) {
            const uint64_t x0 = header.interlace ? startX[pass] : 0, y0 = header.interlace ? startY[pass] : 0;
            const uint64_t dx = header.interlace ? stepX[pass] : 1, dy = header.interlace ? stepY[pass] : 1;
            const uint64_t columns = header.width > x0 ? (header.width - x0 + dx - 1) / dx : 0;
            const uint64_t rows = header.height > y0 ? (header.height - y0 + dy - 1) / dy : 0;
            if (columns && rows)   // an empty pass has no rows, not even filter bytes
                passes.push_back({rows, 1 + (columns * bitsPerPixel + 7) / 8});
        }
        for (const Pass& p : passes)
            totalBytes += p.rows * p.rowBytes;
    }

    uint64_t declaredBytes() const { return totalBytes; }

    // Takes the next inflated bytes; false at a bad filter type or past the declared rows.
    bool take(const unsigned char* bytes, size_t count)
    {
        for (size_t i = 0; i < count;) {
            if (pass == passes.size())
                return false;
            if (column == 0 && bytes[i] > 4)
                return false;
            const uint64_t step = std::min<uint64_t>(passes[pass].rowBytes - column, count - i);
            i += step;
            column += step;
            if (column == passes[pass].rowBytes) {
                column = 0;
                if (++row == passes[pass].rows) {
                    row = 0;
                    ++pass;
                }
            }
        }
        return true;
    }

    bool complete() const { return pass == passes.size(); }

private:
    struct Pass {
        uint64_t rows, rowBytes;
    };
    std::vector<Pass> passes;
    uint64_t totalBytes = 0;
    size_t pass = 0;
    uint64_t row = 0, column = 0;
};

bool isUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(unsigned char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }

// Walks every chunk from the signature to IEND, checking each checksum and the order of the critical
// chunks; gives the header, where the image data starts and how many bytes it has.
bool walkPngChunks(FILE* file, PngHeader& header, long& firstDataChunk, uint64_t& dataBytes)
{
    static const unsigned char signature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    unsigned char start[8];
    if (!readBytes(file, start, 8) || !std::equal(start, start + 8, signature))
        return false;
    bool sawHeader = false, sawPalette = false, inData = false, dataEnded = false;
    firstDataChunk = -1;
    dataBytes = 0;
    std::vector<unsigned char> block(1 << 16);
    for (;;) {
        const long chunkStart = std::ftell(file);
        unsigned char head[8];
        if (chunkStart < 0 || !readBytes(file, head, 8))
            return false;
        const uint32_t length = bigEndian32(head);
        const unsigned char* type = head + 4;
        if (length > 0x7FFFFFFFu || !isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) ||
            !isLetter(type[3]))
            return false;
        const std::string name(reinterpret_cast<const char*>(type), 4);
        // The checksum covers the type and the data; IHDR's 13 bytes are kept for the header.
        uLong crc = crc32(0L, type, 4);
        unsigned char kept[13];
        for (uint32_t left = length; left > 0;) {
            const size_t piece = std::min<size_t>(left, block.size());
            if (!readBytes(file, block.data(), piece))
                return false;
            if (name == "IHDR" && length == 13)
                std::copy(block.data(), block.data() + 13, kept);
            crc = crc32(crc, block.data(), static_cast<uInt>(piece));
            left -= static_cast<uint32_t>(piece);
        }
        unsigned char stored[4];
        if (!readBytes(file, stored, 4) || bigEndian32(stored) != crc)
            return false;

        if (!sawHeader) {   // IHDR comes first, once
            if (name != "IHDR" || length != 13)
                return false;
            header.width = bigEndian32(kept);
            header.height = bigEndian32(kept + 4);
            header.bitDepth = kept[8];
            header.colorType = kept[9];
            header.interlace = kept[12];
            if (pngChannels(header.colorType, header.bitDepth) == 0 || kept[10] != 0 || kept[11] != 0 ||
                header.interlace > 1)
                return false;
            sawHeader = true;
            continue;
        }
        if (name == "IDAT") {
            if (dataEnded)   // the image data is one run of consecutive chunks
                return false;
            if (!inData)
                firstDataChunk = chunkStart;
            inData = true;
            dataBytes += length;
            continue;
        }
        if (inData)
            dataEnded = true;
        if (name == "IEND")
            return firstDataChunk >= 0 && (header.colorType != 3 || sawPalette);
        if (name == "PLTE") {
            const uint32_t entries = length / 3;
            const uint32_t allowed = header.colorType == 3 ? 1u << header.bitDepth : 256;
            if (sawPalette || inData || header.colorType == 0 || header.colorType == 4 || length % 3 != 0 ||
                entries == 0 || entries > allowed)
                return false;
            sawPalette = true;
            continue;
        }
        if (isUpper(type[0]))   // an unknown critical chunk: the decoder stops at it
            return false;
    }
}

// Inflates the image data chunks into a small scratch buffer, checking the rows as they come.
bool inflatesToDeclaredRows(FILE* file, long firstDataChunk, PngRowWalker& rows)
{
    if (std::fseek(file, firstDataChunk, SEEK_SET) != 0)
        return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::vector<unsigned char> in(1 << 16), out(1 << 16);
    bool ok = true, ended = false;
    for (;;) {
        unsigned char head[8];
        if (!readBytes(file, head, 8) || std::memcmp(head + 4, "IDAT", 4) != 0)
            break;
        for (uint32_t left = bigEndian32(head); ok && left > 0;) {
            const size_t piece = std::min<size_t>(left, in.size());
            ok = readBytes(file, in.data(), piece) && !ended;   // nothing may follow the stream's end
            left -= static_cast<uint32_t>(piece);
            stream.next_in = in.data();
            stream.avail_in = static_cast<uInt>(piece);
            // Until this piece is used up and no output is left waiting in the inflater.
            while (ok) {
                stream.next_out = out.data();
                stream.avail_out = static_cast<uInt>(out.size());
                const int result = inflate(&stream, Z_NO_FLUSH);
                ok = (result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR) &&
                     rows.take(out.data(), out.size() - stream.avail_out);
                if (result == Z_STREAM_END) {
                    ended = true;
                    ok = ok && stream.avail_in == 0;
                    break;
                }
                if (result == Z_BUF_ERROR || (stream.avail_in == 0 && stream.avail_out != 0))
                    break;
            }
        }
        if (!ok || std::fseek(file, 4, SEEK_CUR) != 0) {   // past the checksum, already checked
            ok = false;
            break;
        }
    }
    inflateEnd(&stream);
    return ok && ended && rows.complete();
}

} // namespace

bool pngPassesGate(FILE* file, long largestSide)
{
    if (!file || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    PngHeader header;
    long firstDataChunk = -1;
    uint64_t dataBytes = 0;
    if (!walkPngChunks(file, header, firstDataChunk, dataBytes))
        return false;
    if (!sideWithin(header.width, largestSide) || !sideWithin(header.height, largestSide))
        return false;
    PngRowWalker rows(header);
    // Too little data for the declared rows even at deflate's best: refused without inflating anything.
    if (rows.declaredBytes() > dataBytes * kDeflateRatio)
        return false;
    return inflatesToDeclaredRows(file, firstDataChunk, rows);
}

// ---------------------------------------------------------------------------------------------
// JPEG

bool jpegPassesGate(FILE* file, long largestSide)
{
    const long length = file ? streamLength(file) : -1;
    unsigned char start[2];
    if (length < 0 || !readBytes(file, start, 2) || start[0] != 0xFF || start[1] != 0xD8)
        return false;
    for (;;) {
        int marker = std::fgetc(file);
        if (marker != 0xFF)
            return false;
        while (marker == 0xFF)   // fill bytes
            marker = std::fgetc(file);
        if (marker == EOF || marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0)
            return false;   // end of file, image or scan before any frame header
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;       // markers without a length
        unsigned char field[2];
        if (!readBytes(file, field, 2) || bigEndian16(field) < 2)
            return false;
        const uint32_t segment = bigEndian16(field) - 2;
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frameHeader) {
            if (std::fseek(file, segment, SEEK_CUR) != 0)
                return false;
            continue;
        }
        // Only Huffman-coded baseline, extended and progressive frames: arithmetic coding has no useful
        // bound on its ratio, and the lossless and hierarchical kinds are not decoded anyway.
        if (marker > 0xC2)
            return false;
        unsigned char frame[6 + 3 * 4];
        if (segment < 6 || segment > sizeof frame || !readBytes(file, frame, segment))
            return false;
        const int components = frame[5];
        const long height = bigEndian16(frame + 1), width = bigEndian16(frame + 3);
        if (frame[0] != 8 || components < 1 || components > 4 || segment != 6u + 3 * components ||
            !sideWithin(width, largestSide) || !sideWithin(height, largestSide))
            return false;
        int mostAcross = 1, mostDown = 1;
        for (int c = 0; c < components; ++c) {
            const int across = frame[6 + 3 * c + 1] >> 4, down = frame[6 + 3 * c + 1] & 15;
            if (across < 1 || across > 4 || down < 1 || down > 4)
                return false;
            mostAcross = std::max(mostAcross, across);
            mostDown = std::max(mostDown, down);
        }
        // Every 8 x 8 block of every component costs at least one bit of Huffman code (its DC
        // difference), however the scans are arranged: the greatest ratio is one bit per block.
        uint64_t blocks = 0;
        for (int c = 0; c < components; ++c) {
            const uint64_t across = frame[6 + 3 * c + 1] >> 4, down = frame[6 + 3 * c + 1] & 15;
            const uint64_t columns = (width * across + mostAcross - 1) / mostAcross;
            const uint64_t rows = (height * down + mostDown - 1) / mostDown;
            blocks += ((columns + 7) / 8) * ((rows + 7) / 8);
        }
        return static_cast<uint64_t>(length) * 8 >= blocks;
    }
}

// ---------------------------------------------------------------------------------------------
// BMP

bool bmpPassesGate(FILE* file, long largestSide)
{
    const long length = file ? streamLength(file) : -1;
    unsigned char head[14 + 124];
    if (length < 14 + 12 || !readBytes(file, head, 14 + 4) || head[0] != 'B' || head[1] != 'M')
        return false;
    const uint32_t dataOffset = littleEndian32(head + 10);
    const uint32_t infoSize = littleEndian32(head + 14);
    // The 12-byte core header, Windows' 40-byte one and its longer versions; OS/2's 16- and 64-byte
    // headers give their compression codes other meanings and are refused.
    const bool core = infoSize == 12;
    if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return false;
    if (!readBytes(file, head + 18, infoSize - 4))
        return false;
    const unsigned char* info = head + 14;
    long long width, height;
    uint32_t depth, compression = 0, colors = 0;
    if (core) {   // unsigned 16-bit sizes, rows bottom first
        width = littleEndian16(info + 4);
        height = littleEndian16(info + 6);
        depth = littleEndian16(info + 10);
    } else {      // signed 32-bit sizes; a negative height means rows top first
        width = static_cast<int32_t>(littleEndian32(info + 4));
        height = static_cast<int32_t>(littleEndian32(info + 8));
        depth = littleEndian16(info + 14);
        compression = littleEndian32(info + 16);
        colors = littleEndian32(info + 32);
    }
    const bool runLength = compression == 1 || compression == 2;
    if (height < 0 && !runLength)
        height = -height;
    if (!sideWithin(width, largestSide) || !sideWithin(height, largestSide))
        return false;
    const bool depthFits = depth == 1 || depth == 4 || depth == 8 || depth == 24 || (!core && (depth == 16 || depth == 32));
    if (!depthFits || (compression == 1 && depth != 8) || (compression == 2 && depth != 4) ||
        (compression == 3 && depth != 16 && depth != 32) || compression > 3)
        return false;
    // The palette: what the depth can index (none declared means all of it); a deeper picture may carry
    // one too, but the decoder's table has 256 entries.
    const uint64_t allowed = depth <= 8 ? 1u << depth : 256;
    const uint64_t entries = colors == 0 && depth <= 8 ? allowed : colors;
    if (entries > allowed)
        return false;
    const uint64_t masks = compression == 3 && infoSize == 40 ? 12 : 0;   // the bit fields follow the header
    const uint64_t paletteEnd = 14 + infoSize + masks + entries * (core ? 3 : 4);
    const uint64_t dataStart = dataOffset != 0 ? dataOffset : paletteEnd;
    if (paletteEnd > static_cast<uint64_t>(length) || dataStart > static_cast<uint64_t>(length))
        return false;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Rows are padded to 4 bytes; run-length data takes at least 2 bytes for a run of 255 pixels.
    const uint64_t needed = runLength ? (pixels + 254) / 255 * 2
                                      : (static_cast<uint64_t>(width) * depth + 31) / 32 * 4 * static_cast<uint64_t>(height);
    return needed <= static_cast<uint64_t>(length) - dataStart;
}
