// Gates for the formats the toolkit decodes: PNG, JPEG and BMP files checked before a decoder sees them.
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
// The decoder's limits: a chunk other than image data holds at most this many bytes, and the compressed
// stream reaches its inflater in pieces of at most this many bytes, each from one chunk.
const uint32_t kLargestPngChunk = 8000000;
const uint32_t kPngPieceBytes = 8192;

struct PngHeader {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
};

// Where one image data chunk's bytes lie in the file.
struct PngDataChunk {
    long start;
    uint32_t length;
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

// The rows of one interlace pass (the whole picture when not interlaced), each a filter byte and its pixels.
struct PngPass {
    uint64_t rows, rowBytes;
};

// The passes that hold pixels, in order: an empty pass has no rows, not even filter bytes.
std::vector<PngPass> pngPasses(const PngHeader& header)
{
    const uint64_t bitsPerPixel = uint64_t(pngChannels(header.colorType, header.bitDepth)) * header.bitDepth;
    static const int startX[] = {0, 4, 0, 2, 0, 1, 0}, startY[] = {0, 0, 4, 0, 2, 0, 1};
    static const int stepX[] = {8, 8, 4, 4, 2, 2, 1}, stepY[] = {8, 8, 8, 4, 4, 2, 2};
    std::vector<PngPass> passes;
    for (int pass = 0; pass < (header.interlace ? 7 : 1); ++pass) {
        const uint64_t x0 = header.interlace ? startX[pass] : 0, y0 = header.interlace ? startY[pass] : 0;
        const uint64_t dx = header.interlace ? stepX[pass] : 1, dy = header.interlace ? stepY[pass] : 1;
        const uint64_t columns = header.width > x0 ? (header.width - x0 + dx - 1) / dx : 0;
        const uint64_t rows = header.height > y0 ? (header.height - y0 + dy - 1) / dy : 0;
        if (columns && rows)
            passes.push_back({rows, 1 + (columns * bitsPerPixel + 7) / 8});
    }
    return passes;
}

// The longest image data chunk the decoder takes: the rows' uncompressed size and zlib's overhead on it.
uint64_t longestPngDataChunk(const PngHeader& header)
{
    const uint64_t rowFactor = uint64_t(header.width) * pngChannels(header.colorType, header.bitDepth) *
                               (header.bitDepth > 8 ? 2 : 1) + 1 + (header.interlace ? 6 : 0);
    uint64_t limit = header.height > 0xFFFFFFFFull / rowFactor ? 0x7FFFFFFF : header.height * rowFactor;
    limit += 6 + 5 * (limit / std::min<uint64_t>(rowFactor, 32566) + 1);
    return std::max<uint64_t>(kLargestPngChunk, std::min<uint64_t>(limit, 0x7FFFFFFF));
}

bool isUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(unsigned char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }

// Walks every chunk from the signature to IEND, checking each length, checksum and the order of the
// critical chunks; gives the header, the image data chunks, and whether the decoder takes a
// transparency chunk (which adds an alpha channel to its picture).
bool walkPngChunks(FILE* file, PngHeader& header, std::vector<PngDataChunk>& data, bool& transparency)
{
    static const unsigned char signature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    unsigned char start[8];
    if (!readBytes(file, start, 8) || !std::equal(start, start + 8, signature))
        return false;
    bool sawHeader = false, dataEnded = false;
    uint32_t paletteEntries = 0;
    uint64_t longestData = 0;
    transparency = false;
    std::vector<unsigned char> block(1 << 16);
    for (;;) {
        const long chunkStart = std::ftell(file);
        unsigned char head[8];
        if (chunkStart < 0 || !readBytes(file, head, 8))
            return false;
        const uint32_t length = bigEndian32(head);
        const unsigned char* type = head + 4;
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return false;
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (length > (name == "IDAT" ? longestData : kLargestPngChunk))
            return false;
        // The checksum covers the type and the data; IHDR's 13 bytes are kept for the header.
        uLong crc = crc32(0L, type, 4);
        unsigned char kept[13];
        for (uint32_t left = length; left > 0;) {
            const size_t piece = std::min<size_t>(left, block.size());
            if (!readBytes(file, block.data(), piece))
                return false;
            if (length == 13 && left == 13)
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
            longestData = longestPngDataChunk(header);
            sawHeader = true;
            continue;
        }
        const bool inData = !data.empty();
        if (name == "IDAT") {
            if (dataEnded)   // the image data is one run of consecutive chunks
                return false;
            data.push_back({chunkStart + 8, length});
            continue;
        }
        if (inData)
            dataEnded = true;
        if (name == "IEND")
            return inData && (header.colorType != 3 || paletteEntries > 0);
        if (name == "PLTE") {
            const uint32_t allowed = header.colorType == 3 ? 1u << header.bitDepth : 256;
            if (paletteEntries > 0 || inData || header.colorType == 0 || header.colorType == 4 ||
                length % 3 != 0 || length == 0 || length / 3 > allowed)
                return false;
            paletteEntries = length / 3;
            continue;
        }
        // The decoder ignores a transparency chunk after the data, a second one, one before a palette,
        // and one of the wrong length for the colour type.
        if (name == "tRNS" && !inData && !transparency) {
            if (header.colorType == 0)
                transparency = length == 2;
            else if (header.colorType == 2)
                transparency = length == 6;
            else if (header.colorType == 3)
                transparency = paletteEntries > 0 && length > 0 && length <= paletteEntries;
        }
        if (isUpper(type[0]))   // an unknown critical chunk: the decoder stops at it
            return false;
    }
}

// Hands out the compressed stream as the decoder reads it: chunk by chunk, at most kPngPieceBytes at a time.
class PngPieces {
public:
    PngPieces(FILE* file, const std::vector<PngDataChunk>& chunks) : file(file), chunks(chunks) {}

