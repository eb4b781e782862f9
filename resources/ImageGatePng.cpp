// The PNG gate: the chunks walked as libpng reads them, then the image data inflated as libpng inflates it.
// Names in comments are libpng's (pngrutil.c, pngread.c, pnglibconf.h) and FLTK's Fl_PNG_Image.
#include "resources/ImageGate.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

#include "resources/ImageGateBytes.h"

using namespace imageGate;

namespace {

// Deflate's greatest ratio: one 258-byte match per 2 bits of a dynamic block's code, about 1032:1.
const uint64_t kDeflateRatio = 1032;
// libpng's PNG_USER_CHUNK_MALLOC_MAX (pnglibconf.h): png_check_chunk_length refuses a chunk other
// than IDAT that is longer.
const uint32_t kLargestPngChunk = 8000000;
// libpng's PNG_IDAT_READ_SIZE (PNG_ZBUF_SIZE, pnglibconf.h): png_read_IDAT_data hands the inflater
// at most this many bytes at a time, each piece from one chunk.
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

// Samples per pixel of a colour type with a valid bit depth, or 0 for a combination png_handle_IHDR
// (through png_check_IHDR) refuses.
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

// The rows of one interlace pass (the whole image when not interlaced), each a filter byte and its pixels.
struct PngPass {
    uint64_t rows, rowBytes;
};

// The passes that hold pixels, in order: an empty pass has no rows, not even filter bytes (libpng's
// png_read_finish_row skips it).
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

// The longest IDAT chunk png_check_chunk_length takes: the rows' uncompressed size and zlib's overhead
// on it, but never less than PNG_USER_CHUNK_MALLOC_MAX.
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

// Walks every chunk from the signature to IEND, checking each name, length, checksum and the order of
// the critical chunks; gives the header, the image data chunks, and whether libpng takes a
// transparency chunk (FLTK then asks png_set_tRNS_to_alpha for an alpha channel).
bool walkPngChunks(FILE* file, PngHeader& header, std::vector<PngDataChunk>& data, bool& transparency)
{
    static const unsigned char signature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    unsigned char start[8];
    if (!readBytes(file, start, 8) || !std::equal(start, start + 8, signature))   // png_sig_cmp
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
        // png_check_chunk_name: four ASCII letters.
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return false;
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (length > (name == "IDAT" ? longestData : kLargestPngChunk))   // png_check_chunk_length
            return false;
        // The checksum covers the type and the data; a chunk's first 13 bytes are kept for IHDR. libpng's
        // png_crc_finish stops at a critical chunk's bad checksum and skips an ancillary one's with a
        // warning: the gate refuses both.
        uLong crc = crc32(0L, type, 4);
        unsigned char kept[13] = {};
        for (uint32_t left = length; left > 0;) {
            const size_t piece = std::min<size_t>(left, block.size());
            if (!readBytes(file, block.data(), piece))
                return false;
            if (left == length && piece >= 13)
                std::copy(block.data(), block.data() + 13, kept);
            crc = crc32(crc, block.data(), static_cast<uInt>(piece));
            left -= static_cast<uint32_t>(piece);
        }
        unsigned char stored[4];
        if (!readBytes(file, stored, 4) || bigEndian32(stored) != crc)
            return false;

        if (!sawHeader) {   // png_handle_IHDR: IHDR comes first, once, 13 bytes long
            if (name != "IHDR" || length != 13)
                return false;
            header.width = bigEndian32(kept);
            header.height = bigEndian32(kept + 4);
            header.bitDepth = kept[8];
            header.colorType = kept[9];
            header.interlace = kept[12];
            // png_check_IHDR: compression and filter methods 0, interlace none or Adam7.
            if (pngChannels(header.colorType, header.bitDepth) == 0 || kept[10] != 0 || kept[11] != 0 ||
                header.interlace > 1)
                return false;
            longestData = longestPngDataChunk(header);
            sawHeader = true;
            continue;
        }
        const bool inData = !data.empty();
        if (name == "IDAT") {
            if (dataEnded)   // the image data is one run of consecutive chunks ("Too many IDATs found")
                return false;
            data.push_back({chunkStart + 8, length});
            continue;
        }
        if (inData)
            dataEnded = true;
        // libpng stops at a missing PLTE for colour type 3; a missing IDAT ("Not enough image data") is
        // refused below, as too little data for the rows.
        if (name == "IEND")
            return header.colorType != 3 || paletteEntries > 0;
        if (name == "PLTE") {   // png_handle_PLTE: once, before the data, whole entries, no more than the depth holds
            const uint32_t allowed = header.colorType == 3 ? 1u << header.bitDepth : 256;
            if (paletteEntries > 0 || inData || header.colorType == 0 || header.colorType == 4 ||
                length % 3 != 0 || length == 0 || length / 3 > allowed)
                return false;
            paletteEntries = length / 3;
            continue;
        }
        // png_handle_tRNS ignores a transparency chunk after the data, a second one, one before a
        // palette (longer than the no entries so far), and one of the wrong length for the colour type.
        // Grey images are not RGB whatever their transparency.
        if (name == "tRNS" && !inData && !transparency) {
            if (header.colorType == 2)
                transparency = length == 6;
            else if (header.colorType == 3)
                transparency = length > 0 && length <= paletteEntries;
        }
        if (isUpper(type[0]))   // png_handle_unknown: an unknown critical chunk is an error
            return false;
    }
}

