// Damaged copies of the town's data files, shared by the in-process table and the whole-town runs: each
// texture and shader file in turn missing, empty, truncated, random or replaced by another valid image or
// shader; then hostile ones: headers of every image format that declare gigabytes of pixels (or negative
// sizes, or oversized palettes), images that fail part-way (even in their last checksum or last scan), a
// large image with alpha, a JPEG of thousands of scans, shader files too large to read or built to exhaust
// the driver's compiler, a FIFO in place of a texture and of a shader, a looping symlink.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

extern const std::vector<std::string> kTextures;
extern const std::vector<std::string> kShaders;
// The four pairs, by the name their two files share.
extern const std::vector<std::string> kShaderPairs;

enum class Damage {
    Missing, Empty, Truncated, Random, OtherFormat, OtherSize, HugeTga, Fifo, LoopingSymlink,
    // Hostile headers and data: each is refused before a decoder allocates (or, for shaders, before
    // the file is read or reaches the compiler as anything but one line of text).
    PngHugeHeader, PngZeros16000, PngMillionTinyStream, PngFlippedByte, PngTallerThanItsData,
    PngRgba4096, Png16BitLastChecksumWrong, PngWindowTooSmall,
    JpegHuge, Jpeg20000, Jpeg20000Progressive, Jpeg3000Scans, JpegLastScanDamaged,
    Bmp30000CutShort, BmpRle8EndMarkOnly, BmpRle4EndMarkOnly, BmpHeightMinimum, BmpWidthMinimum,
    BmpFileHeaderOnly, BmpNegativeWidth, BmpBothNegative, BmpHugeColourCount, BmpPalette300,
    TgaRunLength4Mb, TgaSparseHuge,
    ShaderTenMegabytes, ShaderSparse8Gb, ShaderLongExpression, ShaderCarriageReturnDefines
};
const char* damageName(Damage d);
// The damages that must cost no more memory than intact data (50 MB at most).
bool hostile(Damage d);

struct DamageCase {
    std::string file;
    Damage damage;
    bool shader() const { return file.find(".vert") != std::string::npos || file.find(".frag") != std::string::npos; }
    // The shader pair the file belongs to ("ProcBump" for "ProcBump.frag").
    std::string pair() const { return file.substr(0, file.rfind('.')); }
};
void PrintTo(const DamageCase& c, std::ostream* os);
// "roof1_jpg_truncated": a test name.
std::string caseName(const DamageCase& c);

// The table: each texture and each shader file with each plain damage, then the hostile files.
std::vector<DamageCase> textureCases();
std::vector<DamageCase> shaderCases();

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::vector<std::string> lines(const std::string& text);
bool hasLine(const std::vector<std::string>& all, const std::string& line);
bool hasLinePrefix(const std::vector<std::string>& all, const std::string& prefix);
// A "Created texture <id> for <name>" line.
bool createdTexture(const std::vector<std::string>& all, const std::string& name);

// Applies the damage to the copy of the file at path; the source directories supply the replacements.
void damageFile(const DamageCase& c, const std::filesystem::path& path, const std::filesystem::path& textures,
                const std::filesystem::path& shaders);

// A damaged texture that still loads: a valid smaller image, or a cut-short file whose reader completes
// the image (ours fills missing TGA pixels with 0, FLTK's JPEG reader fills them too); a PNG
// cut short, or a BMP whose uncompressed rows are not all there, is refused.
bool textureStillLoads(const DamageCase& c);
// The loader's error text for the pair with this file damaged.
std::string loaderError(const DamageCase& c);
// A compile failure prints the log and lists the source numbered from 00; a file that counts as missing
// prints nothing of the loader's.
bool compileFails(const DamageCase& c);
// The alert texts the town's users of the damaged file's pair show when its program cannot be built.
std::vector<std::string> expectedAlerts(const DamageCase& c);