    // Puts the next piece into the inflater's input; false when the image data is used up or unreadable.
    bool next(z_stream& stream)
    {
        while (chunk < chunks.size() && used == chunks[chunk].length) {
            ++chunk;
            used = 0;
        }
        if (chunk == chunks.size())
            return false;
        const uint32_t piece = std::min(chunks[chunk].length - used, kPngPieceBytes);
        if (std::fseek(file, chunks[chunk].start + static_cast<long>(used), SEEK_SET) != 0 ||
            !readBytes(file, buffer, piece))
            return false;
        used += piece;
        stream.next_in = buffer;
        stream.avail_in = piece;
        return true;
    }

    bool usedUp() const
    {
        for (size_t c = chunk; c < chunks.size(); ++c)
            if (chunks[c].length > (c == chunk ? used : 0))
                return false;
        return true;
    }

private:
    FILE* file;
    const std::vector<PngDataChunk>& chunks;
    size_t chunk = 0;
    uint32_t used = 0;
    unsigned char buffer[kPngPieceBytes];
};

// Inflates the image data exactly as the decoder does, so that it fails where the decoder would: with
// the window the stream's header declares, one row per output buffer and a new piece of input only when
// the last one is used up. (Whether a distance reaches further back than the window depends on what was
// written in the same call, so a larger output buffer would let through streams the decoder refuses.)
// Then the stream must end, with its checksum right, exactly at the last row, and nothing may follow it.
bool inflatesToDeclaredRows(FILE* file, const PngHeader& header, const std::vector<PngDataChunk>& chunks)
{
    z_stream stream{};
    if (inflateInit2(&stream, 0) != Z_OK)   // 0: the window size from the stream's header
        return false;
    PngPieces pieces(file, chunks);
    std::vector<unsigned char> row;
    bool ok = true, ended = false;
    for (const PngPass& pass : pngPasses(header)) {
        ok = ok && pass.rowBytes <= 0xFFFFFFFFu;   // one row per inflate call, as the decoder reads it
        if (ok)
            row.resize(pass.rowBytes);
        for (uint64_t r = 0; ok && r < pass.rows; ++r) {
            stream.next_out = row.data();
            uInt left = static_cast<uInt>(pass.rowBytes);
            while (ok && left > 0) {
                ok = !ended && (stream.avail_in > 0 || pieces.next(stream));
                if (!ok)
                    break;
                stream.avail_out = left;
                const int result = inflate(&stream, Z_NO_FLUSH);
                left = stream.avail_out;
                ended = result == Z_STREAM_END;
                ok = ended || result == Z_OK;
            }
            ok = ok && row[0] <= 4;   // the five filter types
        }
    }
    unsigned char spare[1024];
    while (ok && !ended) {
        ok = stream.avail_in > 0 || pieces.next(stream);
        if (!ok)
            break;
        stream.next_out = spare;
        stream.avail_out = sizeof spare;
        const int result = inflate(&stream, Z_NO_FLUSH);
        ended = result == Z_STREAM_END;
        ok = (ended || result == Z_OK) && stream.avail_out == sizeof spare;   // no bytes past the rows
    }
    inflateEnd(&stream);
    return ok && stream.avail_in == 0 && pieces.usedUp();
}

} // namespace

