// texgen: writes the town's texture images into the directory named on the command line.
// Usage: texgen <output-directory>
#include "ImageWriters.h"
#include "Textures.h"

#include <cstdio>
#include <string>

namespace {

enum class Format { PNG, JPEG, BMP, TGA, TGARunLength };

enum class Size { AsPainted, Halved };

// Most pictures are painted at twice the size they are written at: smaller images cut the program's
// start-up (each one is read and its mipmaps are built during the first frame), and halving a larger
// painting keeps thin lines and letters smooth.
struct TextureFile {
    const char* name;
    Canvas (*paint)();
    Format format;
    Size size = Size::Halved;
};

const TextureFile textureFiles[] = {
    {"roof1.jpg", paintRoofShingles, Format::JPEG},
    {"brick006.png", paintBrickWall, Format::PNG},
    {"brick6garagedoor.png", paintGarageDoor, Format::PNG},
    {"storefrontBM.png", paintStorefrontBM, Format::PNG},
    {"storefrontCV.png", paintStorefrontCV, Format::PNG},
    {"storeBM.png", paintStoreSideBM, Format::PNG},
    {"storeCV.png", paintStoreSideCV, Format::PNG},
    {"crossnrm.jpg", paintCrossSign, Format::JPEG},
    {"monkeyFace.jpg", paintMonkeyFace, Format::JPEG},
    {"powerplant.png", paintPowerPlant, Format::PNG},
    {"metal003.png", paintBrushedMetal, Format::PNG},
    {"gorillaClean.tga", paintGorilla, Format::TGARunLength},
    {"asphalt2.png", paintAsphalt, Format::PNG},
    {"ground.png", paintGround, Format::PNG},
    {"Particle.bmp", paintParticle, Format::BMP, Size::AsPainted},
    {"tree4.tga", paintTree, Format::TGARunLength},
};

const int jpegQuality = 88;

bool writeTexture(const std::string& path, const Canvas& image, Format format)
{
    switch (format) {
    case Format::PNG: return writePNG(path, image);
    case Format::JPEG: return writeJPEG(path, image, jpegQuality);
    case Format::BMP: return writeBMP(path, image);
    case Format::TGA: return writeTGA(path, image, false);
    case Format::TGARunLength: return writeTGA(path, image, true);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output-directory>\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    int failures = 0;
    for (const TextureFile& file : textureFiles) {
        std::string path = directory + "/" + file.name;
        Canvas image = file.paint();
        if (file.size == Size::Halved)
            image = image.halved();
        if (!writeTexture(path, image, file.format)) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
