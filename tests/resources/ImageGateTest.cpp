// The gates of PNG, JPEG and BMP files, on files built in memory: what they let through, what they
// refuse (sides out of bounds, data shorter than declared, damage the decoders would stop at, work without
// bound) and what they find not RGB; every file let through is also read by FLTK's own class.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestPlatform.h"   // before libjpeg, whose INT32 gives way to windows.h's
#include <FL/Fl.H>
#include <FL/Fl_BMP_Image.H>
#include <FL/Fl_JPEG_Image.H>
#include <FL/Fl_PNG_Image.H>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "resources/ImageGate.h"
#include "tools/test/hostile/HostilePictures.h"

namespace {

using Gate = GateResult (*)(FILE*, long);

// The bytes as a real file: a seek past its end succeeds there, as it does for the program's files.
GateResult check(Gate gate, const std::string& bytes)
{
    FILE* file = temporaryFile();
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return {};
    const GateResult result = gate(file, kLargestImageSide);
    std::fclose(file);
    return result;
}

// Whatever `write` puts into a FILE*, as a string.
std::string written(const std::function<void(FILE*)>& write)
{
    FILE* file = temporaryFile();
    if (!file)
        return "";
    write(file);
    std::string bytes(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

const GateVerdict kRefused = GateVerdict::Refused, kNotRgb = GateVerdict::NotRgb, kPassed = GateVerdict::Passed;
// The gate follows the libjpeg it is built with: libjpeg 9 (FLTK's bundled copy, in the Windows build)
// reads a few damaged files that libjpeg-turbo refuses.
const bool kLibjpeg9 = JPEG_LIB_VERSION >= 90;
const GateVerdict kRefusedByTurbo = kLibjpeg9 ? kPassed : kRefused;

struct GateCase {
    std::string what;
    std::string bytes;
    GateVerdict verdict;
};

std::string fileBytes(const char* path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path, "rb")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    EXPECT_FALSE(bytes.empty()) << path;
    return bytes;
}

// What the FLTK class of the gate's format makes of the bytes: its sizes, and its depth when it holds
// pixels (0 when it failed).
struct Decoded {
    int width = 0, height = 0, depth = 0;
};

void quiet(const char*, ...) {}

Decoded decodedByFltk(Gate gate, const std::string& bytes)
{
    char path[] = "/tmp/image-gate-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        ADD_FAILURE() << "cannot write " << path;
        return {};
    }
    close(fd);
    void (*warning)(const char*, ...) = Fl::warning;
    void (*error)(const char*, ...) = Fl::error;
    // The decoders' complaints about a file they fail on; FLTK 1.4's BMP reader reports a short file as
    // an error, which on Windows is a message box that waits for a click.
    Fl::warning = Fl::error = quiet;
    std::unique_ptr<Fl_RGB_Image> image;
    if (gate == pngGate)
        image = std::make_unique<Fl_PNG_Image>(path);
    else if (gate == jpegGate)
        image = std::make_unique<Fl_JPEG_Image>(path);
    else
        image = std::make_unique<Fl_BMP_Image>(path);
    Fl::warning = warning;
    Fl::error = error;
    unlink(path);
    const bool pixels = image->w() > 0 && image->h() > 0 && image->count() > 0 && image->data()[0];
    return {image->w(), image->h(), pixels ? image->d() : 0};
}

// Each case's verdict, and what FLTK's own class makes of every file the gate lets through: a passed
// file decodes as 8-bit RGB of the gate's sizes, one found not RGB decodes to no RGB.
void expectCases(Gate gate, const std::vector<GateCase>& cases)
{
    for (const GateCase& c : cases) {
        const GateResult result = check(gate, c.bytes);
        EXPECT_EQ(static_cast<int>(c.verdict), static_cast<int>(result.verdict)) << c.what;
        if (result.verdict == kRefused)
            continue;
        const Decoded decoded = decodedByFltk(gate, c.bytes);
        if (result.verdict == kPassed) {
            EXPECT_EQ(decoded.depth, 3) << c.what;
            EXPECT_EQ(decoded.width, result.width) << c.what;
            EXPECT_EQ(decoded.height, result.height) << c.what;
        } else {
            EXPECT_NE(decoded.depth, 3) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// PNG

std::string bigEndian32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

const std::string kSignature = "\x89PNG\r\n\x1a\n";

std::string ihdr(uint32_t width, uint32_t height, char depth = 8, char colorType = 2)
{
    return pngHeaderChunk(width, height, depth, colorType);
}

// An 8-bit RGB file whose image data is the given (unfiltered) stream, compressed; extra chunks go
// between the header and the data.
std::string png(uint32_t width, uint32_t height, const std::string& stream, const std::string& extra = "")
{
    uLongf size = compressBound(stream.size());
    std::string data(size, '\0');
    compress(reinterpret_cast<Bytef*>(&data[0]), &size, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
    data.resize(size);
    return kSignature + ihdr(width, height) + extra + pngChunk("IDAT", data) + pngChunk("IEND", "");
}

std::string rows(uint32_t width, uint32_t count, char filter = 0)
{
    std::string row(1 + 3 * width, '\x20');
    row[0] = filter;
    std::string all;
    for (uint32_t i = 0; i < count; ++i)
        all += row;
    return all;
}

// libpng's own encoding, interlaced or not.
std::string libpngFile(int width, int height, bool interlaced)
{
    return written([&](FILE* file) {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i * 7);
        std::vector<png_bytep> rowPointers(height);
        for (int y = 0; y < height; ++y)
            rowPointers[y] = pixels.data() + static_cast<size_t>(y) * width * 3;
        png_write_image(png, rowPointers.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    });
}

TEST(PngGate, ChecksSidesChecksumsChunksAndTheInflatedRows)
{
    const std::string good = png(3, 5, rows(3, 5));
    std::string flipped = good;
    flipped[flipped.find("IDAT") + 6] ^= 1;
    expectCases(pngGate, {
        {"3 x 5", good, kPassed},
        {"libpng, plain", libpngFile(13, 7, false), kPassed},
        {"libpng, interlaced", libpngFile(13, 7, true), kPassed},
        {"libpng, interlaced 1 x 1 (six empty passes)", libpngFile(1, 1, true), kPassed},
        {"8192 wide", png(8192, 1, rows(8192, 1)), kPassed},
        {"8193 wide", png(8193, 1, rows(8193, 1)), kRefused},
        {"no columns", png(0, 5, ""), kRefused},
        {"no rows", png(3, 0, ""), kRefused},
        {"8193 high", png(1, 8193, rows(1, 8193)), kRefused},
        {"a byte of the data flipped", flipped, kRefused},
        {"one row short", png(3, 5, rows(3, 4)), kRefused},
        {"one row too many (libpng warns)", png(3, 5, rows(3, 6)), kPassed},
        {"filter type 5", png(3, 5, rows(3, 5, 5)), kRefused},
        {"no end chunk", good.substr(0, good.size() - 12), kRefused},
        // libpng stops at the end chunk, as encoders that pad files or append data leave them.
        {"bytes after the end chunk", good + "trailing data", kPassed},
        {"a chunk after the end chunk", good + pngChunk("tEXt", "after the end"), kPassed},
        {"unknown ancillary chunk", png(3, 5, rows(3, 5), pngChunk("teXx", "ab")), kPassed},
        {"unknown critical chunk", png(3, 5, rows(3, 5), pngChunk("ABCD", "ab")), kRefused},
        {"bit depth 3", kSignature + ihdr(1, 1, 3, 0) + pngChunk("IEND", ""), kRefused},
        // 1 MB of rows declared by 30 bytes of data: past deflate's greatest ratio, refused uninflated.
        {"65535 x 65535 with 30 bytes", kSignature + ihdr(65535, 65535) + pngChunk("IDAT", std::string(30, 'x')) +
                                            pngChunk("IEND", ""), kRefused},
        {"a JPEG", "\xFF\xD8\xFF\xE0", kRefused},
    });
}

std::string compressed(const std::string& stream)
{
    uLongf size = compressBound(stream.size());
    std::string data(size, '\0');
    compress(reinterpret_cast<Bytef*>(&data[0]), &size, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
    data.resize(size);
    return data;
}

// A file of any colour type and depth around an already compressed stream; `extra` goes before the data.
std::string pngOf(uint32_t width, uint32_t height, char depth, char colorType, const std::string& data,
                  const std::string& extra = "")
{
    return kSignature + ihdr(width, height, depth, colorType) + extra + pngChunk("IDAT", data) + pngChunk("IEND", "");
}

// 64 rows of 64 RGB pixels, ten different rows of noise in turn: the compressor refers 10 rows
// (1930 bytes) back. With the header's window cut to 256 bytes, libpng, which inflates a row at a
// time, refuses the stream; in one large buffer the same distances would still be allowed.
std::string farReferences(bool windowTooSmall)
{
    std::string noise[10], stream;
    uint32_t seed = 7;
    for (std::string& row : noise) {
        row.assign(1 + 3 * 64, '\0');
        for (size_t i = 1; i < row.size(); ++i)
            row[i] = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    }
    for (int y = 0; y < 64; ++y)
        stream += noise[y % 10];
    std::string data = compressed(stream);
    if (windowTooSmall) {   // CINFO 0 (a 256-byte window), the check bits made right again
        data[0] = 0x08;
        data[1] = static_cast<char>((data[1] & 0xE0) + 31 - ((0x08 * 256 + (data[1] & 0xE0)) % 31));
    }
    return pngOf(64, 64, 8, 2, data);
}

// A zlib stream of `emptyBlocks` empty stored blocks, then `raw` in one last stored block; in IDAT
// chunks of at most `chunkBytes` each.
std::string emptyBlocksThen(const std::string& raw, size_t emptyBlocks, size_t chunkBytes)
{
    std::string stream = "\x78\x01";
    for (size_t i = 0; i < emptyBlocks; ++i)
        stream += std::string("\x00\x00\x00\xFF\xFF", 5);
    const uint32_t adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    stream += std::string{1, char(raw.size()), char(raw.size() >> 8), char(~raw.size()), char(~raw.size() >> 8)} + raw +
              bigEndian32(adler);
    std::string chunks;
    for (size_t at = 0; at < stream.size(); at += chunkBytes)
        chunks += pngChunk("IDAT", stream.substr(at, chunkBytes));
    return kSignature + ihdr(3, 5) + chunks + pngChunk("IEND", "");
}

TEST(PngGate, FindsWhatTheDecoderWouldFailOnAndWhatIsNotRgb)
{
    const std::string rgbRows = rows(3, 5);
    std::string lastChecksumWrong = compressed(std::string(5 * (1 + 6 * 3), '\0'));
    lastChecksumWrong.back() ^= 1;
    std::string rgbaStream = compressed(std::string(5 * 13, '\0'));
    rgbaStream[rgbaStream.size() / 2] ^= 1;   // the chunk's checksum is made for the damaged bytes
    const std::string palette = pngChunk("PLTE", std::string(6, '\x40'));
    const std::string paletteRows = std::string(5 * 4, '\0');
    std::string transparencyAfterData = png(3, 5, rgbRows);
    transparencyAfterData.insert(transparencyAfterData.size() - 12, pngChunk("tRNS", std::string(6, '\0')));
    expectCases(pngGate, {
        // What FLTK gives as RGB: RGB, 16-bit RGB cut to 8 bits, palette images.
        {"16-bit RGB", pngOf(3, 5, 16, 2, compressed(std::string(5 * (1 + 6 * 3), '\0'))), kPassed},
        {"palette", pngOf(3, 5, 8, 3, compressed(paletteRows), palette), kPassed},
        // Alpha, grey or a transparent colour: decided from the header, the data never inflated.
        {"RGBA", pngOf(3, 5, 8, 6, compressed(std::string(5 * 13, '\0'))), kNotRgb},
        {"RGBA with damaged data", pngOf(3, 5, 8, 6, rgbaStream), kNotRgb},
        {"grey", pngOf(3, 5, 8, 0, compressed(std::string(5 * 4, '\0'))), kNotRgb},
        {"grey and alpha", pngOf(3, 5, 8, 4, compressed(std::string(5 * 7, '\0'))), kNotRgb},
        {"RGB with a transparent colour", png(3, 5, rgbRows, pngChunk("tRNS", std::string(6, '\0'))), kNotRgb},
        {"palette with transparency", pngOf(3, 5, 8, 3, compressed(paletteRows), palette + pngChunk("tRNS", "\x10")), kNotRgb},
        // Transparency chunks libpng ignores: the image stays RGB.
        {"RGB, transparency of the wrong length", png(3, 5, rgbRows, pngChunk("tRNS", std::string(4, '\0'))), kPassed},
        {"RGB, transparency after the data", transparencyAfterData, kPassed},
        {"palette, transparency before the palette",
         pngOf(3, 5, 8, 3, compressed(paletteRows), pngChunk("tRNS", "\x10") + palette), kPassed},
        {"palette, transparency longer than the palette",
         pngOf(3, 5, 8, 3, compressed(paletteRows), palette + pngChunk("tRNS", "\x10\x10\x10")), kPassed},
        // Failures libpng meets only part-way.
        {"window as the data needs", farReferences(false), kPassed},
        {"window smaller than the data's distances", farReferences(true), kRefused},
        {"last Adler-32 wrong", pngOf(3, 5, 16, 2, lastChecksumWrong), kRefused},
        {"text chunk over 8,000,000 bytes (libpng skips it)", png(3, 5, rgbRows, pngChunk("tEXt", std::string(8000001, 'a'))),
         kPassed},
        // 8.5 MB of stream for 50 bytes of rows: in 1 MB chunks, or in one past libpng's 8,000,000-byte limit.
        {"data in chunks of 1 MB", emptyBlocksThen(rgbRows, 1700000, 1000000), kPassed},
        {"data in one chunk over 8,000,000 bytes (libpng warns)", emptyBlocksThen(rgbRows, 1700000, 9000000), kPassed},
    });
    const GateResult rgba = check(pngGate, pngOf(3, 5, 8, 6, compressed(std::string(5 * 13, '\0'))));
    EXPECT_EQ(rgba.width, 3);
    EXPECT_EQ(rgba.height, 5);
}

// The file with its IHDR chunk (always the first) replaced.
std::string withHeader(const std::string& file, const std::string& header)
{
    return file.substr(0, 8) + header + file.substr(8 + 25);
}

// An IHDR chunk with any bytes: sides, depth, colour type, compression, filter and interlace methods.
std::string header13(uint32_t width, uint32_t height, char depth, char colorType, char compression, char filter,
                     char interlace)
{
    return pngChunk("IHDR", bigEndian32(width) + bigEndian32(height) +
                                std::string{depth, colorType, compression, filter, interlace});
}

// Damage to each chunk, each alone in a file that is otherwise sound: what libpng stops at, and what
// it only warns of.
TEST(PngGate, RefusesWhatLibpngStopsAtAndPassesWhatItWarnsOf)
{
    const std::string rgbRows = rows(3, 5);
    const std::string good = png(3, 5, rgbRows);
    const std::string data = compressed(rgbRows);
    std::string signatureDamaged = good, endChecksumWrong = good, damagedData = data;
    signatureDamaged[0] = '\x88';
    endChecksumWrong.back() ^= 1;
    damagedData[damagedData.size() / 2] ^= 0x55;
    const std::string palette = pngChunk("PLTE", std::string(6, '\x40'));
    const std::string paletteRows(5 * 4, '\0'), greyRows(5 * 4, '\0'), oneBitRows(5 * 2, '\0');
    const std::string end = pngChunk("IEND", "");
    // libpng 1.6.39 stops at a wrong end-chunk checksum, 1.6.59 only warns of it: the row follows the
    // linked libpng, as FLTK's class reads the file.
    const GateVerdict endChecksumVerdict = decodedByFltk(pngGate, endChecksumWrong).depth == 3 ? kPassed : kRefused;
    expectCases(pngGate, {
        {"signature damaged", signatureDamaged, kRefused},
        {"chunk named with a digit", png(3, 5, rgbRows, pngChunk("t3Xt", "ab")), kRefused},
        {"end chunk's checksum wrong", endChecksumWrong, endChecksumVerdict},
        {"header renamed to an ancillary chunk", withHeader(good, pngChunk("iHDR", good.substr(16, 13))), kRefused},
        {"header of 14 bytes", withHeader(good, pngChunk("IHDR", good.substr(16, 13) + '\0')), kRefused},
        {"compression method 1", withHeader(good, header13(3, 5, 8, 2, 1, 0, 0)), kRefused},
        {"filter method 1", withHeader(good, header13(3, 5, 8, 2, 0, 1, 0)), kRefused},
        {"interlace method 2", withHeader(libpngFile(13, 7, true), header13(13, 7, 8, 2, 0, 0, 2)), kRefused},
        {"image data split by another chunk", kSignature + ihdr(3, 5) + pngChunk("IDAT", data.substr(0, 5)) +
                                                  pngChunk("teXt", "ab") + pngChunk("IDAT", data.substr(5)) + end, kRefused},
        {"RGB with damaged data, checksums right", pngOf(3, 5, 8, 2, damagedData), kRefused},
        {"a byte after the zlib stream (libpng warns)", pngOf(3, 5, 8, 2, data + '\0'), kPassed},
        {"one row short, then a byte", pngOf(3, 5, 8, 2, compressed(rows(3, 4)) + '\0'), kRefused},
        {"image data chunk after the stream's end (libpng warns)", kSignature + ihdr(3, 5) + pngChunk("IDAT", data) +
                                                        pngChunk("IDAT", std::string(1, '\0')) + end, kPassed},
        // RGBA is not RGB, but 64 MB of rows in 30 bytes is refused before that is said.
        {"RGBA 8192 x 8192 in 30 bytes", pngOf(8192, 8192, 8, 6, std::string(30, 'x')), kRefused},
        {"grey at bit depth 3", pngOf(3, 5, 3, 0, compressed(oneBitRows)), kRefused},
        // Palettes.
        {"palette image without palette", pngOf(3, 5, 8, 3, compressed(paletteRows)), kRefused},
        {"two palettes", pngOf(3, 5, 8, 3, compressed(paletteRows), palette + palette), kRefused},
        {"palette after the data", kSignature + ihdr(3, 5, 8, 3) + pngChunk("IDAT", compressed(paletteRows)) + palette + end,
         kRefused},
        {"palette in a grey image (libpng ignores it)", pngOf(3, 5, 8, 0, compressed(greyRows), palette), kNotRgb},
        {"palette of 7 bytes in an RGB image (libpng ignores it)", png(3, 5, rgbRows, pngChunk("PLTE", std::string(7, '\x40'))),
         kPassed},
        {"empty palette in an RGB image", png(3, 5, rgbRows, pngChunk("PLTE", "")), kRefused},
        {"2 colours at bit depth 1", pngOf(3, 5, 1, 3, compressed(oneBitRows), palette), kPassed},
        {"3 colours at bit depth 1 (libpng keeps 2)", pngOf(3, 5, 1, 3, compressed(oneBitRows),
                                                               pngChunk("PLTE", std::string(9, '\x40'))), kPassed},
        // Transparency chunks libpng ignores leave the image RGB; the first one taken stays.
        {"palette with an empty transparency chunk", pngOf(3, 5, 8, 3, compressed(paletteRows), palette + pngChunk("tRNS", "")),
         kPassed},
        {"RGB, a transparent colour, then one of the wrong length",
         png(3, 5, rgbRows, pngChunk("tRNS", std::string(6, '\0')) + pngChunk("tRNS", std::string(4, '\0'))), kNotRgb},
    });
}

// ---------------------------------------------------------------------------------------------
// JPEG

// libjpeg's own encoding; `across` x `down` is the luma's sampling (chroma at 1 x 1).
std::string jpegFile(int width, int height, bool progressive, J_COLOR_SPACE space = JCS_RGB, int restartRows = 0,
                     int across = 2, int down = 2, bool arithmetic = false)
{
    // JCS_UNKNOWN stands for two components of no colour space.
    const int components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : space == JCS_UNKNOWN ? 2 : 3;
    return written([&](FILE* file) {
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, file);
        info.image_width = width;
        info.image_height = height;
        info.input_components = components;
        info.in_color_space = space;
        jpeg_set_defaults(&info);
        info.restart_in_rows = restartRows;
        info.arith_code = arithmetic;
        if (components == 3) {
            info.comp_info[0].h_samp_factor = across;
            info.comp_info[0].v_samp_factor = down;
        }
        if (progressive)
            jpeg_simple_progression(&info);
        jpeg_start_compress(&info, TRUE);
        std::vector<unsigned char> row(width * components);
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(i * 13);
        for (int y = 0; y < height; ++y) {
            JSAMPROW pointer = row.data();
            jpeg_write_scanlines(&info, &pointer, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
    });
}

unsigned char byteOf(const std::string& s, size_t i) { return static_cast<unsigned char>(s[i]); }

// One marker segment: where its 0xFF is and where it ends (a scan's entropy-coded data included).
struct Segment {
    unsigned char marker;
    size_t at, end;
};

std::vector<Segment> segmentsOf(const std::string& jpeg)
{
    std::vector<Segment> all;
    for (size_t i = 2; i + 3 < jpeg.size() && byteOf(jpeg, i + 1) != 0xD9;) {
        const unsigned char marker = byteOf(jpeg, i + 1);
        size_t end = i + 2 + (byteOf(jpeg, i + 2) << 8 | byteOf(jpeg, i + 3));
        if (marker == 0xDA)
            while (end + 1 < jpeg.size() && !(byteOf(jpeg, end) == 0xFF && byteOf(jpeg, end + 1) != 0 &&
                                              (byteOf(jpeg, end + 1) < 0xD0 || byteOf(jpeg, end + 1) > 0xD7)))
                ++end;
        all.push_back({marker, i, end});
        i = end;
    }
    return all;
}

// The n-th segment with that marker, counted from the last one when n is negative.
Segment segment(const std::string& jpeg, unsigned char marker, int n = 0)
{
    std::vector<Segment> found;
    for (const Segment& s : segmentsOf(jpeg))
        if (s.marker == marker)
            found.push_back(s);
    if (found.empty())
        return {marker, 0, 0};
    return found[n < 0 ? found.size() + n : n];
}

// The file with one byte of a segment set; the offset counts from the segment's 0xFF.
std::string withByte(std::string jpeg, unsigned char marker, int n, size_t offset, unsigned char value)
{
    jpeg[segment(jpeg, marker, n).at + offset] = static_cast<char>(value);
    return jpeg;
}

std::string inserted(const std::string& jpeg, unsigned char beforeMarker, const std::string& bytes)
{
    const size_t at = segment(jpeg, beforeMarker).at;
    return jpeg.substr(0, at) + bytes + jpeg.substr(at);
}

// The file with its last scan repeated until it holds `scans` scans (a refinement scan repeated only
// warns libjpeg, which decodes every copy again).
std::string withScans(const std::string& jpeg, size_t scans)
{
    const Segment last = segment(jpeg, 0xDA, -1);
    std::string copies;
    size_t have = 0;
    for (const Segment& s : segmentsOf(jpeg))
        have += s.marker == 0xDA;
    for (; have < scans; ++have)
        copies += jpeg.substr(last.at, last.end - last.at);
    return jpeg.substr(0, last.end) + copies + jpeg.substr(last.end);
}

// The file with its frame header's marker and sides replaced.
std::string reframed(std::string jpeg, unsigned char marker, int width, int height)
{
    for (size_t i = 2; i + 9 < jpeg.size();) {
        const unsigned char m = static_cast<unsigned char>(jpeg[i + 1]);
        if (m == 0xC0 || m == 0xC2) {
            jpeg[i + 1] = static_cast<char>(marker);
            jpeg[i + 5] = char(height >> 8), jpeg[i + 6] = char(height);
            jpeg[i + 7] = char(width >> 8), jpeg[i + 8] = char(width);
            break;
        }
        i += 2 + ((static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]));
    }
    return jpeg;
}

TEST(JpegGate, ChecksTheFrameHeaderAgainstTheFileLength)
{
    const std::string baseline = jpegFile(64, 48, false);
    const std::string progressive = jpegFile(64, 48, true);
    expectCases(jpegGate, {
        {"baseline", baseline, kPassed},
        {"progressive", progressive, kPassed},
        // Cut short, libjpeg fills the rest; the half left holds far more than a bit per block.
        {"baseline cut in half", baseline.substr(0, baseline.size() / 2), kPassed},
        {"8193 wide", reframed(baseline, 0xC0, 8193, 48), kRefused},
        {"8193 x 8", reframed(baseline, 0xC0, 8193, 8), kRefused},
        {"8 x 8193", reframed(baseline, 0xC0, 8, 8193), kRefused},
        {"no rows", reframed(baseline, 0xC0, 64, 0), kRefused},
        // 8000 x 8000 needs 1,000,000 blocks per component: at least 375 KB at one bit each.
        {"8000 x 8000 in a few hundred bytes", reframed(baseline, 0xC0, 8000, 8000), kRefused},
        {"8000 x 8000 progressive", reframed(progressive, 0xC2, 8000, 8000), kRefused},
        {"arithmetic coding", jpegFile(64, 48, false, JCS_RGB, 0, 2, 2, true), kPassed},
        {"arithmetic frame over Huffman-coded data (libjpeg decodes noise)", reframed(baseline, 0xC9, 64, 48), kPassed},
        {"lossless", reframed(baseline, 0xC3, 64, 48), kRefused},
        {"only the start of image", "\xFF\xD8", kRefused},
        {"a PNG", kSignature, kRefused},
    });
}

TEST(JpegGate, FindsWhatTheDecoderWouldFailOnInAnyMarker)
{
    const std::string baseline = jpegFile(16, 16, false);   // 2 x 2 luma blocks per unit, then Cb, Cr
    const std::string progressive = jpegFile(16, 16, true);  // libjpeg's script: 10 scans
    const std::string grey = jpegFile(16, 16, false, JCS_GRAYSCALE);
    const Segment lastScan = segment(progressive, 0xDA, -1);
    const std::string dqt2 = std::string("\xFF\xDB\x00\x43\x02", 5) + std::string(64, '\x10');
    // Huffman tables for slot 2, which no scan uses: 0x02 DC, 0x12 AC; counts of codes 1 to 16 bits long.
    auto huffman = [](char slot, char oneBitCodes, char symbol, size_t spare = 0) {
        std::string counts(16, '\0');
        counts[0] = oneBitCodes;
        const std::string symbols = std::string(static_cast<size_t>(oneBitCodes), symbol) + std::string(spare, 'x');
        const size_t length = 2 + 1 + 16 + symbols.size();
        return std::string("\xFF\xC4", 2) + char(length >> 8) + char(length) + slot + counts + symbols;
    };
    const std::string dqtPrecision2 = std::string("\xFF\xDB\x00\x83\x22", 5) + std::string(128, '\x10');
    std::string dqtShort = dqt2.substr(0, 68);
    dqtShort[3] = 0x42;   // 64 bytes: the table's slot and 63 of its 64 values
    // A segment one byte longer than its fields, the byte at its end (before a scan's coded data).
    auto longer = [](std::string jpeg, unsigned char marker) {
        const Segment found = segment(jpeg, marker);
        const size_t fieldsEnd = found.at + 2 + (byteOf(jpeg, found.at + 2) << 8 | byteOf(jpeg, found.at + 3));
        jpeg.insert(fieldsEnd, 1, '\0');
        jpeg[found.at + 3] = static_cast<char>(byteOf(jpeg, found.at + 3) + 1);
        return jpeg;
    };
    const Segment frameAt = segment(baseline, 0xC0);
    std::string huffman257 = std::string("\xFF\xC4\x01\x14\x12", 5) + std::string(14, '\0') + "\x02\xFF" + std::string(257, 'x');
    std::string huffmanShort = std::string("\xFF\xC4\x00\x15\x12", 5) + std::string(2, '\0') + "\x05" +
                               std::string(13, '\0') + "xy";
    const std::string progressiveAc0 = inserted(progressive, 0xDA, huffman(0x10, 1, 5));   // AC table 0 before any scan
    // A second frame header, its components renamed.
    const Segment frame = segment(baseline, 0xC0);
    std::string secondFrame = baseline.substr(frame.at, frame.end - frame.at);
    for (size_t c = 0; c < 3; ++c)
        secondFrame[10 + 3 * c] = static_cast<char>(20 + c);
    expectCases(jpegGate, {
        {"grey (FLTK gives RGB)", grey, kPassed},
        {"restart markers", jpegFile(16, 48, false, JCS_RGB, 1), kPassed},
        {"CMYK (FLTK cannot give RGB)", jpegFile(16, 16, false, JCS_CMYK), kRefused},
        {"two components", jpegFile(16, 16, false, JCS_UNKNOWN), kRefused},
        {"12-bit samples", withByte(baseline, 0xC0, 0, 4, 12), kRefused},
        // Work without bound: every scan walks the whole image again.
        {"100 scans", withScans(progressive, 100), kPassed},
        {"101 scans", withScans(progressive, 101), kRefused},
        {"3000 scans", withScans(progressive, 3000), kRefused},
        // Damage in the last scan's header, which libjpeg meets after all the others.
        {"last scan's band past coefficient 63", withByte(progressive, 0xDA, -1, 6 + 2 * 1, 64), kRefused},
        {"AC band of two components", withByte(withByte(progressive, 0xDA, 0, 5 + 2 * 3, 1), 0xDA, 0, 6 + 2 * 3, 5), kRefused},
        {"refinement by two bits", withByte(progressive, 0xDA, -1, 7 + 2 * 1, 0x20), kRefused},
        {"bit position 14", withByte(progressive, 0xDA, 1, 7 + 2 * 1, 0x0E), kRefused},
        {"scan of an unknown component", withByte(progressive, 0xDA, -1, 5, 9), kRefused},
        {"component twice in a scan", withByte(progressive, 0xDA, 0, 7, byteOf(progressive, segment(progressive, 0xDA).at + 5)), kRefusedByTurbo},
        {"components out of the frame's order", withByte(withByte(progressive, 0xDA, 0, 5, 2), 0xDA, 0, 7, 1), kRefusedByTurbo},
        {"AC scan with an undefined table", withByte(progressive, 0xDA, -1, 6, 0x03), kRefused},
        {"DC refinement, which needs no table", withByte(progressive, 0xDA, 6, 6, 0x33), kPassed},
        {"undefined Huffman table", withByte(baseline, 0xDA, 0, 6, 0x33), kRefused},
        {"undefined quantisation table", withByte(baseline, 0xC0, 0, 12, 3), kRefused},
        {"quantisation table 4", withByte(baseline, 0xC0, 0, 12, 4), kRefused},
        {"sequential scan repeated", baseline.substr(0, baseline.size() - 2) +
                                         baseline.substr(segment(baseline, 0xDA).at, segment(baseline, 0xDA).end -
                                                                                         segment(baseline, 0xDA).at) +
                                         "\xFF\xD9", kRefused},
        {"sequential scan of part of the band (libjpeg warns)", withByte(baseline, 0xDA, 0, 6 + 2 * 3, 62), kPassed},
        {"luma 3 x 2 beside chroma 2 x 1 (fractional scaling)",
         withByte(withByte(baseline, 0xC0, 0, 11, 0x32), 0xC0, 0, 14, 0x21), kRefused},
        {"luma 4 x 4: 18 blocks in one unit", withByte(baseline, 0xC0, 0, 11, 0x44), kRefused},
        {"sampling 0", withByte(baseline, 0xC0, 0, 14, 0x01), kRefused},
        {"second frame header", inserted(baseline, 0xDA, secondFrame), kRefused},
        {"start of image in the scan data", baseline.substr(0, baseline.size() - 2) + "\xFF\xD8\xFF\xD9", kRefused},
        {"unknown marker", inserted(baseline, 0xDA, std::string("\xFF\xF0\x00\x02", 4)), kRefused},
        {"Huffman table", inserted(baseline, 0xDA, huffman(0x02, 1, 5)), kPassed},
        // A table no scan uses is never built, so libjpeg never finds it broken.
        {"unused Huffman table out of codes", inserted(baseline, 0xDA, huffman(0x02, 2, 5)), kPassed},
        {"unused DC table with symbol 16", inserted(baseline, 0xDA, huffman(0x02, 1, 16)), kPassed},
        {"DC table 0 redefined out of codes", inserted(baseline, 0xDA, huffman(0x00, 2, 5)), kRefused},
        {"DC table 0 redefined with symbol 16", inserted(baseline, 0xDA, huffman(0x00, 1, 16)), kRefused},
        {"AC symbol 16", inserted(baseline, 0xDA, huffman(0x12, 1, 16)), kPassed},
        {"Huffman table slot 4", inserted(baseline, 0xDA, huffman(0x04, 1, 5)), kRefused},
        {"Huffman table class 2", inserted(baseline, 0xDA, huffman(0x22, 1, 5)), kRefused},
        {"Huffman segment with a byte to spare", inserted(baseline, 0xDA, huffman(0x02, 1, 5, 1)), kRefused},
        {"quantisation table", inserted(baseline, 0xDA, dqt2), kPassed},
        {"quantisation table of precision 2 (read as 16-bit)", inserted(baseline, 0xDA, dqtPrecision2), kPassed},
        {"quantisation table cut short", inserted(baseline, 0xDA, dqtShort), kRefusedByTurbo},
        {"restart interval of 3 bytes", inserted(baseline, 0xDA, std::string("\xFF\xDD\x00\x05\x00\x01\x00", 7)), kRefused},
        {"no scan", baseline.substr(0, segment(baseline, 0xDA).at) + "\xFF\xD9", kRefused},
        // One broken field each, in a file otherwise sound.
        {"starts with EOI instead of SOI", "\xFF\xD9" + baseline.substr(2), kRefused},
        {"frame header with a byte to spare", longer(baseline, 0xC0), kRefused},
        {"frame header of 5 bytes", baseline.substr(0, frameAt.at) + std::string("\xFF\xC0\x00\x07\x08\x00\x10\x00\x10", 9) +
                                        baseline.substr(frameAt.end), kRefused},
        {"horizontal sampling 5", withByte(baseline, 0xC0, 0, 11, 0x51), kRefused},
        {"vertical sampling 5", withByte(baseline, 0xC0, 0, 11, 0x15), kRefused},
        {"Huffman table of 257 symbols", inserted(baseline, 0xDA, huffman257), kRefused},
        {"Huffman symbols cut short", inserted(baseline, 0xDA, huffmanShort), kRefused},
        {"quantisation table slot 4", inserted(baseline, 0xDA, std::string("\xFF\xDB\x00\x43\x04", 5) + std::string(64, '\x10')),
         kRefused},
        {"quantisation segment of length 1", inserted(baseline, 0xDA, std::string("\xFF\xDB\x00\x01", 4)), kRefused},
        {"empty scan header", inserted(baseline, 0xDA, std::string("\xFF\xDA\x00\x02", 4)), kRefused},
        {"scan of no components", inserted(baseline, 0xDA, std::string("\xFF\xDA\x00\x06\x00\x00\x3F\x00", 8)), kRefused},
        {"scan header with a byte to spare", longer(baseline, 0xDA), kRefused},
        {"sequential DC table 4", withByte(baseline, 0xDA, 0, 6, 0x40), kRefused},
        {"sequential AC table 4", withByte(baseline, 0xDA, 0, 6, 0x04), kRefused},
        {"sequential DC table undefined", withByte(baseline, 0xDA, 0, 6, 0x30), kRefused},
        {"sequential AC table undefined", withByte(baseline, 0xDA, 0, 6, 0x03), kRefused},
        {"progressive, AC table 0 defined first", progressiveAc0, kPassed},
        {"progressive DC table 4", withByte(progressiveAc0, 0xDA, 0, 6, 0x40), kRefused},
        {"progressive DC table undefined", withByte(progressive, 0xDA, 0, 6, 0x30), kRefused},
        {"progressive AC table 4", withByte(progressive, 0xDA, -1, 6, 0x04), kRefused},
        {"progressive DC scan of coefficients 0 to 5", withByte(progressive, 0xDA, 0, 6 + 2 * 3, 5), kRefused},
        {"AC band 5 to 4", withByte(withByte(progressive, 0xDA, -1, 5 + 2 * 1, 5), 0xDA, -1, 6 + 2 * 1, 4), kRefused},
        {"a stray byte between segments (libjpeg warns)", inserted(baseline, 0xDB, std::string(1, '\0')), kPassed},
        {"AC band of three components, their tables defined",
         withByte(withByte(inserted(progressiveAc0, 0xDA, huffman(0x11, 1, 5)), 0xDA, 0, 5 + 2 * 3, 1), 0xDA, 0, 6 + 2 * 3, 5),
         kRefused},
        {"cut in a Huffman table after the first scan", progressive.substr(0, segment(progressive, 0xC4, -1).at + 10), kRefused},
        // Cut short in the scan data, libjpeg fills the rest; cut in a marker segment, it fails.
        {"cut in the last scan's data", progressive.substr(0, lastScan.end - 1), kPassed},
        {"cut in a Huffman table", baseline.substr(0, segment(baseline, 0xC4).at + 10), kRefused},
        {"cut in a comment", inserted(baseline, 0xDB, std::string("\xFF\xFE\x00\x40", 4)).substr(0, 30), kRefused},
    });
}

// Damage that libjpeg reads past with a warning, as image viewers show such files: stray bytes where a
// marker should be (it skips to the next one), segments whose length does not match what they hold.
TEST(JpegGate, PassesWhatLibjpegReadsPastWithAWarning)
{
    const std::string baseline = jpegFile(16, 16, false);
    const std::string progressive = jpegFile(16, 16, true);
    const std::string stray = "\x12\x34\x56";
    const size_t thirdScan = segment(progressive, 0xDA, 2).at;
    const std::string comment = std::string("\xFF\xFE\x00\x10", 4) + "a comment here";
    // Adobe's segment declares its 12 bytes but holds 7: libjpeg reads on into the comment and skips the
    // rest of it as stray bytes.
    const std::string adobeCutShort = std::string("\xFF\xEE\x00\x0E", 4) + "Adobe" + std::string("\x00\x64", 2);
    // A Photoshop resource segment whose length field is 20 short of its 40 bytes.
    const std::string photoshop = "Photoshop 3.0" + std::string(1, '\0') + "8BIM" + std::string("\x04\x04\x00\x00", 4) +
                                  std::string("\x00\x00\x00\x0E", 4) + "damaged data..";
    const std::string photoshopDamaged = std::string("\xFF\xED\x00", 3) + char(2 + photoshop.size() - 20) + photoshop;
    expectCases(jpegGate, {
        {"stray bytes after the start of image", baseline.substr(0, 2) + stray + baseline.substr(2), kPassed},
        {"stray bytes between segments", inserted(baseline, 0xDB, stray), kPassed},
        {"stray bytes between scans", progressive.substr(0, thirdScan) + stray + progressive.substr(thirdScan), kPassed},
        {"stray bytes before the end of image", baseline.substr(0, baseline.size() - 2) + stray + "\xFF\xD9", kPassed},
        {"Adobe segment cut short", inserted(baseline, 0xDB, adobeCutShort + comment), kPassed},
        {"Photoshop segment of a damaged length", inserted(baseline, 0xDB, photoshopDamaged), kPassed},
    });
}

// Every luma sampling libjpeg decodes beside chroma at 1 x 1 (at most 10 blocks a unit: 4:1:1, 4:2:0,
// 3:1 and the rest), sequential and progressive, at sides that leave part units at the edges.
TEST(JpegGate, PassesEverySamplingLibjpegDecodes)
{
    std::vector<GateCase> cases;
    for (int across = 1; across <= 4; ++across)
        for (int down = 1; down <= 4; ++down)
            if (across * down + 2 <= 10)
                for (bool progressive : {false, true})
                    cases.push_back({"luma " + std::to_string(across) + " x " + std::to_string(down) +
                                         (progressive ? ", progressive" : ""),
                                     jpegFile(35, 21, progressive, JCS_RGB, 0, across, down), kPassed});
    expectCases(jpegGate, cases);
}

// ---------------------------------------------------------------------------------------------
// BMP

std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string le16(uint32_t v) { return {char(v), char(v >> 8)}; }

// File header, a 40-byte info header (or `infoSize` bytes of it, zero-padded), palette, data.
std::string bmp(int32_t width, int32_t height, int depth, uint32_t compression, uint32_t colors,
                size_t paletteBytes, size_t dataBytes, uint32_t infoSize = 40, uint32_t imageSize = 0)
{
    std::string info = le32(infoSize) + le32(width) + le32(height) + le16(1) + le16(depth) + le32(compression) +
                       le32(imageSize) + le32(2835) + le32(2835) + le32(colors) + le32(0);
    info.resize(infoSize, '\0');
    const uint32_t offset = 14 + infoSize + static_cast<uint32_t>(paletteBytes);
    return "BM" + le32(offset + static_cast<uint32_t>(dataBytes)) + le32(0) + le32(offset) + info +
           std::string(paletteBytes, '\x40') + std::string(dataBytes, '\x01');
}

// The 12-byte core header: unsigned 16-bit sides, 3-byte palette entries.
std::string coreBmp(int width, int height, int depth, size_t paletteBytes, size_t dataBytes)
{
    const uint32_t offset = 26 + static_cast<uint32_t>(paletteBytes);
    return "BM" + le32(offset + static_cast<uint32_t>(dataBytes)) + le32(0) + le32(offset) + le32(12) +
           le16(width) + le16(height) + le16(1) + le16(depth) + std::string(paletteBytes, '\x40') +
           std::string(dataBytes, '\x01');
}

std::string repeated(const std::string& part, size_t times)
{
    std::string all;
    for (size_t i = 0; i < times; ++i)
        all += part;
    return all;
}

// A run-length file (RLE8 at 8 bits, RLE4 at 4) whose data is `runs`.
std::string rleBmp(int32_t width, int32_t height, uint32_t compression, const std::string& runs)
{
    const int depth = compression == 1 ? 8 : 4;
    const std::string file = bmp(width, height, depth, compression, 0, (size_t(4) << depth), runs.size());
    return file.substr(0, file.size() - runs.size()) + runs;
}

std::string withDataOffset(std::string file, uint32_t offset)
{
    return file.replace(10, 4, le32(offset));
}

TEST(BmpGate, ChecksHeaderPaletteAndData)
{
    // 3 x 5 at 24 bits: rows of 9 bytes padded to 12.
    expectCases(bmpGate, {
        {"24-bit", bmp(3, 5, 24, 0, 0, 0, 60), kPassed},
        {"24-bit, rows top first", bmp(3, -5, 24, 0, 0, 0, 60), kPassed},
        {"24-bit, last row short", bmp(3, 5, 24, 0, 0, 0, 59), kRefused},
        {"32-bit: FLTK gives alpha", bmp(3, 5, 32, 0, 0, 0, 60), kNotRgb},
        {"32-bit, last row short", bmp(3, 5, 32, 0, 0, 0, 59), kRefused},
        // An image size of half the rows (12 bytes each) and a 1-bit mask (4 bytes a row): read as an icon.
        {"24-bit icon with a mask", bmp(3, 6, 24, 0, 0, 0, 72, 40, (12 + 4) * 6 / 2), kNotRgb},
        // 8-bit 3 x 7: 4-byte rows and mask rows, so half of both is also the size of all the rows.
        {"8-bit, icon's image size equal to its rows'", bmp(3, 7, 8, 0, 0, 1024, 28, 40, 28), kPassed},
        {"4-bit with an icon's image size", bmp(33, 6, 4, 0, 0, 64, 120, 40, (20 + 8) * 6 / 2), kPassed},
        // FLTK doubles the image size in 32 bits: with bit 31 set it still makes an icon, as in this file
        // the fuzzer found (6 x 4 at 16 bits, read by FLTK as 6 x 2 with alpha).
        {"found by the fuzzer", fileBytes(SOURCE_DIR "/fuzz/gate_seeds/bmp16_icon_size_bit31.bmp"), kNotRgb},
        {"24-bit icon, image size with bit 31 set", bmp(3, 6, 24, 0, 0, 0, 72, 40, (12 + 4) * 6 / 2 + 0x80000000u), kNotRgb},
        {"24-bit, image size with bit 30 set", bmp(3, 6, 24, 0, 0, 0, 72, 40, (12 + 4) * 6 / 2 + 0x40000000u), kPassed},
        // Only images wider than 32 / depth pixels are icons: 8-bit 5 wide is one, 4 wide is not.
        {"8-bit 5 wide icon", bmp(5, 4, 8, 0, 0, 1024, 32, 40, (8 + 4) * 4 / 2), kNotRgb},
        {"8-bit 4 wide, icon's image size with bit 31 set", bmp(4, 4, 8, 0, 0, 1024, 16, 40, 16 + 0x80000000u), kPassed},
        {"24-bit icon of one row", bmp(3, 1, 24, 0, 0, 0, 12, 40, (12 + 4) / 2), kRefused},
        {"version 5 header", bmp(3, 5, 24, 0, 0, 0, 60, 124), kPassed},
        {"OS/2 2 header", bmp(3, 5, 24, 0, 0, 0, 60, 64), kRefused},
        {"core header, 8-bit", coreBmp(4, 2, 8, 256 * 3, 8), kPassed},
        {"core header, palette short", coreBmp(4, 2, 8, 255 * 3, 0), kRefused},
        {"8-bit, 256 colours", bmp(4, 2, 8, 0, 256, 1024, 8), kPassed},
        {"8-bit, 257 colours", bmp(4, 2, 8, 0, 257, 1028, 8), kRefused},
        {"1-bit, 3 colours", bmp(32, 1, 1, 0, 3, 12, 4), kRefused},
        {"24-bit with a 256-colour palette", bmp(3, 5, 24, 0, 256, 1024, 60), kPassed},
        {"24-bit with a 257-colour palette", bmp(3, 5, 24, 0, 257, 1028, 60), kRefused},
        // FLTK 1.3.8 reads every declared entry into its 256-entry table on the stack: 1000 overrun it.
        {"24-bit declaring a 1000-colour palette", bmp(3, 5, 24, 0, 1000, 4000, 60), kRefused},
        {"8192 wide", bmp(8192, 1, 8, 0, 0, 1024, 8192), kPassed},
        {"8193 wide", bmp(8193, 1, 8, 0, 0, 1024, 8196), kRefused},
        {"no width", bmp(0, 5, 24, 0, 0, 0, 60), kRefused},
        {"negative width", bmp(-3, 5, 24, 0, 0, 0, 60), kRefused},
        {"height -2^31", bmp(3, INT32_MIN, 24, 0, 0, 0, 60), kRefused},
        // Run-length: 255 pixels per 2-byte run at best; 1000 x 1000 needs 7844 bytes.
        {"RLE8 1000 x 1000 in 7844 bytes", rleBmp(1000, 1000, 1, repeated("\xff\x01", 3922)), kPassed},
        {"RLE8 1000 x 1000 in 7842 bytes", bmp(1000, 1000, 8, 1, 0, 1024, 7842), kRefused},
        // One-pixel runs: the data ends after 3922 of the 1000000 pixels (FLTK 1.4 fails there).
        {"RLE8 1000 x 1000 in 7844 bytes of 1-pixel runs", bmp(1000, 1000, 8, 1, 0, 1024, 7844), kRefused},
        // FLTK's walk of the runs, 4 x 4: a run goes on into the next rows; an end-of-line escape does not
        // end its row; end-of-image ends only its row, and a pixel of the last colour begins the next.
        {"RLE8 runs filling every pixel", rleBmp(4, 4, 1, std::string("\x0b\x07\x05\x07", 4)), kPassed},
        {"RLE8 data ending a pixel early", rleBmp(4, 4, 1, std::string("\x0b\x07\x04\x07", 4)), kRefused},
        {"RLE8 end of line, then 12 pixels", rleBmp(4, 4, 1, std::string("\x02\x07\0\0\x0c\x07", 6)), kRefused},
        {"RLE8 end of line, then 14 pixels", rleBmp(4, 4, 1, std::string("\x02\x07\0\0\x0e\x07", 6)), kPassed},
        {"RLE8 end of image in the first row", rleBmp(4, 4, 1, std::string("\x02\x07\0\x01", 4)), kRefused},
        {"RLE8 end of image, then 11 pixels", rleBmp(4, 4, 1, std::string("\x02\x07\0\x01\x0b\x07", 6)), kPassed},
        {"RLE8 end of image in the last row", rleBmp(4, 4, 1, std::string("\x0f\x07\0\x01", 4)), kPassed},
        // An absolute run of an odd count is followed by a byte of padding, read before the next run.
        {"RLE8 absolute run, padded", rleBmp(4, 4, 1, std::string("\0\x03\x01\x02\x03\0\x0d\x07", 8)), kPassed},
        {"RLE8 absolute run, unpadded", rleBmp(4, 4, 1, std::string("\0\x03\x01\x02\x03\x0d\x07", 7)), kRefused},
        {"RLE8 absolute run past the end", rleBmp(4, 4, 1, std::string("\0\x10\x01\x02\x03", 5)), kRefused},
        // A delta is columns * rows * width pixels of colour 0; one of no pixels fills the rest.
        {"RLE8 delta of 3 rows, then 4 pixels", rleBmp(4, 4, 1, std::string("\0\x02\x01\x03\x04\x07", 6)), kPassed},
        {"RLE8 delta of 3 rows, then 3 pixels", rleBmp(4, 4, 1, std::string("\0\x02\x01\x03\x03\x07", 6)), kRefused},
        {"RLE8 delta of none", rleBmp(4, 4, 1, std::string("\x02\x07\0\x02\0\x05", 6)), kPassed},
        // RLE4 reads an absolute run's byte at every even pixel of its row: 3 pixels from the second
        // take one byte, 5 from the first take 3 and a byte of padding.
        {"RLE4 runs filling every pixel", rleBmp(4, 4, 2, std::string("\x10\x12", 2)), kPassed},
        {"RLE4 data ending a pixel early", rleBmp(4, 4, 2, std::string("\x0f\x12", 2)), kRefused},
        {"RLE4 absolute run from an odd pixel", rleBmp(4, 4, 2, std::string("\x01\x12\0\x03\x34\x0c\x12", 7)), kPassed},
        {"RLE4 absolute run from an odd pixel, a pixel short", rleBmp(4, 4, 2, std::string("\x01\x12\0\x03\x34\x0b\x12", 7)), kRefused},
        {"RLE4 absolute run, padded", rleBmp(4, 4, 2, std::string("\0\x05\x12\x34\x56\0\x0b\x12", 8)), kPassed},
        {"RLE4 absolute run, unpadded", rleBmp(4, 4, 2, std::string("\0\x05\x12\x34\x56\x0b\x12", 7)), kRefused},
        {"RLE8 rows top first", bmp(4, -4, 8, 1, 0, 1024, 64), kRefused},
        {"RLE8 at 4 bits", bmp(4, 4, 4, 1, 0, 64, 64), kRefused},
        {"JPEG inside", bmp(4, 4, 24, 4, 0, 0, 64), kRefused},
        {"file header only", bmp(3, 5, 24, 0, 0, 0, 60).substr(0, 14), kRefused},
        {"signature BA", "BA" + bmp(3, 5, 24, 0, 0, 0, 60).substr(2), kRefused},
        {"bit depth 7", bmp(32, 1, 7, 0, 0, 1024, 32), kRefused},
        {"core header, 32-bit", coreBmp(3, 5, 32, 0, 60), kRefused},
        {"RLE4 at 8 bits", bmp(4, 4, 8, 2, 0, 1024, 64), kRefused},
        {"bit fields at 24 bits", bmp(3, 5, 24, 3, 0, 12, 60), kRefused},
        {"bit fields at 16 bits", bmp(3, 5, 16, 3, 0, 12, 40), kPassed},
        // FLTK reads no icon from a compressed image: 16-bit bit fields with an icon's image size stay RGB.
        {"bit fields with an icon's image size", bmp(6, 4, 16, 3, 0, 12, 48, 40, (12 + 4) * 4 / 2), kPassed},
        {"palette past the end of the file", bmp(4, 2, 8, 0, 0, 0, 8), kRefused},
        {"data offset past the end of the file", withDataOffset(bmp(3, 5, 24, 0, 0, 0, 60), 10000), kRefused},
    });
}

} // namespace