GateResult pngGate(FILE* file, long largestSide)
{
    GateResult result;
    if (!file || std::fseek(file, 0, SEEK_SET) != 0)
        return result;
    PngHeader header;
    std::vector<PngDataChunk> data;
    bool transparency = false;
    if (!walkPngChunks(file, header, data, transparency))
        return result;
    if (!sideWithin(header.width, largestSide) || !sideWithin(header.height, largestSide))
        return result;
    uint64_t declaredBytes = 0, dataBytes = 0;
    for (const PngPass& pass : pngPasses(header))
        declaredBytes += pass.rows * pass.rowBytes;
    for (const PngDataChunk& chunk : data)
        dataBytes += chunk.length;
    // Too little data for the declared rows even at deflate's best: refused without inflating anything.
    if (declaredBytes > dataBytes * kDeflateRatio)
        return result;
    // Palette and RGB pictures decode to RGB (16-bit samples cut to 8); grey, alpha or a transparent
    // colour do not, and the header says so without a row inflated.
    if ((header.colorType != 2 && header.colorType != 3) || transparency)
        return {GateVerdict::NotRgb, long(header.width), long(header.height)};
    if (!inflatesToDeclaredRows(file, header, data))
        return result;
    return {GateVerdict::Passed, long(header.width), long(header.height)};
}

// ---------------------------------------------------------------------------------------------
// JPEG

namespace {

struct JpegComponent {
    int id, across, down, quantTable;
    bool quantTaken = false;   // the decoder takes a component's quantisation table at its first scan
    bool scanned = false;
};

// A Huffman table as the decoder builds it from 16 code counts and its symbols: no length may run out
// of codes (the all-ones code is not one), and a DC table's symbols are bit counts up to 15.
bool huffmanTableSound(const unsigned char* counts, const unsigned char* symbols, int symbolCount, bool dc)
{
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        code += counts[length - 1];
        if (code >= (1u << length))
            return false;
        code <<= 1;
    }
    for (int i = 0; dc && i < symbolCount; ++i)
        if (symbols[i] > 15)
            return false;
    return true;
}

// What the markers up to now have set.
struct JpegState {
    bool frame = false, progressive = false;
    std::vector<JpegComponent> components;
    bool quant[4] = {}, dcTable[4] = {}, acTable[4] = {};
    int scans = 0;
    long width = 0, height = 0;
};

bool readFrame(JpegState& s, int marker, const std::vector<unsigned char>& seg, long fileLength, long largestSide)
{
    if (s.frame || seg.size() < 6)
        return false;
    s.frame = true;
    s.progressive = marker == 0xC2;
    s.height = bigEndian16(&seg[1]);
    s.width = bigEndian16(&seg[3]);
    const size_t count = seg[5];
    // The toolkit asks for RGB: one (grey) or three components convert; two or four (CMYK) do not.
    if (seg[0] != 8 || (count != 1 && count != 3) || seg.size() != 6 + 3 * count ||
        !sideWithin(s.width, largestSide) || !sideWithin(s.height, largestSide))
        return false;
    int mostAcross = 1, mostDown = 1;
    for (size_t c = 0; c < count; ++c) {
        const JpegComponent component{seg[6 + 3 * c], seg[7 + 3 * c] >> 4, seg[7 + 3 * c] & 15, seg[8 + 3 * c]};
        if (component.across < 1 || component.across > 4 || component.down < 1 || component.down > 4 ||
            component.quantTable > 3)
            return false;
        s.components.push_back(component);
        mostAcross = std::max(mostAcross, component.across);
        mostDown = std::max(mostDown, component.down);
    }
    // Every 8 x 8 block of every component costs at least one bit of Huffman code (its DC difference),
    // however the scans are arranged: the greatest ratio is one bit per block.
    uint64_t blocks = 0;
    for (const JpegComponent& c : s.components) {
        // The decoder scales a component up by whole factors only.
        if (mostAcross % c.across != 0 || mostDown % c.down != 0)
            return false;
        const uint64_t columns = (s.width * c.across + mostAcross - 1) / mostAcross;
        const uint64_t rows = (s.height * c.down + mostDown - 1) / mostDown;
        blocks += ((columns + 7) / 8) * ((rows + 7) / 8);
    }
    return static_cast<uint64_t>(fileLength) * 8 >= blocks;
}

