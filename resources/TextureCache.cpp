// The texture cache: one OpenGL texture per file name, read through texturePaths on first use.
#include "resources/TextureCache.h"

#include <cstdio>
#include <string>

#include "resources/ImageReaders.h"
#include "resources/SearchPaths.h"
#include "world/GL.h"

std::vector<TextureRecord*> textureCache;

// ---------------------------------------------------------------------------------------------
// Look-up and creation

TextureRecord* fetchTexture(const char* name, bool wrapS, bool wrapT)
{
    if (!name)
        return nullptr;
    // A linear scan by exact name: the town has fewer than twenty textures.
    for (TextureRecord* record : textureCache) {
        if (record->name == name) {
            glBindTexture(GL_TEXTURE_2D, record->textureId);
            return record;
        }
    }

    const int type = imageTypeOf(name);
    if (type < 0 || type > 6) {
        printf("!! Unrecognized type of image `%s'~\n", name);
        return nullptr;
    }

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    std::string path;
    for (const char* directory : texturePaths) {
        path = std::string(directory) + "/" + name;
        // Only regular files: a FIFO under a texture's name would block the open for good.
        if (!isDataFile(path))
            continue;
        // A file that fails is read again at every call; the readers keep the gate's verdict on it, so
        // a retry of an unchanged PNG, JPEG or BMP file reads nothing (ImageReaders.cpp).
        pixels = loadImage(path.c_str(), type, width, height);
        if (pixels)
            break;
    }
    if (!pixels) {
        printf("!! Couldn't load texture `%s'~\n", name);
        return nullptr;
    }

    TextureRecord* record = new TextureRecord{name, path, pixels, width, height, 0};
    textureCache.push_back(record);

    glGenTextures(1, &record->textureId);
    printf("Created texture %u for %s\n", record->textureId, record->name.c_str());
    glBindTexture(GL_TEXTURE_2D, record->textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT ? GL_REPEAT : GL_CLAMP);
    // Rows are tightly packed; the alignment stays 1 for every later upload too.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int result = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    printf("Build MipMap(%d %d) returns %d = %s (%d)\n", width, height, result, gluErrorText(result), result);
    return record;
}
