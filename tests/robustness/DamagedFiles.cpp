// Building the damaged copies of the data files, and what the program owes for each.
#include "DamagedFiles.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include "TestPlatform.h"   // before libjpeg, whose INT32 gives way to windows.h's
#include <png.h>
#include <zlib.h>
#include <jpeglib.h>
#include <type_traits>
#include "tools/test/hostile/HostilePictures.h"

namespace fs = std::filesystem;

const std::vector<std::string> kTextures = {
    "roof1.jpg", "brick006.png", "brick6garagedoor.png", "storefrontBM.png", "storefrontCV.png", "storeBM.png",
    "storeCV.png", "crossnrm.jpg", "monkeyFace.jpg", "powerplant.png", "metal003.png", "gorillaClean.tga",
    "asphalt2.png", "ground.png", "Particle.bmp", "tree4.tga"};
const std::vector<std::string> kShaders = {
    "ProcBump.vert", "ProcBump.frag", "TimeShifted.vert", "TimeShifted.frag",
    "BillTrans.vert", "BillTrans.frag", "TranspTexture.vert", "TranspTexture.frag"};
const std::vector<std::string> kShaderPairs = {"ProcBump", "TimeShifted", "BillTrans", "TranspTexture"};

const char* damageName(Damage d)
{
    static const char* names[] = {"missing", "empty", "truncated", "random", "other_format", "other_size",
                                  "huge_tga", "fifo", "looping_symlink",
                                  "png_huge_header", "png_zeros_16000", "png_million_tiny_stream",
                                  "png_flipped_byte", "png_taller_than_its_data",
                                  "png_rgba_4096", "png_16_bit_last_checksum_wrong", "png_window_too_small",
                                  "jpeg_huge", "jpeg_20000", "jpeg_20000_progressive", "jpeg_3000_scans",
                                  "jpeg_last_scan_damaged",
                                  "bmp_30000_cut_short", "bmp_rle8_end_mark_only", "bmp_rle4_end_mark_only",
                                  "bmp_height_minimum", "bmp_width_minimum", "bmp_file_header_only",
                                  "bmp_negative_width", "bmp_both_negative", "bmp_huge_colour_count",
                                  "bmp_palette_300", "tga_run_length_4mb", "tga_sparse_huge",
                                  "shader_ten_megabytes", "shader_sparse_8gb", "shader_long_expression",
                                  "shader_carriage_return_defines"};
    return names[static_cast<int>(d)];
}
bool hostile(Damage d) { return d == Damage::HugeTga || d >= Damage::PngHugeHeader; }