bool readHuffmanTables(JpegState& s, const std::vector<unsigned char>& seg)
{
    size_t at = 0;
    while (seg.size() - at > 16) {
        const int kind = seg[at] >> 4, slot = seg[at] & 15;
        const unsigned char* counts = &seg[at + 1];
        size_t symbols = 0;
        for (int i = 0; i < 16; ++i)
            symbols += counts[i];
        at += 17;
        if (symbols > 256 || symbols > seg.size() - at || kind > 1 || slot > 3 ||
            !huffmanTableSound(counts, seg.data() + at, static_cast<int>(symbols), kind == 0))
            return false;
        (kind == 0 ? s.dcTable : s.acTable)[slot] = true;
        at += symbols;
    }
    return at == seg.size();
}

bool readQuantTables(JpegState& s, const std::vector<unsigned char>& seg)
{
    for (size_t at = 0; at < seg.size();) {
        const int precision = seg[at] >> 4, slot = seg[at] & 15;
        const size_t bytes = precision == 0 ? 64 : 128;
        if (precision > 1 || slot > 3 || seg.size() - at - 1 < bytes)
            return false;
        s.quant[slot] = true;
        at += 1 + bytes;
    }
    return true;
}

// A scan header: its components, their tables, and the part of the coefficients it codes.
bool readScan(JpegState& s, const std::vector<unsigned char>& seg)
{
    if (seg.empty())
        return false;
    const size_t count = seg[0];
    if (count < 1 || count > 4 || seg.size() != 4 + 2 * count || ++s.scans > kMostJpegScans)
        return false;
    const int first = seg[1 + 2 * count], last = seg[2 + 2 * count];
    const int high = seg[3 + 2 * count] >> 4, low = seg[3 + 2 * count] & 15;
    int blocksPerUnit = 0;
    for (size_t i = 0, next = 0; i < count; ++i) {
        // The scan names its components in the frame's order, each once. The decoder takes the first
        // component of an id: a second one of the same id is never scanned.
        size_t index = 0;
        while (index < s.components.size() && s.components[index].id != seg[1 + 2 * i])
            ++index;
        if (index < next || index == s.components.size())
            return false;
        next = index + 1;
        JpegComponent* component = &s.components[index];
        blocksPerUnit += component->across * component->down;
        const int dc = seg[2 + 2 * i] >> 4, ac = seg[2 + 2 * i] & 15;
        if (s.progressive) {
            // A first DC scan needs its DC table, an AC scan its AC table; DC refinement needs none.
            if ((first == 0 && high == 0 && (dc > 3 || !s.dcTable[dc])) || (first != 0 && (ac > 3 || !s.acTable[ac])))
                return false;
        } else {
            // Sequential: each component in one scan only, with both its tables.
            if (component->scanned || dc > 3 || ac > 3 || !s.dcTable[dc] || !s.acTable[ac])
                return false;
            component->scanned = true;
        }
        if (!component->quantTaken && !s.quant[component->quantTable])
            return false;
        component->quantTaken = true;
    }
    if (count > 1 && blocksPerUnit > 10)   // the decoder's most blocks in one interleaved unit
        return false;
    if (!s.progressive)
        return first == 0 && last == 63 && high == 0 && low == 0;
    // Progressive: a DC scan codes coefficient 0 alone; an AC scan one component's band within 1..63;
    // a refinement lowers the bit position by one; 13 is the lowest bit of 8-bit samples' coefficients.
    const bool bandSound = first == 0 ? last == 0 : first <= last && last <= 63 && count == 1;
    return bandSound && (high == 0 || low == high - 1) && low <= 13;
}

// Skips a scan's entropy-coded data: stuffed zero bytes, fill bytes and restart markers belong to it.
// Gives the marker that ends it, or EOF.
int skipScanData(FILE* file)
{
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
        if (c != 0xFF)
            continue;
        do
            c = std::getc(file);
        while (c == 0xFF);
        if (c == EOF || (c != 0 && (c < 0xD0 || c > 0xD7)))
            return c;
    }
    return EOF;
}

} // namespace

