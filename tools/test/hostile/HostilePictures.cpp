// Builders of hostile PNG and JPEG files, byte by byte: zlib compresses the PNG rows, and the JPEG's
// flat blocks are Huffman-coded here, since libjpeg would take as long to write them as to read them.
#include "tools/test/hostile/HostilePictures.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>
#include <zlib.h>

namespace {

std::string bigEndian16(uint32_t v) { return {char(v >> 8), char(v)}; }
std::string bigEndian32(uint32_t v) { return bigEndian16(v >> 16) + bigEndian16(v); }

// Deflates `height` copies of `row` (filter byte included) into one zlib stream, row by row.
std::string deflateRows(const std::string& row, uint32_t height)
{
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflateInit failed");
    std::string out;
    std::vector<Bytef> buffer(1 << 16);
    for (uint32_t y = 0; y < height; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    }
    deflateEnd(&z);
    return out;
}

std::string png(uint32_t width, uint32_t height, int depth, int colorType, const std::string& stream)
{
    std::string file = "\x89PNG\r\n\x1a\n" + pngHeaderChunk(width, height, depth, colorType);
    const size_t part = 1 << 18;   // IDAT chunks of 256 KB, as encoders split them
    for (size_t at = 0; at < stream.size(); at += part)
        file += pngChunk("IDAT", stream.substr(at, part));
    return file + pngChunk("IEND", "");
}

// Bits into entropy-coded JPEG data: most significant bit first, a 0 byte stuffed after every 0xFF.
class JpegBits {
public:
    explicit JpegBits(std::string& out) : out_(out) {}
    void put(uint32_t bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8)
                emit();
        }
    }
    // Pads the last byte with 1 bits, as the standard asks.
    void finish()
    {
        while (filled_ != 0)
            put(1, 1);
    }

private:
    void emit()
    {
        out_ += static_cast<char>(byte_);
        if (byte_ == 0xFF)
            out_ += '\0';
        byte_ = 0;
        filled_ = 0;
    }
    std::string& out_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

std::string jpegSegment(uint8_t marker, const std::string& data)
{
    return std::string{char(0xFF), char(marker)} + bigEndian16(static_cast<uint32_t>(data.size() + 2)) + data;
}

} // namespace

std::string pngChunk(const std::string& type, const std::string& data)
{
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    return bigEndian32(static_cast<uint32_t>(data.size())) + type + data + bigEndian32(static_cast<uint32_t>(crc));
}

std::string pngHeaderChunk(uint32_t width, uint32_t height, int depth, int colorType, int interlace)
{
    return pngChunk("IHDR", bigEndian32(width) + bigEndian32(height) +
                                std::string{char(depth), char(colorType), 0, 0, char(interlace)});
}

std::string flatPng(uint32_t width, uint32_t height, int depth, int colorType, bool wrongAdler)
{
    const int channels = colorType == 6 ? 4 : colorType == 2 ? 3 : 1;
    std::string row(1 + static_cast<size_t>(width) * channels * depth / 8, '\x60');
    row[0] = 0;
    std::string stream = deflateRows(row, height);
    if (wrongAdler)
        stream.back() = static_cast<char>(stream.back() ^ 0x5A);
    return png(width, height, depth, colorType, stream);
}

std::string narrowWindowPng(uint32_t width, uint32_t height)
{
    // Row bytes from a linear congruential sequence: nothing within a row repeats at a short distance,
    // so the compressor can only match the previous row, one row length back.
    std::string row(1 + static_cast<size_t>(width) * 3, '\0');
    uint32_t seed = 12345;
    for (size_t i = 1; i < row.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        row[i] = static_cast<char>(seed >> 16);
    }
    if (row.size() <= 256)
        throw std::invalid_argument("narrowWindowPng: a row must be longer than the declared window");
    std::string stream = deflateRows(row, height);
    // CMF 0x08: deflate with a 2^(0+8)-byte window; FLG keeps the level bits and gets its check bits.
    const uint8_t cmf = 0x08;
    uint8_t flg = static_cast<uint8_t>(stream[1]) & 0xE0;
    flg = static_cast<uint8_t>(flg + (31 - (cmf * 256 + flg) % 31) % 31);
    stream[0] = static_cast<char>(cmf);
    stream[1] = static_cast<char>(flg);
    return png(width, height, 8, 2, stream);
}