namespace {

// Shader files too large to be read: they count as no file at all.
bool oversizedShader(Damage d) { return d == Damage::ShaderTenMegabytes || d == Damage::ShaderSparse8Gb || d == Damage::ShaderLongExpression; }

std::string extensionOf(const std::string& name) { return name.substr(name.rfind('.')); }

// A small valid image of 3 x 5 pixels (not a power of two) in the format that the extension names.
void writeSmallImage(const fs::path& path, const std::string& ext)
{
    const int w = 3, h = 5;
    std::vector<unsigned char> rgb(w * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 37);
    if (ext == ".png") {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = w;
        image.height = h;
        image.format = PNG_FORMAT_RGB;
        ASSERT_TRUE(png_image_write_to_file(&image, path.string().c_str(), 0, rgb.data(), 0, nullptr));
    } else if (ext == ".jpg") {
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        FILE* out = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        jpeg_stdio_dest(&info, out);
        info.image_width = w;
        info.image_height = h;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        for (int y = 0; y < h; ++y) {
            JSAMPROW row = &rgb[y * w * 3];
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        std::fclose(out);
    } else if (ext == ".tga") {   // uncompressed true colour, blue first, bottom row first
        std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(w), 0, char(h), 0, 24, 0};
        for (int i = 0; i < w * h; ++i)
            bytes += {char(rgb[i * 3 + 2]), char(rgb[i * 3 + 1]), char(rgb[i * 3])};
        writeFile(path, bytes);
    } else if (ext == ".bmp") {   // 24-bit, rows padded to 4 bytes, bottom row first
        const int row = (w * 3 + 3) / 4 * 4;
        const int size = 54 + row * h;
        auto le32 = [](int v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        std::string bytes = "BM" + le32(size) + le32(0) + le32(54) + le32(40) + le32(w) + le32(h) +
                            std::string{1, 0, 24, 0} + le32(0) + le32(row * h) + le32(2835) + le32(2835) +
                            le32(0) + le32(0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &rgb[(y * w + x) * 3];
                bytes += {char(p[2]), char(p[1]), char(p[0])};
            }
            bytes.append(row - w * 3, '\0');
        }
        writeFile(path, bytes);
    } else {
        FAIL() << "no writer for " << ext;
    }
}

std::string bigEndian32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string littleEndian32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string littleEndian16(uint32_t v) { return {char(v), char(v >> 8)}; }

// A PNG of the given size, depth and colour type whose image data is the zlib stream of `rows` rows,
// row y given by rowAt (filter byte first); `damage` may change the compressed stream. Run-length
// matches (Z_RLE) compress flat rows as well as the default and many times faster.
std::string streamedPng(uint32_t width, uint32_t height, char depth, char colorType, uint32_t rows,
                        const std::function<std::string(uint32_t)>& rowAt,
                        const std::function<void(std::string&)>& damage = nullptr,
                        int strategy = Z_DEFAULT_STRATEGY)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15, 8, strategy);
    std::string data, out(1 << 16, '\0');
    for (uint32_t r = 0; r < rows; ++r) {
        const std::string row = rowAt(r);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        z.avail_in = static_cast<uInt>(row.size());
        const int flush = r + 1 == rows ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(&out[0]);
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            data.append(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    if (damage)
        damage(data);
    return "\x89PNG\r\n\x1a\n" + pngHeaderChunk(width, height, depth, colorType) + pngChunk("IDAT", data) +
           pngChunk("IEND", "");
}

// An 8-bit RGB PNG of the given size whose image data is the zlib stream of `rows` rows of zeros.
std::string zeroPng(uint32_t width, uint32_t height, uint32_t rows)
{
    return streamedPng(width, height, 8, 2, rows, [width](uint32_t) { return std::string(width * 3 + 1, '\0'); },
                       nullptr, Z_RLE);
}

// 64 x 64 RGB, ten rows of noise in turn, so that the compressor refers 1930 bytes back; the zlib header
// then declares a 256-byte window. The decoder, which inflates a row at a time, fails on the first such
// reference.
std::string pngWindowTooSmall()
{
    return streamedPng(64, 64, 8, 2, 64, [](uint32_t y) {
        std::string row(1 + 3 * 64, '\0');
        uint32_t seed = y % 10 + 1;
        for (size_t i = 1; i < row.size(); ++i)
            row[i] = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
        return row;
    }, [](std::string& data) {
        data[0] = 0x08;   // CINFO 0: a 256-byte window; the check bits made right again
        data[1] = static_cast<char>((data[1] & 0xE0) + 31 - ((0x08 * 256 + (data[1] & 0xE0)) % 31));
    });
}

// jpeg_mem_dest's size: unsigned long in libjpeg-turbo (Debian's), size_t in libjpeg 9 (FLTK's bundled copy).
template <typename> struct ThirdParameter;
template <typename R, typename A, typename B, typename C> struct ThirdParameter<R(A, B, C)> {
    using type = std::remove_pointer_t<C>;
};
using MemoryDestinationSize = ThirdParameter<decltype(jpeg_mem_dest)>::type;

// A 16 x 16 progressive JPEG (libjpeg's script, 10 scans) whose last scan is repeated up to `scans`
// scans; with `damageLastScan`, the last scan's band ends past coefficient 63, which the decoder only
// finds after decoding all the scans before it.
std::string progressiveJpeg(size_t scans, bool damageLastScan)
{
    unsigned char* memory = nullptr;
    MemoryDestinationSize size = 0;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    unsigned char pixels[16 * 3];
    for (int i = 0; i < 16 * 3; ++i)
        pixels[i] = static_cast<unsigned char>(i * 13);
    for (int y = 0; y < 16; ++y) {
        JSAMPROW row = pixels;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string jpeg(reinterpret_cast<char*>(memory), size);
    free(memory);
    // The last scan runs to the end-of-image marker; stuffing keeps 0xFF 0xDA out of scan data.
    const size_t last = jpeg.rfind("\xFF\xDA"), end = jpeg.size() - 2;
    std::string copies;
    for (size_t n = 10; n < scans; ++n)
        copies += jpeg.substr(last, end - last);
    jpeg.insert(end, copies);
    if (damageLastScan)
        jpeg[jpeg.rfind("\xFF\xDA") + 8] = 64;   // one component: its band's end follows the component's two bytes
    return jpeg;
}

// The original JPEG with the sizes (and kind) in its first frame header replaced.
std::string resizedJpeg(std::string jpeg, uint16_t width, uint16_t height, unsigned char kind)
{
    for (size_t i = 2; i + 9 < jpeg.size();) {
        const unsigned char marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            jpeg[i + 1] = static_cast<char>(kind);
            jpeg[i + 5] = char(height >> 8), jpeg[i + 6] = char(height);
            jpeg[i + 7] = char(width >> 8), jpeg[i + 8] = char(width);
            return jpeg;
        }
        i += 2 + ((static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]));
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// A BMP: file header, 40-byte info header, `paletteBytes` of palette and then `data`.
std::string bmp(int32_t width, int32_t height, int depth, uint32_t compression, uint32_t colors,
                const std::string& palette, const std::string& data)
{
    const uint32_t offset = 54 + static_cast<uint32_t>(palette.size());
    return "BM" + littleEndian32(offset + static_cast<uint32_t>(data.size())) + littleEndian32(0) +
           littleEndian32(offset) + littleEndian32(40) + littleEndian32(width) + littleEndian32(height) +
           littleEndian16(1) + littleEndian16(depth) + littleEndian32(compression) + littleEndian32(0) +
           littleEndian32(2835) + littleEndian32(2835) + littleEndian32(colors) + littleEndian32(0) + palette + data;
}

// A file of `size` bytes that holds only its first bytes: the rest is a hole.
void writeSparse(const fs::path& path, const std::string& start, uint64_t size)
{
    writeFile(path, start);
    fs::resize_file(path, size);
}

}  // namespace

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

bool hasLine(const std::vector<std::string>& all, const std::string& line)
{
    return std::find(all.begin(), all.end(), line) != all.end();
}

// A "Created texture <id> for <name>" line.
bool createdTexture(const std::vector<std::string>& all, const std::string& name)
{
    const std::string tail = " for " + name;
    for (const std::string& l : all)
        if (l.compare(0, 16, "Created texture ") == 0 && l.size() > tail.size() &&
            l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}

bool hasLinePrefix(const std::vector<std::string>& all, const std::string& prefix)
{
    for (const std::string& l : all)
        if (l.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// Applies the damage to the copy of the file at path; the source directories supply the replacements.
void damageFile(const DamageCase& c, const fs::path& path, const fs::path& textures, const fs::path& shaders)
{
    const std::string original = readFile(path);
    switch (c.damage) {
    case Damage::Missing: fs::remove(path); break;
    case Damage::Empty: writeFile(path, ""); break;
    case Damage::Truncated: writeFile(path, original.substr(0, original.size() / 2)); break;
    case Damage::Random: {
        std::mt19937 generator(static_cast<unsigned>(std::hash<std::string>()(c.file) & 0xffffffff));
        std::string bytes(original.size(), '\0');
        for (char& b : bytes)
            b = static_cast<char>(generator() & 0xff);
        writeFile(path, bytes);
        break;
    }
    case Damage::OtherFormat:
        if (c.shader()) {   // a valid shader of the other stage: the pair's other file
            const std::string other = extensionOf(c.file) == ".vert"
                ? c.file.substr(0, c.file.size() - 5) + ".frag" : c.file.substr(0, c.file.size() - 5) + ".vert";
            fs::copy_file(shaders / other, path, fs::copy_options::overwrite_existing);
        } else {            // a valid image of another format under the same name
            const char* donor = extensionOf(c.file) == ".png" ? "roof1.jpg" : "ground.png";
            fs::copy_file(textures / donor, path, fs::copy_options::overwrite_existing);
        }
        break;
    case Damage::OtherSize: writeSmallImage(path, extensionOf(c.file)); break;
    case Damage::HugeTga:   // the header alone, declaring 65535 x 65535 uncompressed 24-bit pixels
        writeFile(path, std::string{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 24, 0});
        break;
    case Damage::Fifo:      // nothing ever writes to it: opening it for reading would wait for good
        fs::remove(path);
        ASSERT_TRUE(makeFifo(path.string())) << "no FIFOs on this system";
        break;
    case Damage::LoopingSymlink:   // the file links to a second link that points back to it
        fs::remove(path);
        fs::create_symlink(path.filename().string() + ".loop", path);
        fs::create_symlink(path.filename(), path.string() + ".loop");
        break;
    case Damage::PngHugeHeader:   // the header alone, declaring 65535 x 65535
        writeFile(path, "\x89PNG\r\n\x1a\n" + pngHeaderChunk(65535, 65535, 8, 2));
        break;
    case Damage::PngZeros16000: writeFile(path, zeroPng(16000, 16000, 16000)); break;
    case Damage::PngMillionTinyStream: writeFile(path, zeroPng(1000000, 1000000, 1)); break;
    case Damage::PngFlippedByte: {   // one byte of the image data, checksum left as it was
        std::string bytes = original;
        const size_t data = bytes.find("IDAT");
        ASSERT_NE(data, std::string::npos);
        bytes[data + 40] = static_cast<char>(bytes[data + 40] ^ 0x01);
        writeFile(path, bytes);
        break;
    }
    case Damage::PngTallerThanItsData: {   // a header declaring 8000 rows, checksum and data intact
        std::string bytes = original;
        const std::string header = bytes.substr(16, 4) + bigEndian32(8000) + bytes.substr(24, 5);
        bytes.replace(8, 25, pngChunk("IHDR", header));
        writeFile(path, bytes);
        break;
    }
    case Damage::PngRgba4096:   // 4096 x 4096 with alpha, one colour: 64 MB decoded from 65 KB
        writeFile(path, streamedPng(4096, 4096, 8, 6, 4096, [](uint32_t) {
            std::string row(1 + 4 * 4096, '\x80');
            row[0] = 0;
            return row;
        }, nullptr, Z_RLE));
        break;
    case Damage::Png16BitLastChecksumWrong:
        writeFile(path, streamedPng(64, 64, 16, 2, 64, [](uint32_t) {
            std::string row(1 + 6 * 64, '\x33');
            row[0] = 0;
            return row;
        }, [](std::string& data) { data.back() ^= 1; }));
        break;
    case Damage::PngWindowTooSmall: writeFile(path, pngWindowTooSmall()); break;
    case Damage::Jpeg3000Scans: writeFile(path, progressiveJpeg(3000, false)); break;
    case Damage::JpegLastScanDamaged: writeFile(path, progressiveJpeg(10, true)); break;
    case Damage::JpegHuge: writeFile(path, resizedJpeg(original, 65500, 65500, 0xC0)); break;
    case Damage::Jpeg20000: writeFile(path, resizedJpeg(original, 20000, 20000, 0xC0)); break;
    case Damage::Jpeg20000Progressive: writeFile(path, resizedJpeg(original, 20000, 20000, 0xC2)); break;
    case Damage::Bmp30000CutShort: writeFile(path, bmp(30000, 30000, 24, 0, 0, "", std::string(4096, '\x55'))); break;
    case Damage::BmpRle8EndMarkOnly:
        writeFile(path, bmp(16000, 16000, 8, 1, 0, std::string(1024, '\x40'), std::string{0, 1}));
        break;
    case Damage::BmpRle4EndMarkOnly:
        writeFile(path, bmp(16000, 16000, 4, 2, 0, std::string(64, '\x40'), std::string{0, 1}));
        break;
    case Damage::BmpHeightMinimum: writeFile(path, bmp(4, INT32_MIN, 24, 0, 0, "", std::string(4096, '\x55'))); break;
    case Damage::BmpWidthMinimum: writeFile(path, bmp(INT32_MIN, 4, 24, 0, 0, "", std::string(4096, '\x55'))); break;
    case Damage::BmpFileHeaderOnly: writeFile(path, bmp(4, 4, 24, 0, 0, "", "").substr(0, 14)); break;
    case Damage::BmpNegativeWidth: writeFile(path, bmp(-4, 4, 24, 0, 0, "", std::string(64, '\x55'))); break;
    case Damage::BmpBothNegative: writeFile(path, bmp(-4, -4, 24, 0, 0, "", std::string(64, '\x55'))); break;
    case Damage::BmpHugeColourCount:
        writeFile(path, bmp(4, 4, 8, 0, 0x80000000u, std::string(4096, '\x40'), std::string(16, '\x01')));
        break;
    case Damage::BmpPalette300:   // more colours than 8 bits can index, all of them in the file
        writeFile(path, bmp(4, 4, 8, 0, 300, std::string(1200, '\x40'), std::string(16, '\x01')));
        break;
    case Damage::TgaRunLength4Mb: {   // 16384 x 16384 8-bit greyscale, 4 MB of full run packets
        std::string bytes = {0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x40, 8, 0};
        for (int i = 0; i < 2 * 1024 * 1024; ++i)
            bytes += {char(0xFF), char(0x80)};
        writeFile(path, bytes);
        break;
    }
    case Damage::TgaSparseHuge:   // 65535 x 65535 uncompressed 24-bit, the file as long as declared
        writeSparse(path, std::string{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 24, 0}, 18 + 65535ull * 65535 * 3);
        break;
    case Damage::ShaderTenMegabytes: {
        std::string code = original;
        while (code.size() < 10 * 1024 * 1024)
            code += "float unused" + std::to_string(code.size()) + " = 1.0;\n";
        writeFile(path, code);
        break;
    }
    case Damage::ShaderSparse8Gb: writeSparse(path, original, 8ull << 30); break;
    case Damage::ShaderLongExpression: {   // 82 KB: one expression of 20,000 additions
        std::string sum = "gl_Vertex.x";
        for (int i = 0; i < 20000; ++i)
            sum += " + a";
        writeFile(path, "void main() { float a = 1.0; gl_Position = ftransform() * (" + sum + "); }\n");
        break;
    }
    case Damage::ShaderCarriageReturnDefines: {   // with CR as line breaks: 2^30 copies of "x"
        std::string code = "#define A0 x\r";
        for (int i = 1; i <= 30; ++i)
            code += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\r";
        writeFile(path, code + "void main() { float x = 1.0; gl_Position = ftransform() * A30; }\r");
        break;
    }
    }
}

bool textureStillLoads(const DamageCase& c)
{
    const std::string ext = extensionOf(c.file);
    return c.damage == Damage::OtherSize || (c.damage == Damage::Truncated && (ext == ".jpg" || ext == ".tga"));
}

std::string loaderError(const DamageCase& c)
{
    const bool vertex = extensionOf(c.file) == ".vert";
    // A FIFO or a looping symlink counts as no file at all.
    if (c.damage == Damage::Missing || c.damage == Damage::Empty || c.damage == Damage::Fifo ||
        c.damage == Damage::LoopingSymlink || oversizedShader(c.damage))
        return vertex ? "Couldn't open vertex program file!" : "Couldn't open fragment program file!";
    // cut short, random, or the other stage's source: the damaged stage does not compile
    return vertex ? "Could not compile vertex program" : "Could not compile fragment program";
}

bool compileFails(const DamageCase& c)
{
    return c.damage == Damage::Truncated || c.damage == Damage::Random || c.damage == Damage::OtherFormat ||
           c.damage == Damage::ShaderCarriageReturnDefines;
}

std::vector<std::string> expectedAlerts(const DamageCase& c)
{
    const std::string error = loaderError(c);
    const std::string pair = c.pair();
    if (pair == "TimeShifted")   // the view, the bunker's dish, the clown car
        return {"Can't travel in time: " + error, "Can't travel in time: " + error, "Can't travel in time: " + error};
    if (pair == "ProcBump")      // a store's sign, the terrain
        return {"Can't Load Bump Map :" + error, "Can't Load Bump Map :" + error};
    if (pair == "BillTrans")     // the gorilla adds the error text, the billboard tree does not
        return {"Can't Load Particle Shader:" + error, "Can't Load Particle Shader:"};
    return {"Can't Load Particle Shader:" + error};   // the particle fountains
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.file << " " << damageName(c.damage); }

std::string caseName(const DamageCase& c)
{
    std::string name = c.file + "_" + damageName(c.damage);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

std::vector<DamageCase> textureCases()
{
    std::vector<DamageCase> cases;
    for (const std::string& t : kTextures)
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Random, Damage::OtherFormat,
                         Damage::OtherSize})
            cases.push_back({t, d});
    // Hostile files: a header that declares 17 GB of pixels, things that are not regular files.
    cases.push_back({"gorillaClean.tga", Damage::HugeTga});
    cases.push_back({"asphalt2.png", Damage::Fifo});
    cases.push_back({"ground.png", Damage::LoopingSymlink});
    // Headers that ask the decoders for gigabytes, data that fails part-way.
    for (Damage d : {Damage::PngHugeHeader, Damage::PngZeros16000, Damage::PngMillionTinyStream,
                     Damage::PngFlippedByte, Damage::PngTallerThanItsData, Damage::PngRgba4096,
                     Damage::Png16BitLastChecksumWrong, Damage::PngWindowTooSmall})
        cases.push_back({"brick006.png", d});
    for (Damage d : {Damage::JpegHuge, Damage::Jpeg20000, Damage::Jpeg20000Progressive, Damage::Jpeg3000Scans,
                     Damage::JpegLastScanDamaged})
        cases.push_back({"roof1.jpg", d});
    for (Damage d : {Damage::Bmp30000CutShort, Damage::BmpRle8EndMarkOnly, Damage::BmpRle4EndMarkOnly,
                     Damage::BmpHeightMinimum, Damage::BmpWidthMinimum, Damage::BmpFileHeaderOnly,
                     Damage::BmpNegativeWidth, Damage::BmpBothNegative, Damage::BmpHugeColourCount,
                     Damage::BmpPalette300})
        cases.push_back({"Particle.bmp", d});
    cases.push_back({"tree4.tga", Damage::TgaRunLength4Mb});
    cases.push_back({"gorillaClean.tga", Damage::TgaSparseHuge});
    return cases;
}

std::vector<DamageCase> shaderCases()
{
    std::vector<DamageCase> cases;
    for (const std::string& s : kShaders)
        for (Damage d : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Random, Damage::OtherFormat})
            cases.push_back({s, d});
    cases.push_back({"ProcBump.vert", Damage::Fifo});
    // Shaders too large to read, or built to crash or exhaust the driver's compiler.
    for (Damage d : {Damage::ShaderTenMegabytes, Damage::ShaderSparse8Gb, Damage::ShaderLongExpression,
                     Damage::ShaderCarriageReturnDefines})
        cases.push_back({"TimeShifted.vert", d});
    return cases;
}
