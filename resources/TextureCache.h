// Textures by file name: loaded through texturePaths on first use, then only bound.
#pragma once
#include <string>
#include <vector>

struct TextureRecord {
    std::string name;        // the cache key, as the caller gave it
    std::string path;        // where the image was read from
    unsigned char* pixels;   // RGBA, bottom row first; kept for the process
    int width;
    int height;
    unsigned int textureId;
};

extern std::vector<TextureRecord*> textureCache;

// Binds the named texture to GL_TEXTURE_2D and returns its record, or returns null (nothing bound).
// The wrap flags (true = GL_REPEAT, false = GL_CLAMP) only matter when the record is created.
TextureRecord* fetchTexture(const char* name, bool wrapS, bool wrapT);