GateResult jpegGate(FILE* file, long largestSide)
{
    const long length = file ? streamLength(file) : -1;
    unsigned char start[2];
    if (length < 0 || !readBytes(file, start, 2) || start[0] != 0xFF || start[1] != 0xD8)
        return {};
    JpegState s;
    // The decoder ends the image at EOI, or at the end of the file, where it supplies one.
    auto end = [&s]() {
        return s.scans > 0 ? GateResult{GateVerdict::Passed, s.width, s.height} : GateResult{};
    };
    const int kNone = -2;
    int marker = kNone;   // the marker (or EOF) that ended a scan's data, already read
    for (std::vector<unsigned char> segment;;) {
        if (marker == kNone) {
            int c = std::getc(file);
            if (c == EOF)
                return end();
            if (c != 0xFF)
                return {};
            while ((c = std::getc(file)) == 0xFF) {}   // fill bytes
            marker = c;
        }
        const int m = marker;
        marker = kNone;
        if (m == EOF || m == 0xD9)
            return end();
        if (m >= 0xD0 && m <= 0xD7)   // a restart marker out of place: the decoder passes over it
            continue;
        const bool frame = m == 0xC0 || m == 0xC1 || m == 0xC2;
        const bool skipped = (m >= 0xE0 && m <= 0xEF) || m == 0xFE;   // application data, comments
        // Anything else is refused: a second SOI, arithmetic coding (0xC9-0xCB and its 0xCC tables),
        // lossless and hierarchical frames, and markers the decoder does not know.
        if (!frame && !skipped && m != 0xC4 && m != 0xDA && m != 0xDB && m != 0xDD)
            return {};
        unsigned char field[2];
        if (!readBytes(file, field, 2) || bigEndian16(field) < 2)
            return {};
        const uint32_t size = bigEndian16(field) - 2;
        // A segment skipped past the end leaves nothing to read: the image ends there, as in the decoder.
        if (skipped) {
            if (std::fseek(file, size, SEEK_CUR) != 0)
                return {};
            continue;
        }
        segment.resize(size);
        if (!readBytes(file, segment.data(), size))
            return {};
        bool sound = true;
        if (frame)
            sound = readFrame(s, m, segment, length, largestSide);
        else if (m == 0xC4)
            sound = readHuffmanTables(s, segment);
        else if (m == 0xDB)
            sound = readQuantTables(s, segment);
        else if (m == 0xDD)
            sound = size == 2;   // the restart interval
        else {
            sound = readScan(s, segment);
            marker = skipScanData(file);
        }
        if (!sound)
            return {};
    }
}

// ---------------------------------------------------------------------------------------------
// BMP

GateResult bmpGate(FILE* file, long largestSide)
{
    const long length = file ? streamLength(file) : -1;
    unsigned char head[14 + 124];
    if (length < 14 + 12 || !readBytes(file, head, 14 + 4) || head[0] != 'B' || head[1] != 'M')
        return {};
    const uint32_t dataOffset = littleEndian32(head + 10);
    const uint32_t infoSize = littleEndian32(head + 14);
    // The 12-byte core header, Windows' 40-byte one and its longer versions; OS/2's 16- and 64-byte
    // headers give their compression codes other meanings and are refused.
    const bool core = infoSize == 12;
    if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return {};
    if (!readBytes(file, head + 18, infoSize - 4))
        return {};
    const unsigned char* info = head + 14;
    long long width, height;
    uint32_t depth, compression = 0, colors = 0, imageSize = 0;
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
    // The palette: what the depth can index (none declared means all of it); a deeper picture may carry
    // one too, but the decoder's table has 256 entries.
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
    // The toolkit reads an uncompressed picture of 8 bits or more whose image size is that of half its
    // rows followed by a 1-bit mask as an icon: half as high, with alpha from the mask. 32-bit pictures
    // have alpha anyway.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * depth + 31) / 32 * 4;
    const uint64_t maskBytes = (static_cast<uint64_t>(width) + 31) / 32 * 4;
    const bool icon = compression == 0 && depth >= 8 && imageSize != rowBytes * height &&
                      imageSize == (rowBytes + maskBytes) * height / 2;
    if (icon && height < 2)
        return {};
    if (icon)
        height /= 2;
    return {icon || depth == 32 ? GateVerdict::NotRgb : GateVerdict::Passed, long(width), long(height)};
}