// Hands out the compressed stream as png_read_IDAT_data reads it: chunk by chunk, at most
// kPngPieceBytes at a time.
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

// zlib's inflater over the image data, ended however the reading stops. Its window size comes from
// the stream's header (window bits 0), as in libpng's png_inflate_claim.
class Inflater {
public:
    Inflater(FILE* file, const std::vector<PngDataChunk>& chunks) : pieces(file, chunks)
    {
        ready = inflateInit2(&stream, 0) == Z_OK;
    }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates into out[0..count), feeding a new piece only once the last one is used up; false when
    // the stream fails, ends or runs out of data before count bytes. With `nothing` set, the call
    // must instead give no byte at all (the stream may only end).
    bool fill(unsigned char* out, uInt count, bool nothing = false)
    {
        stream.next_out = out;
        while (nothing ? !ended : count > 0) {
            if (ended || (stream.avail_in == 0 && !pieces.next(stream)))
                return false;
            stream.avail_out = count;
            const int result = inflate(&stream, Z_NO_FLUSH);
            ended = result == Z_STREAM_END;
            if (!ended && result != Z_OK)
                return false;
            if (nothing && stream.avail_out != count)
                return false;
            count = stream.avail_out;
        }
        return true;
    }

    bool ready = false;
    bool ended = false;
    z_stream stream{};
    PngPieces pieces;
};

// Inflates the image data exactly as png_read_IDAT_data does, so that it fails where libpng would:
// one row per output buffer and a new piece of input only when the last one is used up. (Whether a
// distance reaches further back than the window depends on what was written in the same call, so a
// larger output buffer would let through streams libpng refuses.) Then the stream must end, with its
// checksum right, exactly at the last row, and nothing may follow it ("Extra compressed data").
bool inflatesToDeclaredRows(FILE* file, const PngHeader& header, const std::vector<PngDataChunk>& chunks)
{
    Inflater inflater(file, chunks);
    if (!inflater.ready)
        return false;
    std::vector<unsigned char> row;
    for (const PngPass& pass : pngPasses(header)) {
        if (pass.rowBytes > 0xFFFFFFFFu)   // one row per inflate call, as libpng reads it
            return false;
        row.resize(pass.rowBytes);
        for (uint64_t r = 0; r < pass.rows; ++r)
            // png_read_row: "bad adaptive filter value" past the five filter types
            if (!inflater.fill(row.data(), static_cast<uInt>(pass.rowBytes)) || row[0] > 4)
                return false;
    }
    unsigned char spare[1024];
    if (!inflater.fill(spare, sizeof spare, true))   // no bytes past the rows
        return false;
    return inflater.stream.avail_in == 0 && inflater.pieces.usedUp();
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
    // Fl_PNG_Image expands palettes and strips 16-bit samples to 8, so palette and RGB images decode to
    // RGB; grey, alpha or a transparent colour do not, and the header says so without a row inflated.
    if ((header.colorType != 2 && header.colorType != 3) || transparency)
        return {GateVerdict::NotRgb, long(header.width), long(header.height)};
    if (!inflatesToDeclaredRows(file, header, data))
        return result;
    return {GateVerdict::Passed, long(header.width), long(header.height)};
}