std::string manyScanJpeg(uint32_t side, int scans, bool damageLast)
{
    const int components = 3, lastBit = 13;
    const int firstScans = 1 + components * 63 * (lastBit + 1);
    if (scans < firstScans || side == 0 || side > 65535 || side % 16 != 0)
        throw std::invalid_argument("manyScanJpeg: at least 2647 scans, sides a multiple of 16");
    // Luma at full resolution, both chromas at half in each direction, as cameras write them.
    const uint64_t units = static_cast<uint64_t>(side / 16) * (side / 16);
    const uint64_t blocks[] = {4 * units, units, units};

    // AC scans code nothing but end-of-block runs: runs of 32767 (EOB14 and 14 one bits), then the
    // rest of the component's blocks as one shorter run. The table: EOB14, then each shorter run used.
    std::vector<uint8_t> symbols{0xE0};
    auto runBits = [](uint64_t rest) {
        int bits = 0;
        while (rest >> (bits + 1))
            ++bits;
        return bits;
    };
    for (uint64_t b : blocks) {
        const uint8_t symbol = static_cast<uint8_t>(runBits(b % 32767) << 4);
        if (b % 32767 && std::find(symbols.begin(), symbols.end(), symbol) == symbols.end())
            symbols.push_back(symbol);
    }
    // Symbol i gets the code of i one bits and a zero, i + 1 bits long.
    auto codeOf = [&](uint8_t symbol) {
        const int i = static_cast<int>(std::find(symbols.begin(), symbols.end(), symbol) - symbols.begin());
        return std::pair<uint32_t, int>((1u << (i + 1)) - 2, i + 1);
    };
    std::string ac = std::string{0x10};
    for (int length = 1; length <= 16; ++length)
        ac += static_cast<char>(length <= static_cast<int>(symbols.size()) ? 1 : 0);
    ac.append(symbols.begin(), symbols.end());
    auto acRuns = [&](std::string& out, uint64_t count) {
        JpegBits bits(out);
        const auto [longCode, longLength] = codeOf(0xE0);
        for (uint64_t i = 0; i < count / 32767; ++i) {
            bits.put(longCode, longLength);
            bits.put(0x3FFF, 14);
        }
        if (const uint64_t rest = count % 32767) {
            const int restBits = runBits(rest);
            const auto [code, length] = codeOf(static_cast<uint8_t>(restBits << 4));
            bits.put(code, length);
            bits.put(static_cast<uint32_t>(rest - (uint64_t(1) << restBits)), restBits);
        }
        bits.finish();
    };
    // DC table: the one difference 0, code 0.
    const std::string dc = std::string{0x00, 1} + std::string(15, '\0') + std::string{0};

    std::string file = "\xFF\xD8";
    file += jpegSegment(0xDB, std::string{0} + std::string(64, '\1'));
    std::string frame = std::string{8} + bigEndian16(side) + bigEndian16(side) + std::string{char(components)};
    frame += std::string{1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0};
    file += jpegSegment(0xC2, frame);
    file += jpegSegment(0xC4, dc + ac);

    // The DC scan, all components interleaved: four luma blocks and one of each chroma per unit, each
    // difference 0.
    file += jpegSegment(0xDA, std::string{char(components), 1, 0, 2, 0, 3, 0, 0, 0, 0});
    {
        JpegBits bits(file);
        for (uint64_t i = 0; i < units * 6; ++i)
            bits.put(0, 1);
        bits.finish();
    }
    std::string lastScan;
    for (int c = 1; c <= components; ++c)
        for (int k = 1; k <= 63; ++k)
            for (int high = 0; high <= lastBit; ++high) {
                // First scan: Ah 0, Al 13; each refinement: Ah the previous Al, Al one less.
                const int ah = high == 0 ? 0 : lastBit - high + 1, al = high == 0 ? lastBit : ah - 1;
                lastScan = jpegSegment(0xDA, std::string{1, char(c), 0, char(k), char(k), char(ah << 4 | al)});
                acRuns(lastScan, blocks[c - 1]);
                file += lastScan;
            }
    for (int i = firstScans; i < scans; ++i)
        file += lastScan;   // the decoder warns of the repeated refinement and reads it again
    if (damageLast) {
        // The last scan's header ends with the Ah/Al byte, just before its entropy-coded data.
        const size_t header = file.size() - lastScan.size();
        const size_t successive = header + 2 + 2 + 1 + 2 + 2;   // marker, length, Ns, component, Ss, Se
        file[successive] = static_cast<char>(1 << 4 | 14);
    }
    return file + "\xFF\xD9";
}
